// Fuzzes the integer conversion of the entries against a second parser of
// the same grammar, written the other way round: it first takes the text
// apart into blanks, form and digit string, then decides the range by
// comparing the significant digits with the limits as strings, and only
// then lets std::from_chars compute the value. The two must agree on which
// texts they accept and on every value; a rejected text must raise
// EConvertError whose message carries the whole text.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "spiral/numbers/entry_integer.h"
#include "spiral/numbers/errors.h"
#include "expected_messages.h"

namespace {

// Leading blanks (code 32 only), then "+"/"-" and decimal digits, or
// "$"/"x"/"X"/"0x"/"0X" and hexadecimal digits, or decimal digits alone;
// nothing after the digits.
std::optional<std::int32_t> parseIndependently(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::string_view rest = text.substr(at);

    bool negative = false;
    bool hex = false;
    if (rest.starts_with('-') || rest.starts_with('+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hex = true;
        rest.remove_prefix(2);
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hex = true;
        rest.remove_prefix(1);
    }

    const std::string_view digitSet = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (rest.empty() || rest.find_first_not_of(digitSet) != std::string_view::npos)
        return std::nullopt;

    // The digits that count: leading zeros take no part in the range.
    const std::size_t firstNonZero = rest.find_first_not_of('0');
    const std::string_view significant =
        firstNonZero == std::string_view::npos ? std::string_view("0") : rest.substr(firstNonZero);

    if (hex) {
        if (significant.size() > 8)  // above $FFFFFFFF
            return std::nullopt;
        std::uint32_t pattern = 0;
        std::from_chars(significant.data(), significant.data() + significant.size(), pattern, 16);
        return static_cast<std::int32_t>(pattern);
    }

    // Same length: digit strings compare like the numbers they denote.
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (significant.size() > limit.size() ||
        (significant.size() == limit.size() && significant > limit))
        return std::nullopt;
    std::int64_t magnitude = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), magnitude);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "%s for the text \"", what);
    for (unsigned char c : text)
        std::fprintf(stderr, c >= 32 && c < 127 && c != '"' && c != '\\' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\"\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = parseIndependently(text);

    if (spiral::tryEntryInteger(text) != expected)
        fail("tryEntryInteger disagrees with the independent parser", text);

    try {
        const std::int32_t value = spiral::entryInteger(text);
        if (!expected || value != *expected)
            fail("entryInteger accepted a text the independent parser rejects", text);
    } catch (const spiral::EConvertError& e) {
        if (expected)
            fail("entryInteger rejected a text the independent parser accepts", text);
        // what() is a C string: a text with a NUL byte shows up to there.
        const std::string message = expected::notAnInteger(text);
        if (std::string_view(e.what()) != std::string_view(message.c_str()))
            fail("the message does not carry the whole text", text);
    }
    return 0;
}
