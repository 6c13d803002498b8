// How a save ended, as one string a test can compare: "saved", or the
// error kind and its message.
#pragma once

#include <exception>
#include <string>

#include "spiral/numbers/errors.h"

template <typename Save>
std::string saveOutcomeOf(Save save)
{
    try {
        save();
        return "saved";
    } catch (const spiral::EFCreateError& e) {
        return std::string("EFCreateError: ") + e.what();
    } catch (const spiral::EWriteError& e) {
        return std::string("EWriteError: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("another error: ") + e.what();
    }
}
