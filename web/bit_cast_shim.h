// Debian 12's emscripten (3.1.6) ships a libc++ older than std::bit_cast,
// which the core uses; its clang has the builtin that the standard
// function is made of. Included ahead of every source of the module.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From))
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
