// The command line of rhosq: one subcommand per question and batch, their
// options (CLI11) and the common settings, checked.
#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

#include <CLI/CLI.hpp>
#include <rhosq/rhosq.hpp>

#include "echo.h"
#include "grid.h"
#include "suggest.h"

namespace cli {
namespace {

constexpr const char* kGridNote =
    "Every number takes a list (0.1,0.2,0.3) or an inclusive range (from:to:step, "
    "e.g. 20:300:10; from:to steps by 1), or a list of both. The rows are all "
    "combinations: the option given first varies slowest, the one given last "
    "fastest.";

// What the common options were given as, checked once the line is parsed.
struct CommonText {
  // One instance is bound to every subcommand that takes the common options. The values stay text
  // so that settings_of can check them itself and echo them in its errors; empty digits, threads
  // or method means the option was not given.
  bool exact = false, fast = false, quiet = false, report = false;
  std::string method, format = "table", digits, threads, output = "-";
};

// CLI11 keeps references to the members of `common` and writes to them while parsing, so `common`
// must live as long as `sub`.
void add_common(CLI::App& sub, CommonText& common) {
  sub.add_option("--method", common.method,
                 "exact (the default), batch (the batch program's values) or fast "
                 "(the noncentral-F approximation), in any case")
      ->type_name("METHOD")->group("Method");
  sub.add_flag("--exact", common.exact, "the same as --method exact")->group("Method");
  sub.add_flag("--fast", common.fast, "the same as --method fast")->group("Method");
  sub.add_option("-f,--format", common.format, "table (the default), csv, tsv or json, in any case")
      ->type_name("FORMAT")->group("Output");
  sub.add_option("-o,--output", common.output,
                 "write the rows to FILE (- for standard output), replacing it only once "
                 "every row is written")
      ->type_name("FILE")->group("Output");
  sub.add_flag("-q,--quiet", common.quiet, "no progress bar on standard error (errors are still shown)")
      ->group("Output");
  sub.add_option("--digits", common.digits,
                 "significant digits of results, 1 to 17 (default: 6 in a "
                 "table, all in csv, tsv, json)")
      ->type_name("D")->group("Output");
  sub.add_option("-j,--threads", common.threads,
                 "threads computing rows, 1 to 1024 (default: one per core)")
      ->type_name("N")->group("Output");
}

std::string lower_case(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// `domain` does two jobs: it names the range to test and is the message when the value lies
// outside it. The cast at the end relies on that test having been passed.
unsigned whole_option(const std::string& text, const char* option, Message domain) {
  const auto value = parse_number(text);
  const std::string subject = std::string(option) + " " + echo(text);
  if (!value) throw usage_error(subject, Message::malformed_number);
  if (!in_domain(domain, *value)) throw usage_error(subject, domain);
  return unsigned(*value);
}

// The three ways to choose a method exclude each other even when they agree: "--method exact
// --exact" is refused, naming the first two given. --exact alone needs no branch of its own,
// because an empty --method already means exact.
rhosq::Method method_of(const CommonText& common) {
  std::vector<std::string> given;
  if (!common.method.empty()) given.push_back("--method");
  if (common.exact) given.push_back("--exact");
  if (common.fast) given.push_back("--fast");
  if (given.size() > 1) throw usage_error(given[0] + " and " + given[1], Message::two_methods);
  if (common.fast) return rhosq::Method::fast;
  const std::pair<const char*, rhosq::Method> methods[] = {
      {"exact", rhosq::Method::exact}, {"batch", rhosq::Method::batch},
      {"fast", rhosq::Method::fast}};
  if (common.method.empty()) return rhosq::Method::exact;
  for (const auto& [name, method] : methods) {
    if (lower_case(common.method) == name) return method;
  }
  throw usage_error("--method " + echo(common.method), Message::method);
}

Settings settings_of(const CommonText& common) {
  Settings settings;
  settings.method = method_of(common);
  const std::pair<const char*, Format> formats[] = {
      {"table", Format::table}, {"csv", Format::csv}, {"tsv", Format::tsv}, {"json", Format::json}};
  bool known = false;
  for (const auto& [name, format] : formats) {
    // The comma joins both assignments under the if, so format and known change together.
    if (lower_case(common.format) == name) settings.format = format, known = true;
  }
  if (!known) throw usage_error("--format " + echo(common.format), Message::format);
  if (!common.digits.empty()) {
    settings.digits = int(whole_option(common.digits, "--digits", Message::digits));
  }
  // hardware_concurrency may return 0 when the number of cores is unknown; max keeps at least one
  // thread.
  settings.threads = std::max(1u, std::thread::hardware_concurrency());
  if (!common.threads.empty()) {
    settings.threads = whole_option(common.threads, "--threads", Message::threads);
  }
  // The default is "-", so an empty name here was given on the command line.
  if (common.output.empty()) throw usage_error("--output", Message::output);
  settings.output = common.output;
  settings.quiet = common.quiet;
  settings.report = common.report;
  return settings;
}

// Only these two inputs have a short form as well; the others go by the long name in their
// ParamInfo.
std::string option_names(Param param) {
  switch (param) {
    case Param::n: return "-n,--n";
    case Param::predictors: return "-k,--predictors";
    default: return info(param).option;
  }
}

// An input's help: its meaning, the rule of its domain with the exact
// method and its default.
std::string input_help(const Question& question, Param param) {
  // nvar has to return before input_of is called; prepare in batch.cpp keeps it away from input_of
  // in the same way.
  if (param == Param::nvar) return info(param).help;
  const rhosq::Input& input = input_of(question, param);
  std::string help = std::string(input.meaning) + ": " +
                     rhosq::domain_rule(input.domain, rhosq::Method::exact);
  if (input.fallback) help += " (default " + shortest(*input.fallback) + ")";
  return help;
}

// Text broken into lines of at most 78 characters at blanks; line breaks
// already in it are kept.
std::string wrapped(std::string_view text) {
  // Each line gets its line break in end_line, the last one too, so the result always ends in one
  // and callers add "\n" only for a blank line. A word longer than kWidth is not split but stands
  // on a line of its own.
  constexpr std::size_t kWidth = 78;
  std::string out, line;
  auto end_line = [&] {
    out += line + "\n";
    line.clear();
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t stop = std::min(text.find_first_of(" \n", start), text.size());
    const std::string_view word = text.substr(start, stop - start);
    // The 1 is the blank before the word: a line of 70 takes a word of 7 (78 in all), while a word
    // of 8 would make 79 and starts the next line.
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) end_line();
    line += (line.empty() ? "" : " ") + std::string(word);
    // The end of the text closes the last line just as a line break does; start then passes
    // text.size() and the loop ends.
    if (stop == text.size() || text[stop] == '\n') end_line();
    start = stop + 1;
  }
  return out;
}

std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// CLI11's sentence with what the user typed in it, echoed whole.
constexpr std::size_t kParserEchoCharacters = 160;

}  // namespace

// Holds the CLI11 objects together with the strings they write to. The options keep references to
// common, batch_file, list_format and the elements of texts, so a Parts must stay where it was
// built; the parser keeps it on the heap behind parts_.
struct CommandLineParser::Parts {
  struct Command {
    const Question* question;
    CLI::App* sub;
    std::vector<std::pair<CLI::Option*, Param>> options;
    // One slot for each Param, indexed by its value; a question's options fill only the slots of
    // its own inputs.
    std::vector<std::string> texts = std::vector<std::string>(params().size());
  };
  CLI::App app;
  std::vector<Command> commands;
  CommonText common;
  std::string batch_file;
  CLI::App* batch;
  CLI::App* list;            // the subcommand questions
  std::string list_format;
  Parts();
};

// Builds the whole parser once, from the tables of questions() and params(): a question added
// there gets its subcommand, aliases, options and help without a change here. Settings that
// subcommands inherit must be made on app before the first add_subcommand, which copies them.
CommandLineParser::Parts::Parts()
    : app(wrapped("Exact inference on the squared multiple correlation of a linear "
                       "regression with multivariate normal variables: confidence intervals for "
                       "RHO2, power, sample size, percentage points and the distribution "
                       "function of RSQUARE."),
          "rhosq") {
  app.set_version_flag("-V,--version", std::string("rhosq ") + rhosq::version(),
                       "Print the version and exit");
  // Exactly one subcommand: parse relies on this when it takes the front of the list of those
  // given.
  app.require_subcommand(1);
  // Names the parser does not know are kept (by every subcommand, which
  // inherits this) and reported with the nearest known one.
  app.allow_extras();
  std::string footer = "Examples:\n";
  for (const Question& question : questions()) footer += std::string("  ") + question.example + "\n";
  footer += "  rhosq batch requests.csv --format csv --output answers.csv\n\n"
            "See 'rhosq SUBCOMMAND --help'.";
  app.footer(footer);

  commands.reserve(questions().size());
  for (const Question& question : questions()) {
    Command& command = commands.emplace_back();
    command.question = &question;
    command.sub = app.add_subcommand(question.name, question.summary);
    for (const std::string& alias : question.aliases) command.sub->alias(alias);
    for (Param param : question.inputs) {
      const ParamInfo& about = info(param);
      // The value is bound as text, not as a number, because it may be a list or a range such as
      // 20:300:10, which a conversion by CLI11 would refuse.
      CLI::Option* option =
          command.sub->add_option(option_names(param), command.texts[std::size_t(param)],
                                  input_help(question, param))
              ->type_name(about.kind == Column::Kind::integer ? "INTEGERS" : "NUMBERS")
              ->group("Inputs");
      // The pair lets parse go from an option CLI11 reports back to its Param.
      command.options.emplace_back(option, param);
    }
    add_common(*command.sub, common);
    // Other subcommands do not have the flag, so report stays false for them.
    if (question.described->name == "interval") {
      command.sub->add_flag("--report", common.report,
                            "a column report: each row's result in a sentence of a report, "
                            "\"R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]\"")
          ->group("Output");
    }
    command.sub->footer(wrapped(question.description) + "\n" + wrapped(kGridNote) +
                        "\nExample:\n  " + question.example);
  }
  batch = app.add_subcommand("batch", "Answer a file of requests, one result row each");
  std::string columns;
  for (const ParamInfo& param : params()) {
    columns += (columns.empty() ? "" : ", ") + param.column + (param.column == "predictors" ? " (or k)" : "");
  }
  // The limits in this text are written out as numbers, not taken from kMaxLineBytes,
  // kMaxFileBytes and kMaxRows, so a change to those constants has to be made here too.
  batch->footer(wrapped(
      "The file is CSV (or TSV) with a header naming its columns: question (" + question_names() +
      ") and any of " + columns + ", the names of the options without their dashes, in any "
      "case, with - or _; an empty field takes the default. Each row echoes the request, its "
      "results (the sample size's n in the column n, the power's power in the column "
      "power), the status and the reason. A request that cannot be answered gets the status "
      "'invalid argument' and the rest go on. A field in double quotes ends at the next lone "
      "one (\"\" inside it is a quote); a quote left open is refused on its row. A line may "
      "hold at most 65536 bytes, a file at most 268435456 bytes (256 MiB) and 10000000 "
      "requests: a longer line is refused on its row, a larger file as a whole.") +
      "\nExample:\n  printf 'question,n,predictors,rsq,rho2\\npvalue,100,4,0.25,\\n"
      "power,80,3,,0.15\\n' | rhosq batch --format csv");
  batch->add_option("FILE", batch_file, "the requests; - or none: standard input");
  add_common(*batch, common);
  list = app.add_subcommand("questions", "List the questions, or describe them all in JSON");
  // questions does not go through add_common: its format is bound to a string of its own, which
  // parse copies into common.format, and the other common settings keep their defaults.
  list->add_option("-f,--format", list_format,
                   "table (the default), csv, tsv, or json: the whole description of every "
                   "question (its inputs, their domains and defaults, its results and statuses)")
      ->type_name("FORMAT");
  list->footer(wrapped("The description is the library's own, from which every front end is "
                       "made.") + "\nExample:\n  rhosq questions --format json");
}

CommandLineParser::CommandLineParser() : parts_(std::make_unique<Parts>()) {}
// Defined here, after Parts, because unique_ptr needs the complete type to delete it.
CommandLineParser::~CommandLineParser() = default;

namespace {

// The names a user may have meant at `level`: its options' (and, at the
// top, its subcommands'), in the order of its help.
std::vector<std::string> known_names(const CLI::App& level, bool subcommands) {
  std::vector<std::string> names;
  if (subcommands) {
    // Without a filter get_subcommands returns only the subcommands given on the line; a filter
    // that accepts everything yields all that are defined.
    for (const CLI::App* sub : level.get_subcommands([](const CLI::App*) { return true; })) {
      names.push_back(sub->get_name());
      for (const std::string& alias : sub->get_aliases()) names.push_back(alias);
    }
  }
  for (const CLI::Option* option : level.get_options()) {
    // CLI11 stores names without their dashes; they are put back so that the names compare with
    // what was typed.
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

// Whether a subcommand takes the option `name`.
bool takes_option(const CLI::App& app, const std::string& name) {
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    const std::vector<std::string> names = known_names(*sub, false);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  }
  return false;
}

// The lines after an error in the command line: the usage of the command
// (with the list of subcommands at the top) and where its help is.
std::string usage(const CLI::App& app, const CLI::App* sub) {
  const std::string command = sub ? "rhosq " + sub->get_name() : "rhosq";
  std::string text = CLI::Formatter().make_usage(sub ? sub : &app, command);
  if (!sub) {
    std::string list;
    for (const CLI::App* each : app.get_subcommands([](const CLI::App*) { return true; })) {
      list += (list.empty() ? "" : ", ") + each->get_name();
    }
    text += "Subcommands: " + list + "\n";
  }
  return text + "Try '" + command + " --help' for more information.\n";
}

// Throws for the first argument that `level` (the top or the subcommand
// given) did not take: an unknown subcommand or option, with the nearest
// known names, or an argument where none is expected.
void refuse_unknown(const CLI::App& app, const CLI::App& level, const CLI::App* sub) {
  // The addresses tell whether `level` is the top, since both are references to CLI::App.
  const bool top = &level == &app;
  // remaining() gives the arguments left over at this level alone, which is why parse calls this
  // once for the top and once for the subcommand.
  for (const std::string& arg : level.remaining()) {
    if (arg == "--") continue;
    // A lone "-" is an argument, not an option, hence the test of the size.
    const bool option = arg.size() > 1 && arg[0] == '-';
    std::string what;
    std::vector<std::string> near;
    if (option) {
      // The value is cut off, so "--digts=3" is looked up as "--digts"; without a '=' find returns
      // npos and the whole argument stays.
      const std::string name = arg.substr(0, arg.find('='));
      what = "unknown option \"" + echo(name) + "\"";
      near = nearest(name, known_names(level, false));
      // For an option put before its subcommand, as --digits in "rhosq --digits 3 power": it is
      // known, only in the wrong place. The hint is added only when no name at the top is near.
      if (top && near.empty() && takes_option(app, name)) what += "; the options of a subcommand follow it";
    } else if (top && !sub) {
      what = "unknown subcommand \"" + echo(arg) + "\"";
      near = nearest(arg, known_names(level, true));
    } else {
      what = "unexpected argument \"" + echo(arg) + "\"";
    }
    if (!near.empty()) what += "; did you mean " + alternatives(near) + "?";
    throw UsageError(what, usage(app, sub));
  }
}

}  // namespace

// Either returns a checked CommandLine, or one with only `finished` set after help or the version
// was written to `out`, or throws UsageError. It can be called again on the same parser, since all
// that a line fills is reset first.
CommandLine CommandLineParser::parse(int argc, const char* const* argv, std::ostream& out) {
  // What the previous line gave is forgotten.
  CLI::App& app = parts_->app;
  app.clear();
  // clear() resets what CLI11 itself recorded but not the variables bound to options, so these are
  // set back by hand; otherwise an option left out now would keep its earlier value.
  parts_->common = {};
  parts_->batch_file = "-";
  parts_->list_format = "table";
  // The size does not change, so assign reuses the strings in place and the references held by the
  // options stay valid.
  for (Parts::Command& command : parts_->commands) command.texts.assign(params().size(), {});

  CommandLine line;
  // The top is checked before the subcommand, so a stray name there is reported first. Returns the
  // subcommand given, or null when there is none.
  auto check_names = [&] {
    const std::vector<CLI::App*> given = app.get_subcommands();
    const CLI::App* sub = given.empty() ? nullptr : given.front();
    refuse_unknown(app, app, sub);
    if (sub) refuse_unknown(app, *sub, sub);
    return sub;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for --help and --version, with exit code 0; those are no errors and are
    // handled below.
    if (error.get_exit_code() != 0) {
      // A name the parser did not know explains its error best.
      const CLI::App* sub = check_names();
      if (!sub) throw UsageError("a subcommand is required", usage(app, nullptr));
      throw UsageError(echo(one_line(error.what()), kParserEchoCharacters), usage(app, sub));
    }
    std::ostringstream unused;
    // exit writes the help or the version to its first stream and error texts to the second, which
    // has nothing to show here.
    app.exit(error, out, unused);
    line.finished = true;
    return line;
  }
  // Needed after a successful parse as well: allow_extras makes CLI11 accept unknown names, and
  // without this call a misspelt option would be ignored silently.
  check_names();

  // Has to come before settings_of, which checks the format whichever subcommand it came from.
  if (parts_->list->parsed()) parts_->common.format = parts_->list_format;
  line.settings = settings_of(parts_->common);
  line.list_questions = parts_->list->parsed();
  line.batch_file = parts_->batch_file;
  for (const Parts::Command& command : parts_->commands) {
    // At most one command passes this test; for batch and questions none does, and line.question
    // is left as it was initialised.
    if (!command.sub->parsed()) continue;
    line.question = command.question;
    std::vector<std::pair<Param, std::string>>& given = line.given;
    // parse_order gives the options in the order typed, which decides how the rows vary: "-k 2:4
    // -n 50,100" puts predictors first and n second in `given`, so n varies fastest over the 6
    // rows. Common options such as --digits are in parse_order too, but match nothing in
    // command.options and are passed over.
    for (const CLI::Option* option : command.sub->parse_order()) {
      for (const auto& known : command.options) {
        const Param param = known.second;
        // Keeps one entry for each Param, at its first place, even if parse_order lists an option
        // more than once.
        const bool first =
            std::none_of(given.begin(), given.end(), [&](const auto& g) { return g.first == param; });
        if (known.first == option && first) given.emplace_back(param, command.texts[std::size_t(param)]);
      }
    }
  }
  return line;
}

}  // namespace cli
