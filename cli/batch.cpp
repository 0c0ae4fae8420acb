// A file of requests: a header naming the columns, then one request per
// line, each answered in one result row.  The separator is a comma, or a
// tab when the header has tabs and no comma; fields may be quoted in
// double quotes; empty lines and lines starting with '#' are skipped, and
// so is a UTF-8 byte-order mark at the start.  A
// request that cannot be answered (an unknown question, a missing or
// malformed value, a value outside its domain) gets the status "invalid
// argument" and the reason; the others go on.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "grid.h"

namespace cli {
namespace {

// The columns of the result: the line of the request, its question, every
// input (an unused one stays empty), every result (a question's result
// that is also an input, n of "n" and power of "power", fills that
// column), the status and the message.
constexpr Param kInputs[] = {Param::n,    Param::predictors, Param::nvar,  Param::rsq,
                             Param::conf, Param::rho2,       Param::rho2_null, Param::alpha,
                             Param::power, Param::p};

struct Line {
  std::size_t number;
  std::vector<std::string> fields;
};

std::string trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  std::string field(text.substr(begin, end - begin + 1));
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    std::string inner;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
      inner += field[i];
      if (field[i] == '"' && field[i + 1] == '"') ++i;
    }
    return inner;
  }
  return field;
}

// Splits at the separator outside double quotes.
std::vector<std::string> fields_of(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == separator && !quoted)) {
      fields.push_back(trimmed(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return fields;
}

std::string read_all(const std::string& path) {
  if (path == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) throw usage_error("batch " + path, Message::cannot_read);
  return text.str();
}

std::string column_name(std::string name) {
  for (char& c : name) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c == '-') c = '_';
  }
  return name;
}

}  // namespace

