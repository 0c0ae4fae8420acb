// The checks both fuzz targets of the command-line tool make.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "questions.h"

namespace cli_fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// A text shown to the user: valid UTF-8 without control bytes.
inline void check_text(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail("control byte in a text", text);
  }
  try {
    (void)nlohmann::json(text).dump();   // strict: throws on bytes that are not UTF-8
  } catch (const nlohmann::json::exception&) {
    fail("a text that is not UTF-8", text);
  }
}

// A request about to be asked: nvar = predictors + 1 and every input of
// the question inside its domain for the method, as the library checks it.
inline void check_request(const cli::Question& question, const cli::Request& request,
                          rhosq::Method method) {
  using cli::Param;
  const double nvar = request[std::size_t(Param::nvar)];
  if (nvar != request[std::size_t(Param::predictors)] + 1) fail("nvar is not predictors + 1", "");
  const std::vector<double> row = question.row_of(request);
  if (const auto complaint = rhosq::check(*question.described, row, method)) {
    fail("a value outside its domain", complaint->message(*question.described));
  }
}

}  // namespace cli_fuzz
