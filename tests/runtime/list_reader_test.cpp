/*
 * Drives rt::ListReader with short texts and checks which values reach the caller's variables,
 * which error number comes back and where the next read begins. read_request hands the reader
 * pointers to the four fields of a Request, so a field that receives no value still shows what it
 * held before. A reader keeps its position between calls: successive reads walk down the same text
 * until F6501 reports that it has run out.
 */
#include "runtime/list_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The four values of a confidence-interval request, holding the previous
// request's values so that a null value shows.
struct Request {
  std::int32_t n = 7;
  std::int32_t nvar = 8;
  double rsq = 0.7;
  double conf = 0.8;
};

// Doubles are compared exactly, so 3E-1 must give the very double of the literal 0.3; a result off
// in the last place fails.
bool operator==(const Request& a, const Request& b) {
  return a.n == b.n && a.nvar == b.nvar && a.rsq == b.rsq && a.conf == b.conf;
}

std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << r.n << " " << r.nvar << " " << r.rsq << " " << r.conf;
}

// The pointer types decide what each position accepts: 25.0 is refused for n, while a plain 1 is
// accepted for rsq and stored as 1.0.
rt::ReadError read_request(rt::ListReader& reader, Request& r) {
  const rt::ReadTarget targets[] = {&r.n, &r.nvar, &r.rsq, &r.conf};
  return reader.read(targets);
}

struct Case {
  std::string text;
  Request expected;
};

