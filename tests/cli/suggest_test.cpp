// The names behind "did you mean": the unrestricted Damerau-Levenshtein
// distance on pairs counted by hand, and the names it chooses.
#include <string>
#include <vector>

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

struct Suggestion {
  const char* typed;
  std::vector<std::string> known, nearest;
};

TEST(Suggest, NearestNames) {
  const Suggestion cases[] = {
      {"--RQS", {"--n", "--rsq", "--rho2"}, {"--rsq"}},           // case and dashes aside
      {"-K", {"-n", "-k"}, {"-k"}},
      {"-x", {"-n", "-k"}, {}},                                   // no letter for another
      {"cat", {"cdf", "n"}, {}},                                  // two edits of three letters
      {"alfa", {"alpha", "power"}, {"alpha"}},                    // two edits of four
      {"abcd", {"abce", "xyz", "abcf"}, {"abce", "abcf"}},        // a tie, in the order known
      {"--pred", {"--predictors", "--power"}, {"--predictors"}},  // the start of one name
      {"--p", {"--predictors", "--power"}, {}},                   //   of two
      {"", {"-n"}, {}},
  };
  for (const Suggestion& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(cli::nearest(c.typed, c.known), c.nearest);
  }
}

}  // namespace
