// The integer conversion of the entries' texts.
//
// Accepted: leading blanks (code 32 only), then exactly one of
//   "-" or "+" followed by decimal digits,
//   "$", "x", "X", "0x" or "0X" followed by hexadecimal digits,
//   decimal digits (leading zeros allowed),
// and nothing after the digits. Decimal values must lie in the 32-bit
// signed range; hexadecimal ones may go up to $FFFFFFFF and are taken as
// a 32-bit pattern ($FFFFFFFF is -1). Anything else raises EConvertError
// with the whole text, leading blanks included.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "spiral/numbers/errors.h"

namespace spiral {

// The value, or nothing when the text is not an integer.
std::optional<std::int32_t> tryEntryInteger(std::string_view text);

// The value; raises EConvertError when the text is not an integer, naming
// the entry where one is given.
std::int32_t entryInteger(std::string_view text, std::optional<Entry> entry = std::nullopt);

}  // namespace spiral
