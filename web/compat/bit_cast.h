// std::bit_cast for standard libraries that lack it (the libc++ 13 of
// Debian's emscripten), included ahead of every source of the WebAssembly
// build: the compiler's own bit cast, which checks that both types have the
// same size and are trivially copyable.
#pragma once

#include <bit>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std

#endif
