/*
 * Checks the bytes a line console produces from records whose first character is carriage control.
 * A line end is owed rather than written: it comes out with the next record or at stop(), so the
 * expected texts do not end in one unless stop() ran. Each sequence goes once through record() and
 * once through replay(), and both must give the same bytes.
 */
#include "runtime/line_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A console writing to a temporary file, and what it has written so far.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override { std::fclose(out_); }

  // Everything written to `out`, read back without flushing it first: the
  // console must already have flushed each record.
  static std::string written(std::FILE* out) {
    // ftell also counts bytes still waiting in the stream's buffer, while pread sees just what has
    // reached the file. An unflushed record therefore leaves the text short and the comparison
    // fails. pread takes its own offset, so the position of the stream does not move.
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    const ssize_t got = pread(fileno(out), text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }
  std::string written() { return written(out_); }

  std::FILE* out_ = nullptr;
};

struct Record {
  std::string_view text;
  bool advance;
};

struct Sequence {
  const char* what;
  std::vector<Record> records;
  const char* expected;
};

// Control is taken from the first character of a record that starts a line; after a held record
// the next one is appended whole. So " 3", " 5", "**", " X" give "3", " 5", "**", " X", and of
// four dots the first is used up as control. In "12" the 1 starts a page and 2 is the text.
TEST_F(ConsoleTest, LineControl) {
  constexpr bool kAdvance = true;
  constexpr bool kHold = rt::kNoAdvance;
  const Sequence sequences[] = {
      {"text with a leading blank, alone and after a line",
       {{" ITERATING LOWER LIMIT", kAdvance}, {" NEXT", kAdvance}},
       "ITERATING LOWER LIMIT\r\nNEXT"},
      {"k dots show k - 1 dots",
       {{".", kHold}, {".", kHold}, {".", kHold}, {".", kHold}},
       "..."},
      {"search digits, '**' and the closing X",
       {{" 3", kHold}, {" 5", kHold}, {"**", kHold}, {" X", kAdvance}, {" DONE", kAdvance}},
       "3 5** X\r\nDONE"},
      {"(I2) without the mark: a line per digit",
       {{" 1", kAdvance}, {" 2", kAdvance}},
       "1\r\n2"},
      {"'0' on a fresh line and after a line",
       {{"0A", kAdvance}, {"0B", kAdvance}},
       "\r\nA\r\n\r\nB"},
      {"'1' starts a page either way",
       {{"1A", kAdvance}, {"1B", kAdvance}},
       "\r\n\f\b \rA\r\n\f\b \rB"},
      {"'+' overprints",
       {{" A", kAdvance}, {"+B", kAdvance}},
       "A\rB"},
      {"a two-digit number as the first record",
       {{"12", kHold}, {" 7", kHold}},
       "\r\n\f\b \r2 7"},
      {"another character acts as a blank",
       {{"xA", kAdvance}, {"xB", kAdvance}},
       "A\r\nB"},
      {"an empty record acts as a blank",
       {{"", kAdvance}, {" A", kAdvance}},
       "\r\nA"},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.what);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    rt::LineConsole console(out);
    for (const Record& r : s.records) console.record(r.text, r.advance);
    EXPECT_EQ(written(out), s.expected);
    std::fclose(out);

    // Held and replayed in two parts, the records give the same bytes:
    // the line control goes on from one replay to the next.
    std::vector<rt::HeldRecord> held;
    for (const Record& r : s.records) held.push_back({std::string(r.text), r.advance});
    std::FILE* replayed = std::tmpfile();
    ASSERT_NE(replayed, nullptr);
    rt::LineConsole replaying(replayed);
    const std::span<const rt::HeldRecord> all(held);
    // Five records split into two and three, which cuts the search digits between " 5" and "**":
    // the second replay must know that the line is still open.
    replaying.replay(all.first(held.size() / 2));
    replaying.replay(all.subspan(held.size() / 2));
    EXPECT_EQ(written(replayed), s.expected);
    std::fclose(replayed);
  }
}

TEST_F(ConsoleTest, StopWithoutRecordsWritesTheBlankLine) {
  rt::LineConsole console(out_);
  console.stop();
  EXPECT_EQ(written(), " \r\n");
}

TEST_F(ConsoleTest, StopAfterRecordsEndsTheLineAndAddsOneMore) {
  rt::LineConsole console(out_);
  console.record(" 3", rt::kNoAdvance);
  console.record(" X");
  console.stop();
  // The first line end is the one owed after X; the blank line and one more line end come from
  // stop().
  EXPECT_EQ(written(), "3 X\r\n \r\n\r\n");
}

TEST_F(ConsoleTest, ResetStartsAfresh) {
  rt::LineConsole console(out_);
  console.record(".", rt::kNoAdvance);
  std::FILE* other = std::tmpfile();
  ASSERT_NE(other, nullptr);
  // The held dot must be forgotten here. If the line still counted as open, " A" would be appended
  // with its blank instead of losing it as control.
  console.reset(other);
  console.record(" A");
  console.stop();
  EXPECT_EQ(written(other), "A\r\n \r\n\r\n");
  std::fclose(other);
}

}  // namespace
