#include "messages.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <cstring>
#include <iostream>
#include <locale.h>
#include <new>

#include "arguments.h"
#include "spiral/numbers/errors.h"
#include "output.h"

namespace {

// The user's locale for the system's texts alone: the program's own
// reading of texts and numbers stays in the C locale.
class UserLocale {
public:
    UserLocale() : locale_(::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr)) {}
    ~UserLocale()
    {
        if (locale_)
            ::freelocale(locale_);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    locale_t get() const { return locale_; }

    // The character encoding it writes in ("UTF-8", "EUC-JP", …).
    std::string encoding() const { return locale_ ? ::nl_langinfo_l(CODESET, locale_) : "ANSI_X3.4-1968"; }

private:
    locale_t locale_;
};

// The program's own UTF-8 text in the user's encoding, so that one line
// is in one encoding with the system's reason and the user's own texts.
// UTF-8 stays; so does plain ASCII (the C locale), where the program has
// always written UTF-8 and the terminal almost always shows it. A
// character the encoding lacks becomes '?'.
std::string inEncoding(const std::string& utf8, const std::string& encoding)
{
    if (encoding == "UTF-8" || encoding == "ANSI_X3.4-1968" || utf8.empty())
        return utf8;
    const iconv_t convert = ::iconv_open((encoding + "//TRANSLIT").c_str(), "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return utf8;
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0 && ::iconv(convert, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte that starts no character the encoding has: one '?' for it.
        ++in;
        --inLeft;
        while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80)
            ++in, --inLeft;
        if (outLeft > 0)
            *to++ = '?', --outLeft;
    }
    ::iconv(convert, nullptr, nullptr, &to, &outLeft);  // the shift state's end
    ::iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

// The text of an error of the program's in the user's encoding: its own
// words converted, a quoted text of the user's left as it came.
std::string inEncoding(const spiral::Exception& error, const std::string& text, const std::string& encoding)
{
    const auto& quote = error.quote();
    if (!quote)
        return inEncoding(text, encoding);
    return inEncoding(text.substr(0, quote->at), encoding) + text.substr(quote->at, quote->length) +
           inEncoding(text.substr(quote->at + quote->length), encoding);
}

}  // namespace

std::string inUserEncoding(const std::string& utf8)
{
    return inEncoding(utf8, UserLocale().encoding());
}

std::string systemReason(int error)
{
    const UserLocale user;
    if (!user.get())
        return ::strerror(error);
    return ::strerror_l(error, user.get());
}

std::string commandLineMessage(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return spiral::outOfMemoryMessage();
    const auto* own = dynamic_cast<const spiral::Exception*>(&error);
    const std::string encoding = UserLocale().encoding();
    if (!own)
        return inEncoding(spiral::errorBoxText(error.what()), encoding);
    std::string text = inEncoding(*own, spiral::errorBoxText(own->message()), encoding);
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
