// The distance behind "did you mean": the unrestricted Damerau-Levenshtein
// distance, checked on pairs counted by hand.
#include <string>

#include <gtest/gtest.h>

#include "suggest.h"

namespace {

struct Pair {
  const char *a, *b;
  std::size_t distance;
};

constexpr Pair kCounted[] = {
    {"", "", 0},
    {"", "abc", 3},                // three insertions
    {"powr", "power", 1},          // an insertion
    {"rqs", "rsq", 1},             // a transposition
    {"kitten", "sitting", 3},      // two substitutions and an insertion
    {"abcdef", "badcfe", 3},       // three transpositions
    {"ca", "abc", 2},              // ca -> ac -> abc: an edit inside a transposed pair
    {"abc", "ca", 2},              //   (the restricted distance is 3)
    {"rho2-null", "rho2_null", 1},
};

TEST(Suggest, DistanceOfPairsCountedByHand) {
  for (const Pair& pair : kCounted) {
    SCOPED_TRACE(std::string(pair.a) + " " + pair.b);
    EXPECT_EQ(cli::edit_distance(pair.a, pair.b), pair.distance);
  }
}

}  // namespace
