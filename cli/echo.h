// What the user typed, as an error message or a batch row shows it: cut
// to a readable length, and every byte that is not text (a control
// character, a byte outside a valid UTF-8 sequence) written as \xHH.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The characters of an echo (a \xHH counts as one); a longer text shows
// this many and "...".
inline constexpr std::size_t kEchoCharacters = 64;

std::string echo(std::string_view typed, std::size_t most = kEchoCharacters);

}  // namespace cli
