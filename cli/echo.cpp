#include "echo.h"

#include <cstdio>

namespace cli {
namespace {

bool continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// The length of the printable character that `text` starts with: 1 for
// printable ASCII, 2 to 4 for a well-formed UTF-8 sequence of a character
// beyond the C1 controls (no overlong form, no surrogate); 0 when the
// first byte is not text.
std::size_t text_length(std::string_view text) {
  auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
  const unsigned char lead = at(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  if (lead == 0xC2) return continuation(at(1), 0xA0) ? 2 : 0;
  if (lead > 0xC2 && lead <= 0xDF) return continuation(at(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(at(1), low, high) && continuation(at(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(at(1), low, high) && continuation(at(2)) && continuation(at(3)) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string echo(std::string_view typed, std::size_t most) {
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < typed.size(); ++characters) {
    if (characters == most) return shown + "...";
    const std::size_t length = text_length(typed.substr(at));
    if (length > 0) {
      shown += typed.substr(at, length);
      at += length;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(typed[at]));
      shown += escaped;
      ++at;
    }
  }
  return shown;
}

}  // namespace cli
