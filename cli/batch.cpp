// A file of requests: a header naming the columns, then one request per
// line, each answered in one result row.  The separator is a comma, or a
// tab when the header has tabs and no comma; fields may be quoted in
// double quotes.  A request that cannot be answered (a line too long, an
// unclosed quote, an unknown question, a missing or malformed value, a
// value outside its domain) gets the status "invalid argument" and the
// reason; the others go on.
#include "batch.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>

#include "commands.h"
#include "echo.h"
#include "grid.h"
#include "suggest.h"

namespace cli {
namespace {

// The columns of the result: the line of the request, its question, the
// inputs of the questions the file asks and those its header names (an
// unused one stays empty), their results (a question's result that is
// also an input, n of the sample size and power of the power, fills that
// column), the status and the message.
std::vector<Param> all_inputs() {
  std::vector<Param> inputs;
  for (std::size_t p = 0; p < params().size(); ++p) inputs.push_back(Param(p));
  return inputs;
}

// The header's names are those of the options without their dashes, in
// any case, with - or _ between words, and k for predictors.
std::string column_name(std::string name) {
  for (char& c : name) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c == '-') c = '_';
  }
  return name == "k" ? info(Param::predictors).column : name;
}

// The names a header may use, for the nearest to an unknown one.
std::vector<std::string> header_names() {
  std::vector<std::string> names = {"question"};
  for (Param param : all_inputs()) names.push_back(info(param).column);
  names.push_back("k");
  return names;
}

std::size_t column_of(const std::vector<Column>& columns, std::string_view name) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].name == name) return c;
  }
  return columns.size();
}

// The result's column of the file's field `f`, or none.
std::size_t result_column(const Batch& batch, std::size_t f) {
  if (f >= batch.names.size()) return batch.columns.size();
  return f == batch.question_at ? 1 : column_of(batch.columns, column_name(batch.names[f]));
}

// Fills the cell of the column `name`, which the rows of a question the
// file asks always have.
void set(const Batch& batch, Row& row, std::string_view name, Cell cell) {
  const std::size_t c = column_of(batch.columns, name);
  if (c < row.size()) row[c] = std::move(cell);
}

std::string where(const Batch& batch, std::size_t f) {
  return f < batch.names.size() ? echo(batch.names[f]) : "field " + std::to_string(f + 1);
}

}  // namespace