int run_batch(const std::string& path, const Settings& settings) {
  std::vector<Line> lines;
  {
    std::string content = read_all(path);
    // A byte-order mark, as spreadsheets write it, is no part of the header.
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
    std::istringstream text(content);
    std::string line;
    char separator = ',';
    bool header = true;
    for (std::size_t number = 1; std::getline(text, line); ++number) {
      const std::string bare = trimmed(line);
      if (bare.empty() || bare.front() == '#') continue;
      if (header && line.find(',') == std::string::npos && line.find('\t') != std::string::npos) {
        separator = '\t';
      }
      header = false;
      lines.push_back({number, fields_of(line, separator)});
    }
  }
  if (lines.empty()) throw usage_error("batch " + path, Message::no_question_column);

  // Where each named column of the file is: question first, then the inputs.
  constexpr std::size_t kAbsent = std::size_t(-1);
  std::size_t question_at = kAbsent;
  std::vector<std::size_t> input_at(kParams, kAbsent);
  const std::vector<std::string>& names = lines.front().fields;
  for (std::size_t f = 0; f < names.size(); ++f) {
    const std::string name = column_name(names[f]);
    std::size_t* slot = nullptr;
    if (name == "question") slot = &question_at;
    for (Param param : kInputs) {
      if (name == info(param).column) slot = &input_at[std::size_t(param)];
    }
    const std::string where = "batch " + path + ": column " + names[f];
    if (!slot) throw usage_error(where, Message::unknown_column);
    if (*slot != kAbsent) throw usage_error(where, Message::duplicate_column);
    *slot = f;
  }
  if (question_at == kAbsent) throw usage_error("batch " + path, Message::no_question_column);
  lines.erase(lines.begin());

  std::vector<Column> columns = {{"line", Column::Kind::integer, true, 0},
                                 {"question", Column::Kind::text, true, 8}};
  for (Param param : kInputs) columns.push_back({info(param).column, info(param).kind, true, 0});
  auto column_of = [&](const std::string& name) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].name == name) return c;
    }
    return columns.size();
  };
  for (const Question& question : questions()) {
    for (const Column& result : question.results) {
      if (column_of(result.name) == columns.size()) columns.push_back(result);
    }
  }
  // The columns n and power also hold results: as wide as those can be.
  columns[column_of("power")].input = false;
  columns[column_of("n")].width = 6;
  const std::size_t status_at = columns.size();
  columns.push_back({"status", Column::Kind::text, false, 0});
  columns.push_back({"message", Column::Kind::text, false, 0});
  // Echoed inputs are as wide as the widest field.
  for (const Line& line : lines) {
    for (std::size_t f = 0; f < line.fields.size() && f < names.size(); ++f) {
      const std::size_t c = f == question_at ? 1 : column_of(column_name(names[f]));
      if (c < columns.size()) columns[c].width = std::max(columns[c].width, line.fields[f].size());
    }
    columns[0].width = std::max(columns[0].width, std::to_string(line.number).size());
  }

  const rhosq::Options options{settings.method, {}};
  auto compute = [&](std::size_t index) {
    const Line& line = lines[index];
    Row row(columns.size());
    row[0] = Cell::input(double(line.number));
    auto field = [&](std::size_t at) -> std::string {
      return at < line.fields.size() ? line.fields[at] : std::string();
    };
    const Question* question = find_question(field(question_at));
    row[1] = Cell::of(field(question_at));

    auto invalid = [&](std::string message) {
      for (Param param : kInputs) {
        const std::string text = field(input_at[std::size_t(param)]);
        if (!text.empty()) row[column_of(info(param).column)] = Cell::of(text);
      }
      row[status_at] = Cell::of(std::string(rhosq::status_name(rhosq::Status::invalid_argument)));
      row[status_at + 1] = Cell::of(std::move(message));
      return row;
    };
    if (line.fields.size() != names.size()) {
      return invalid(message(Message::field_count,
                             {.fields = (long long)line.fields.size(),
                              .header = (long long)names.size()}));
    }
    if (field(question_at).empty()) return invalid("question: " + message(Message::required));
    if (!question) {
      return invalid("question " + field(question_at) + ": " + message(Message::unknown_question));
    }

    const bool by_nvar = !field(input_at[std::size_t(Param::nvar)]).empty();
    if (by_nvar && !field(input_at[std::size_t(Param::predictors)]).empty()) {
      return invalid("predictors and nvar: " + message(Message::predictors_and_nvar));
    }
    const Param count_param = by_nvar ? Param::nvar : Param::predictors;
    const Param derived = by_nvar ? Param::predictors : Param::nvar;
    Request request{};
    for (Param param : question->inputs) {
      if (param == derived) continue;
      const ParamInfo& about = info(param);
      const std::string text = field(input_at[std::size_t(param)]);
      std::optional<double> value = about.fallback;
      if (!text.empty()) {
        value = parse_number(text);
        if (!value) return invalid(about.column + (" " + text) + ": " + message(Message::malformed_number));
      } else if (!value) {
        return invalid(std::string(param == Param::predictors ? "predictors or nvar" : about.column) +
                       ": " + message(Message::required));
      }
      if (param != Param::n && !in_domain(domain(*question, param), *value)) {
        return invalid(about.column + (" " + shortest(*value)) + ": " +
                       message(domain(*question, param)));
      }
      request[std::size_t(param)] = *value;
    }
    request[std::size_t(derived)] = request[std::size_t(count_param)] + (by_nvar ? -1 : 1);
    const double nvar = request[std::size_t(Param::nvar)];
    const double n = request[std::size_t(Param::n)];
    const bool takes_n =
        std::find(question->inputs.begin(), question->inputs.end(), Param::n) != question->inputs.end();
    if (takes_n && !in_domain(Message::n, n, (long long)nvar)) {
      return invalid("n " + shortest(n) + ": " + message(Message::n, {.nvar = (long long)nvar}));
    }
    for (Param param : question->inputs) {
      row[column_of(info(param).column)] = Cell::input(request[std::size_t(param)]);
    }
    Answer answer = question->answer(request, options);
    for (std::size_t r = 0; r < answer.results.size(); ++r) {
      row[column_of(question->results[r].name)] = std::move(answer.results[r]);
    }
    row[status_at] = Cell::of(answer.status);
    row[status_at + 1] = Cell::of(answer.message);
    return row;
  };
  return write_rows(columns, lines.size(), compute, settings);
}

}  // namespace cli
