#include "messages.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <locale.h>
#include <new>

#include "arguments.h"
#include "errors.h"
#include "output.h"

std::string systemReason(int error)
{
    // The user's locale for this text alone: the program's own reading of
    // texts and numbers stays in the C locale.
    locale_t user = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
    if (!user)
        return ::strerror(error);
    std::string text = ::strerror_l(error, user);
    ::freelocale(user);
    return text;
}

std::string commandLineMessage(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return spiral::outOfMemoryMessage();
    const auto* own = dynamic_cast<const spiral::Exception*>(&error);
    if (!own)
        return spiral::errorBoxText(error.what());
    std::string text = spiral::errorBoxText(own->message());
    if (const auto* convert = dynamic_cast<const spiral::EConvertError*>(own); convert && convert->entry())
        text = "volutra-render: " + optionOf(*convert->entry()) + ": " + text;
    if (own->cause() != 0)
        text += " (" + systemReason(own->cause()) + ")";
    return text;
}

bool printed(const std::string& text)
{
    const int error = writeStandardOutput(text.data(), text.size());
    if (error == 0)
        return true;
    std::cerr << commandLineMessage(error == kStalled ? spiral::EWriteError() : spiral::EWriteError(error)) << '\n';
    return false;
}