Batch read_batch(std::istream& in, std::string_view path) {
  Batch batch{read_batch_file(in, path), {}, Batch::kAbsent,
              std::vector<std::size_t>(params().size(), Batch::kAbsent),
              ',', {}, 0};
  const std::string subject = "batch " + echo(path);
  if (batch.file.lines.empty()) throw usage_error(subject, Message::no_question_column);
  const FileLine& header = batch.file.lines.front();
  if (header.too_long) throw usage_error(subject + ": header", Message::line_too_long);
  const std::string_view header_text = batch.file.line(header);
  if (header_text.find(',') == std::string_view::npos && header_text.find('\t') != std::string_view::npos) {
    batch.separator = '\t';
  }
  Fields names = split_fields(header_text, batch.separator);
  if (names.error) throw usage_error(subject + ": header", *names.error);
  batch.names = std::move(names.fields);

  // Where each named column of the file is: question first, then the inputs.
  for (std::size_t f = 0; f < batch.names.size(); ++f) {
    const std::string name = column_name(batch.names[f]);
    std::size_t* slot = nullptr;
    if (name == "question") slot = &batch.question_at;
    for (Param param : all_inputs()) {
      if (name == info(param).column) slot = &batch.input_at[std::size_t(param)];
    }
    const std::string column = subject + ": column " + echo(batch.names[f]);
    if (!slot) {
      const std::vector<std::string> near = nearest(batch.names[f], header_names());
      std::string known;
      for (const ParamInfo& param : params()) {
        known += (known.empty() ? "" : ", ") + param.column +
                 (param.column == "predictors" ? " or k" : "");
      }
      throw UsageError(column + ": " + message(Message::unknown_column, {.columns = known}) +
                       (near.empty() ? "" : "; did you mean " + alternatives(near) + "?"));
    }
    if (*slot != Batch::kAbsent) throw usage_error(column, Message::duplicate_column);
    *slot = f;
  }
  if (batch.question_at == Batch::kAbsent) throw usage_error(subject, Message::no_question_column);

  // The questions the file asks: their inputs and results are the
  // columns, with the inputs the header names (echoed where a row is
  // refused), in the order of every question.
  std::vector<const Question*> asked;
  for (std::size_t l = 1; l < batch.file.lines.size(); ++l) {
    const FileLine& line = batch.file.lines[l];
    if (line.too_long) continue;
    const Fields fields = split_fields(batch.file.line(line), batch.separator);
    if (batch.question_at >= fields.fields.size()) continue;
    const Question* question = find_question(fields.fields[batch.question_at]);
    if (question && std::find(asked.begin(), asked.end(), question) == asked.end()) {
      asked.push_back(question);
    }
  }
  auto used = [&](Param param) {
    if (batch.input_at[std::size_t(param)] != Batch::kAbsent) return true;
    for (const Question* question : asked) {
      const std::vector<Param>& inputs = question->inputs;
      if (std::find(inputs.begin(), inputs.end(), param) != inputs.end()) return true;
    }
    return false;
  };
  std::vector<Column>& columns = batch.columns;
  columns = {{"line", Column::Kind::integer, true, 0}, {"question", Column::Kind::text, true, 8}};
  for (Param param : all_inputs()) {
    if (used(param)) columns.push_back({info(param).column, info(param).kind, true, 0});
  }
  for (const Question& question : questions()) {
    if (std::find(asked.begin(), asked.end(), &question) == asked.end()) continue;
    for (const Column& result : question.results) {
      if (column_of(columns, result.name) == columns.size()) columns.push_back(result);
    }
  }
  // The columns n and power may also hold results: as wide as those can be.
  if (const std::size_t power = column_of(columns, "power"); power < columns.size()) {
    columns[power].input = false;
  }
  if (const std::size_t n = column_of(columns, "n"); n < columns.size()) columns[n].width = 8;
  batch.status_at = columns.size();
  columns.push_back({"status", Column::Kind::text, false, 0});
  columns.push_back({"message", Column::Kind::text, false, 0});
  // Echoed inputs are as wide as the widest field.
  for (std::size_t l = 1; l < batch.file.lines.size(); ++l) {
    const FileLine& line = batch.file.lines[l];
    columns[0].width = std::max(columns[0].width, std::to_string(line.number).size());
    if (line.too_long) continue;
    const Fields fields = split_fields(batch.file.line(line), batch.separator);
    for (std::size_t f = 0; f < fields.fields.size(); ++f) {
      const std::size_t c = result_column(batch, f);
      if (c < columns.size()) columns[c].width = std::max(columns[c].width, echo(fields.fields[f]).size());
    }
  }
  return batch;
}

