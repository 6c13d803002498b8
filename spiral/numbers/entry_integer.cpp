/*
 * Converts an entry's text to a 32-bit integer. tryEntryInteger skips leading spaces, chooses
 * hexadecimal by prefix, and otherwise falls back to signed decimal. entryInteger turns a failure
 * into EConvertError carrying the whole text.
 */
#include "spiral/numbers/entry_integer.h"

#include <string>

#include "spiral/numbers/errors.h"

namespace spiral {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Character by character, so as to read nothing past the first that
// differs: a text may run on for megabytes after it.
bool startsWith(std::string_view s, std::string_view prefix)
{
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (i == s.size() || s[i] != prefix[i])
            return false;
    return true;
}

// Hexadecimal digits, at most $FFFFFFFF, as a 32-bit pattern.
std::optional<std::int32_t> hexadecimal(std::string_view digits)
{
    // A prefix with no digits after it, such as "$" alone, is not a number.
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // The value is read as a bit pattern: $FFFFFFFF becomes -1 and $80000000 the least int32.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Decimal digits with an optional sign, within the 32-bit signed range.
std::optional<std::int32_t> decimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // A minus sign allows one more, so "-2147483648" is accepted while "2147483648" is not;
    // negating within 64 bits keeps the cast exact.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> tryEntryInteger(std::string_view text)
{
    // Only code 32 is skipped. An empty or all-blank text gives nothing, and trailing blanks fail
    // later as non-digits.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(start);
    // Prefixes are tried before decimal, so "0x1F" is hexadecimal while "0" stays decimal. A sign
    // before a prefix, as in "-$1", falls through to decimal and fails.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (startsWith(body, prefix))
            return hexadecimal(body.substr(prefix.size()));
    return decimal(body);
}

std::int32_t entryInteger(std::string_view text, std::optional<Entry> entry)
{
    if (const auto value = tryEntryInteger(text))
        return *value;
    throw EConvertError(text, entry);
}

}  // namespace spiral
