/*
 * Puts the library's questions on standard output, either as one JSON document or as rows of text.
 * For JSON, run_questions() has description() build the whole tree in memory and writes it
 * directly, without a Writer. For the other formats it passes one row per question to a Writer,
 * whose finish() must come last. A failed write gives exit status 1 on both paths.
 */
#include "describe.h"

#include <cstdio>
#include <string>

#include <rhosq/questions.hpp>

#include "questions.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// Paired by index with kMethodNames: both arrays must keep the same order and length, or a rule
// lands under another method's name.
constexpr rhosq::Method kMethods[] = {rhosq::Method::exact, rhosq::Method::batch,
                                      rhosq::Method::fast};
constexpr const char* kMethodNames[] = {"exact", "batch", "fast"};

// The example's inputs by name: "rsq=0.25 n=100" as {"rsq": 0.25, "n": 100}.
Json example_of(const rhosq::Question& q) {
  Json example = Json::object();
  for (const rhosq::ExampleInput& input : rhosq::example_inputs(q)) {
    const std::string name(input.name);
    // A whole value is stored as an integer, since the JSON library would print the double 100 as
    // 100.0; 0.25 stays a double. Values must fit in a long long for the cast.
    if (input.value == double(static_cast<long long>(input.value))) {
      example[name] = static_cast<long long>(input.value);
    } else {
      example[name] = input.value;
    }
  }
  return example;
}

}  // namespace

Json description() {
  Json out = Json::object();
  out["version"] = rhosq::version();
  out["methods"] = Json::array();
  for (const char* name : kMethodNames) out["methods"].push_back(name);
  Json statuses = Json::array();
  // Walks the enumerators by number, so they must be contiguous, with ok first and cancelled last;
  // a status placed after cancelled would be left out.
  for (int s = int(rhosq::Status::ok); s <= int(rhosq::Status::cancelled); ++s) {
    statuses.push_back(rhosq::status_name(rhosq::Status(s)));
  }
  out["statuses"] = statuses;
  Json domains = Json::object();
  for (rhosq::Domain domain : rhosq::domains()) {
    Json rules = Json::object();
    for (std::size_t m = 0; m < std::size(kMethods); ++m) {
      rules[kMethodNames[m]] = rhosq::domain_rule(domain, kMethods[m]);
    }
    domains[rhosq::domain_name(domain)] = rules;
  }
  out["domains"] = domains;
  Json questions = Json::array();
  for (const rhosq::Question& q : rhosq::questions()) {
    Json question = Json::object();
    question["name"] = q.name;
    question["aliases"] = Json::array();
    for (std::string_view alias : q.aliases) question["aliases"].push_back(alias);
    question["title"] = q.title;
    question["help"] = q.help;
    question["exact_only"] = q.exact_only;
    question["example"] = example_of(q);
    Json inputs = Json::array();
    for (const rhosq::Input& input : q.inputs) {
      Json i = Json::object();
      i["name"] = input.name;
      i["label"] = input.label;
      i["meaning"] = input.meaning;
      // Named by domain_name(), as the keys of "domains" are, so a reader can look up the rule for
      // each method there.
      i["domain"] = rhosq::domain_name(input.domain);
      i["whole"] = rhosq::whole_domain(input.domain);
      i["default"] = input.fallback ? Json(*input.fallback) : Json(nullptr);
      inputs.push_back(i);
    }
    question["inputs"] = inputs;
    Json results = Json::array();
    for (const rhosq::Output& output : q.results) {
      results.push_back(Json{{"name", output.name}, {"meaning", output.meaning},
                             {"whole", output.whole}});
    }
    question["results"] = results;
    question["statuses"] = Json::array();
    for (rhosq::Status status : q.statuses) question["statuses"].push_back(rhosq::status_name(status));
    questions.push_back(question);
  }
  out["questions"] = questions;
  return out;
}

int run_questions(const Settings& settings) {
  std::FILE* out = stdout;
  if (settings.format == Format::json) {
    // With replace, bytes that are not UTF-8 become U+FFFD; the default handler would throw.
    const std::string text = description().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    // Buffered output may fail only at the flush, and ferror() catches a failure of the fwrite()
    // above.
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
  }
  Writer writer(settings.format,
                {{"question", Column::Kind::text, false, 0},
                 {"inputs", Column::Kind::text, false, 0},
                 {"results", Column::Kind::text, false, 0},
                 {"title", Column::Kind::text, false, 0}},
                {}, out);
  for (const Question& question : questions()) {
    std::string inputs, results;
    for (const rhosq::Input& input : question.described->inputs) {
      inputs += (inputs.empty() ? "" : " ") + std::string(input.name);
    }
    for (const Column& column : question.results) {
      results += (results.empty() ? "" : " ") + column.name;
    }
    // The cells must follow the order of the columns given to the Writer, which matches them by
    // position.
    writer.write({Cell::of(question.name), Cell::of(inputs), Cell::of(results),
                  Cell::of(question.summary)});
  }
  return writer.finish() ? 0 : 1;
}

}  // namespace cli
