/*
 * Turns a message id into the text a user reads, and checks the two numeric settings. message()
 * looks the id up in one table, then fills the placeholders from the Fill and the limits in the
 * header. usage_error() puts the subject in front and returns the exception for its caller to
 * throw.
 */
#include "domains.h"

#include <cmath>
#include <cstdio>

namespace cli {
namespace {

struct Entry {
  Message id;
  const char* text;
};

// Every message of the tool, in words a user reads on one line.
constexpr Entry kMessages[] = {
    {Message::digits, "must be a whole number from 1 to 17"},
    {Message::threads, "must be a whole number from 1 to 1024"},
    {Message::malformed_number, "must be a number"},
    {Message::required, "required"},
    {Message::predictors_and_nvar, "give one of them, not both"},
    {Message::two_methods, "give one of them, not both"},
    {Message::method, "must be exact, batch or fast"},
    {Message::format, "must be table, csv, tsv or json"},
    {Message::output, "must name a file, or - for standard output"},
    {Message::unknown_column, "unknown column (known: question, {columns})"},
    {Message::duplicate_column, "the column is named twice"},
    {Message::no_question_column, "the header has no column question"},
    {Message::field_count, "{fields} fields where the header has {header}"},
    {Message::cannot_read, "cannot be read"},
    {Message::unclosed_quote, "the quote is not closed"},
    {Message::after_quote, "text follows the closing quote"},
    {Message::line_too_long, "the line is longer than {line_cap} bytes"},
    {Message::file_too_long, "the file is longer than {file_cap} bytes (256 MiB)"},
    {Message::too_many_requests, "more than {cap} requests"},
    {Message::out_of_memory, "out of memory"},
};

// Prints a double without fraction or exponent, where std::to_string() would add six decimals.
std::string whole(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", x);
  return text;
}

void replace(std::string& text, std::string_view key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), value);
    // The search resumes behind the inserted value, so a value that contains the key cannot make
    // the loop endless.
    at += value.size();
  }
}

// Both ends are included: 17 passes for 1 to 17, 2.5 does not. NaN fails the first comparison and
// infinity the last.
bool whole_between(double x, double low, double high) {
  return x == std::floor(x) && x >= low && x <= high;
}

}  // namespace

std::string message(Message id, const Fill& fill) {
  std::string text;
  for (const Entry& entry : kMessages) {
    if (entry.id == id) text = entry.text;
  }
  // A placeholder the text lacks changes nothing, so every message takes the same path. With
  // fields 3 and header 5, field_count reads "3 fields where the header has 5".
  replace(text, "{columns}", fill.columns);
  replace(text, "{cap}", whole(kMaxRows));
  replace(text, "{line_cap}", std::to_string(kMaxLineBytes));
  replace(text, "{file_cap}", std::to_string(kMaxFileBytes));
  replace(text, "{fields}", std::to_string(fill.fields));
  replace(text, "{header}", std::to_string(fill.header));
  return text;
}

bool in_domain(Message id, double x) {
  switch (id) {
    case Message::digits: return whole_between(x, 1, 17);
    case Message::threads: return whole_between(x, 1, 1024);
    // Ids without a numeric range accept no value.
    default: return false;
  }
}

// For "--digits 20" and digits: "--digits 20: must be a whole number from 1 to 17". The usage
// lines stay empty.
UsageError usage_error(std::string_view subject, Message id, const Fill& fill) {
  return UsageError(std::string(subject) + ": " + message(id, fill));
}

}  // namespace cli
