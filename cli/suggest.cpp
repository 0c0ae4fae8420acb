// Suggestions for a mistyped name.  The distance is that of Lowrance and
// Wagner's algorithm for the unrestricted Damerau-Levenshtein distance
// (J. ACM 22, 1975): the edit table d[i][j] of the prefixes, and for each
// byte the last row where it occurred, so that a transposition of two
// bytes with other bytes between them costs the edits between as well.
#include "suggest.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace cli {
namespace {

constexpr std::size_t kMostEdits = 2;

std::string bare(std::string_view name) {
  while (name.starts_with('-')) name.remove_prefix(1);
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  const std::size_t m = a.size(), n = b.size(), far = m + n;
  // d(i + 1, j + 1) is the distance of a's first i bytes and b's first j;
  // row and column 0 hold `far`, beyond every distance.
  std::vector<std::size_t> table((m + 2) * (n + 2), far);
  auto d = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * (n + 2) + j]; };
  for (std::size_t i = 0; i <= m; ++i) d(i + 1, 1) = i;
  for (std::size_t j = 0; j <= n; ++j) d(1, j + 1) = j;
  std::array<std::size_t, 256> last_row{};   // of each byte in a, from 1; 0: not yet
  for (std::size_t i = 1; i <= m; ++i) {
    std::size_t last_column = 0;             // of a[i-1] in b in this row, from 1
    for (std::size_t j = 1; j <= n; ++j) {
      const std::size_t k = last_row[static_cast<unsigned char>(b[j - 1])], l = last_column;
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      if (cost == 0) last_column = j;
      d(i + 1, j + 1) = std::min({d(i, j) + cost, d(i + 1, j) + 1, d(i, j + 1) + 1,
                                  d(k, l) + (i - k - 1) + 1 + (j - l - 1)});
    }
    last_row[static_cast<unsigned char>(a[i - 1])] = i;
  }
  return d(m + 1, n + 1);
}

std::vector<std::string> nearest(std::string_view typed, const std::vector<std::string>& known) {
  const std::string word = bare(typed);
  std::vector<std::string> closest;
  std::size_t least = kMostEdits;
  for (const std::string& name : known) {
    const std::string other = bare(name);
    const std::size_t distance = edit_distance(word, other);
    if (distance > least || 2 * distance > std::min(word.size(), other.size())) continue;
    if (distance < least) closest.clear(), least = distance;
    if (std::find(closest.begin(), closest.end(), name) == closest.end()) closest.push_back(name);
  }
  if (!closest.empty() || word.empty()) return closest;
  for (const std::string& name : known) {
    if (bare(name).starts_with(word)) closest.push_back(name);
  }
  if (closest.size() != 1) closest.clear();
  return closest;
}

std::string alternatives(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += "\"" + names[i] + "\"";
  }
  return text;
}

}  // namespace cli
