// The known names nearest to a name the user mistyped, for "did you mean"
// in an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Damerau-Levenshtein distance between two byte strings: the fewest
// insertions, deletions, substitutions and transpositions of two adjacent
// bytes that turn one into the other (a transposed pair may itself be
// edited further, unlike the restricted "optimal string alignment").
std::size_t edit_distance(std::string_view a, std::string_view b);

// The known names nearest to `typed`, compared without case and without
// leading dashes: those at the least distance when it is at most 2 edits
// and at most half the characters of the shorter name (so that no
// one-letter name is suggested for another, and a three-letter one only
// for a single edit); failing that, the one name `typed` is a prefix of,
// if only one.  Several names at the same distance are all returned, in
// the order known; none when nothing is near.
std::vector<std::string> nearest(std::string_view typed, const std::vector<std::string>& known);

// `"a"`, `"a" or "b"`, `"a", "b" or "c"`: the names as a suggestion reads
// them.
std::string alternatives(const std::vector<std::string>& names);

}  // namespace cli