Prepared prepare(const Batch& batch, std::size_t index, rhosq::Method method) {
  const FileLine& line = batch.file.lines[index + 1];
  Prepared prepared;
  Row& row = prepared.row;
  row.resize(batch.columns.size());
  row[0] = Cell::input(double(line.number));
  Fields split;
  if (!line.too_long) split = split_fields(batch.file.line(line), batch.separator);
  auto field = [&](std::size_t at) -> std::string {
    return at < split.fields.size() ? split.fields[at] : std::string();
  };
  auto input_text = [&](Param param) { return field(batch.input_at[std::size_t(param)]); };
  row[1] = Cell::of(echo(field(batch.question_at)));

  auto invalid = [&](std::string message) {
    for (Param param : all_inputs()) {
      const std::string text = input_text(param);
      if (!text.empty()) set(batch, row, info(param).column, Cell::of(echo(text)));
    }
    row[batch.status_at] = Cell::of(std::string(rhosq::status_name(rhosq::Status::invalid_argument)));
    row[batch.status_at + 1] = Cell::of(std::move(message));
    return std::move(prepared);
  };
  if (line.too_long) return invalid(message(Message::line_too_long));
  if (split.error) return invalid(where(batch, split.error_at) + ": " + message(*split.error));
  if (split.fields.size() != batch.names.size()) {
    return invalid(message(Message::field_count, {.fields = (long long)split.fields.size(),
                                                  .header = (long long)batch.names.size(),
                                                  .columns = {}}));
  }
  const std::string name = field(batch.question_at);
  if (name.empty()) return invalid("question: " + message(Message::required));
  const Question* question = find_question(name);
  if (!question) {
    std::vector<std::string> names;
    for (const Question& known : questions()) {
      names.push_back(known.name);
      names.insert(names.end(), known.aliases.begin(), known.aliases.end());
    }
    const std::vector<std::string> near = nearest(name, names);
    return invalid("question " + echo(name) + ": must be " + question_names() +
                   (near.empty() ? "" : "; did you mean " + alternatives(near) + "?"));
  }

  const bool by_nvar = !input_text(Param::nvar).empty();
  if (by_nvar && !input_text(Param::predictors).empty()) {
    return invalid("predictors and nvar: " + message(Message::predictors_and_nvar));
  }
  const Param count_param = by_nvar ? Param::nvar : Param::predictors;
  const Param derived = by_nvar ? Param::predictors : Param::nvar;
  Request request = empty_request();
  for (Param param : question->inputs) {
    if (param == derived) continue;
    const ParamInfo& about = info(param);
    const std::string text = input_text(param);
    std::optional<double> value =
        param == Param::nvar ? std::nullopt : input_of(*question, param).fallback;
    if (!text.empty()) {
      value = parse_number(text);
      if (!value) return invalid(about.column + (" " + echo(text)) + ": " + message(Message::malformed_number));
    } else if (!value) {
      return invalid(std::string(param == Param::predictors ? "predictors or nvar" : about.column) + ": " +
                     message(Message::required));
    }
    request[std::size_t(param)] = *value;
  }
  if (by_nvar && !nvar_in_domain(request[std::size_t(Param::nvar)], method)) {
    return invalid("nvar " + shortest(request[std::size_t(Param::nvar)]) + ": must be " +
                   nvar_rule(method));
  }
  request[std::size_t(derived)] = request[std::size_t(count_param)] + (by_nvar ? -1 : 1);
  const std::vector<double> asked = question->row_of(request);
  if (const auto complaint = rhosq::check(*question->described, asked, method)) {
    if (complaint->input < 0) return invalid(complaint->rule);
    const std::string_view input = question->described->inputs[std::size_t(complaint->input)].name;
    return invalid(std::string(input) + " " + shortest(complaint->value) + ": " + complaint->rule);
  }
  for (Param param : question->inputs) {
    set(batch, row, info(param).column, Cell::input(request[std::size_t(param)]));
  }
  prepared.question = question;
  prepared.request = request;
  return prepared;
}

int run_batch(const std::string& path, const Settings& settings) {
  std::ifstream file;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) throw usage_error("batch " + echo(path), Message::cannot_read);
  }
  const Batch batch = read_batch(path == "-" ? std::cin : file, path);
  const rhosq::Options options = library_options(settings);
  auto compute = [&](std::size_t index) {
    Prepared prepared = prepare(batch, index, settings.method);
    if (!prepared.request) return std::move(prepared.row);
    Row& row = prepared.row;
    Answer answer = prepared.question->answer(*prepared.request, options);
    for (std::size_t r = 0; r < answer.results.size(); ++r) {
      set(batch, row, prepared.question->results[r].name, std::move(answer.results[r]));
    }
    row[batch.status_at] = Cell::of(answer.status);
    row[batch.status_at + 1] = Cell::of(answer.message);
    return std::move(row);
  };
  return write_rows(batch.columns, batch.requests(), compute, settings);
}

}  // namespace cli
