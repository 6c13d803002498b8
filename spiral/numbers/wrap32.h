// 32-bit integer arithmetic as the dot loop does it: results keep their
// low 32 bits and wrap around instead of overflowing.
#pragma once

#include <cstdint>

namespace spiral {

// The low 32 bits of a 64-bit integer, as the 32-bit value they encode.
inline std::int32_t low32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// a + b and a - b modulo 2^32.
inline std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace spiral