// A slash ends the read early: 25 3/ sets n and nvar and leaves rsq at 0.7 and conf at 0.8. With #
// the base comes first and letters count in either case, so 16#1F is 1*16 + 15 = 31 and 36#zZ is
// 35*36 + 35 = 1295.
TEST(ListReader, ReadingRules) {
  const Case cases[] = {
      {"25 3 0.3 0.95\n", {25, 3, 0.3, 0.95}},
      {"25,3,0.3,0.95", {25, 3, 0.3, 0.95}},                 // no line end at the end
      {"  25 ,3\t, 0.3\t\t0.95  \n", {25, 3, 0.3, 0.95}},
      {"25,,0.3,0.95\n", {25, 8, 0.3, 0.95}},                // null keeps the value
      {",3,0.3,0.95\n", {7, 3, 0.3, 0.95}},                  // null at the start
      {"25, ,0.3,0.95\n", {25, 8, 0.3, 0.95}},
      {"25,\n,0.3,0.95\n", {25, 8, 0.3, 0.95}},              // a line end is a blank
      {"25\n,3,0.3,0.95\n", {25, 3, 0.3, 0.95}},             // the comma ends 25
      {"25 3 0.3 /\n", {25, 3, 0.3, 0.8}},
      {"25 3/ 0.3 0.95\n", {25, 3, 0.7, 0.8}},
      {"/\n", {7, 8, 0.7, 0.8}},
      {"25 3\n0.3 0.95\n", {25, 3, 0.3, 0.95}},              // over two lines
      {"\n\n  \n25 3 0.3 0.95\n", {25, 3, 0.3, 0.95}},       // empty lines
      {"25 3 0.3 0.95 99 100\n", {25, 3, 0.3, 0.95}},
      {"25 3\r 9 9\n0.3 0.95\r\n", {25, 3, 0.3, 0.95}},      // CR ends the line's values
      {"25 3 3E-1 95D-2\n", {25, 3, 0.3, 0.95}},
      {"25 3 3e-1 95d-2\n", {25, 3, 0.3, 0.95}},
      {"25 3 .3 +.95\n", {25, 3, 0.3, 0.95}},
      {"+25 -3 1 -0.5E+1\n", {25, -3, 1.0, -5.0}},
      {"25 3 3. 0.0095e2\n", {25, 3, 3.0, 0.95}},
      {"4*1\n", {1, 1, 1.0, 1.0}},                           // one repeat, both types
      {"2*25 0.3 0.95\n", {25, 25, 0.3, 0.95}},
      {"2* 0.3 0.95\n", {7, 8, 0.3, 0.95}},                  // r* : r null values
      {"2*,0.3 0.95\n", {7, 8, 0.3, 0.95}},
      {"25 3 5*0.5\n", {25, 3, 0.5, 0.5}},                   // stops at the list's end
      {"16#1F -2#101 0.3 0.95\n", {31, -5, 0.3, 0.95}},
      {"+36#zZ 10#9 0 0\n", {1295, 9, 0.0, 0.0}},
      {"-2147483648 2147483647 0 0\n", {std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(), 0.0, 0.0}},
      {"25 3 1E-400 4.9E-324\n", {25, 3, 0.0, std::numeric_limits<double>::denorm_min()}},
      {"25 3 1.7976931348623157E308 0\n", {25, 3, std::numeric_limits<double>::max(), 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rt::ListReader reader(c.text);
    // A fresh Request for each case brings back 7, 8, 0.7 and 0.8, on which the expected values of
    // skipped positions rely.
    Request r;
    EXPECT_FALSE(read_request(reader, r));
    EXPECT_EQ(r, c.expected);
  }
}

struct ErrorCase {
  // Held as std::string because one case has a NUL after 25 and needs its explicit length of 14; a
  // plain C string would end there.
  std::string text;
  const char* number;
};

// F6501 stands for text that ends before the list is filled, F6502 for a malformed integer, F6503
// for an integer outside 32 bits, F6504 for a malformed real, F6505 for a real too large for a
// double and F6506 for a repeat count of zero.
TEST(ListReader, Errors) {
  const ErrorCase cases[] = {
      {"", "F6501"},
      {"\n\n", "F6501"},
      {"25 3 0.3", "F6501"},
      {"25 3 0.3,\n", "F6501"},
      {"25.0 3 0.3 0.95", "F6502"},
      {"2.5E1 3 0.3 0.95", "F6502"},
      {"abc 3 0.3 0.95", "F6502"},
      {"'25' 3 0.3 0.95", "F6502"},
      {"- 3 0.3 0.95", "F6502"},
      {"1-2 3 0.3 0.95", "F6502"},
      {"16# 3 0.3 0.95", "F6502"},
      {"#5 3 0.3 0.95", "F6502"},
      {"1#0 3 0.3 0.95", "F6502"},
      {"37#1 3 0.3 0.95", "F6502"},
      {"2#2 3 0.3 0.95", "F6502"},
      {"16#-1 3 0.3 0.95", "F6502"},
      {"25 3*0.3", "F6502"},                 // the copies reach NVAR first
      {std::string("25\0 3 0.3 0.95", 14), "F6502"},
      {"\xff 3 0.3 0.95", "F6502"},
      {"2147483648 3 0.3 0.95", "F6503"},
      {"-2147483649 3 0.3 0.95", "F6503"},
      {"16#80000000 3 0.3 0.95", "F6503"},
      {"99999999999999999999999 3 0.3 0.95", "F6503"},
      {"25 3 abc 0.95", "F6504"},
      {"25 3 1.2.3 0.95", "F6504"},
      {"25 3 . 0.95", "F6504"},
      {"25 3 E5 0.95", "F6504"},
      {"25 3 1E 0.95", "F6504"},
      {"25 3 1E+ 0.95", "F6504"},
      {"25 3 + 0.95", "F6504"},
      {"25 3 1.5Q3 0.95", "F6504"},
      {"25 3 inf 0.95", "F6504"},
      {"25 3 0x1p3 0.95", "F6504"},
      {"25 3 16#F 0.95", "F6504"},
      {"25 3 1E999 0.95", "F6505"},
      {"25 3 -1.8E308 0.95", "F6505"},
      {"0*5 3 0.3 0.95", "F6506"},
      {"0* 3 0.3 0.95", "F6506"},
      {"25 00*0.5", "F6506"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    rt::ListReader reader(c.text);
    Request r;
    const rt::ReadError error = read_request(reader, r);
    // A fatal assertion, so number and reason are examined only when an error did come back.
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.number, c.number);
    EXPECT_NE(error.reason, nullptr);
  }
}

TEST(ListReader, ValuesBeforeAnErrorStay) {
  rt::ListReader reader("25 3 abc 0.95\n");
  Request r;
  EXPECT_TRUE(read_request(reader, r));
  EXPECT_EQ(r, (Request{25, 3, 0.7, 0.8}));
}

TEST(ListReader, EachReadStartsOnTheLineAfterTheLastOne) {
  // The reads take 5 1 2, then the full second line, then 30 up to the slash. The fourth gets 40 4
  // before the CR and must go on to the last line for 0.5 0.9, which leaves nothing for the fifth.
  rt::ListReader reader(
      "5 1 2 extra\n"
      "25 3 0.3 0.95 99\n"
      "30 / 9 9\n"
      "40 4\r 1 1\n"
      "0.5 0.9");
  std::int32_t iopt = 0, iacc = 0, nprob = 0;
  const rt::ReadTarget first_line[] = {&iopt, &iacc, &nprob};
  EXPECT_FALSE(reader.read(first_line));
  EXPECT_EQ(iopt, 5);
  EXPECT_EQ(iacc, 1);
  EXPECT_EQ(nprob, 2);
  Request r;
  EXPECT_FALSE(read_request(reader, r));
  EXPECT_EQ(r, (Request{25, 3, 0.3, 0.95}));
  EXPECT_FALSE(read_request(reader, r));
  EXPECT_EQ(r, (Request{30, 3, 0.3, 0.95}));
  EXPECT_FALSE(read_request(reader, r));
  EXPECT_EQ(r, (Request{40, 4, 0.5, 0.9}));
  const rt::ReadError error = read_request(reader, r);
  ASSERT_TRUE(error);
  EXPECT_STREQ(error.number, "F6501");
}

// 1 + 2^-53 lies half-way between 1 and the next double; ties go to even.
// A nonzero digit far beyond the digits that are kept still decides.
TEST(ListReader, LongRealsRoundCorrectly) {
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  struct LongCase {
    std::string text;
    double expected;
  };
  // The zeros alone keep the tie, which goes to 1; the final 1 lifts it to the next double. In the
  // fourth case the digit stands at 10^-5001 and the exponent brings it back to 0.1, so digits and
  // exponent must be combined before judging the range.
  const LongCase cases[] = {
      {halfway, 1.0},
      {halfway + std::string(2000, '0'), 1.0},
      {halfway + std::string(2000, '0') + "1", std::nextafter(1.0, 2.0)},
      {"0." + std::string(5000, '0') + "1E5000", 0.1},
      {"1" + std::string(5000, '0') + "E-5000", 1.0},
  };
  for (const LongCase& c : cases) {
    // Traces the length because the texts run to thousands of characters.
    SCOPED_TRACE(c.text.size());
    rt::ListReader reader(c.text);
    double x = 0.0;
    const rt::ReadTarget target[] = {&x};
    EXPECT_FALSE(reader.read(target));
    EXPECT_EQ(x, c.expected);
  }
}

// Arbitrary bytes: every read ends, with values or an error, and the text is
// used up.  (Run under the sanitizers this also guards the bounds.)
TEST(ListReader, ArbitraryBytesAreRead) {
  // The literal is split after \xff because the hex escape would otherwise swallow the following
  // a.
  const char alphabet[] = "0123456789+-.,/*#EeDd \t\r\n\0\xff" "aZ";
  std::uint32_t state = 12345;
  // Unsigned arithmetic wraps modulo 2^32, and the fixed seed makes every run try the same texts.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int trial = 0; trial < 2000; ++trial) {
    std::string text;
    const std::size_t length = next() % 64;
    // The low bits of such a generator repeat quickly, hence the shift. Subtracting 1 drops the
    // terminating NUL but keeps the one inside the alphabet.
    for (std::size_t i = 0; i < length; ++i) text += alphabet[(next() >> 8) % (sizeof alphabet - 1)];
    rt::ListReader reader(text);
    Request r;
    // Counts successful reads; a text has at most 63 bytes, so passing 64 means that a read
    // succeeded without using up any text.
    int reads = 0;
    while (!read_request(reader, r)) ASSERT_LE(++reads, 64) << text;
  }
}

}  // namespace
