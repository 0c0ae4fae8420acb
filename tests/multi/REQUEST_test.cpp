// What a request computes depends on its request values alone: each
// procedure is run twice from different values in the result variables,
// once all 0.25 and 3, once signalling NaNs and 7 (as the parallel batch
// marks results before computing a request).  The console records and the
// integer results must come out the same; each real result either comes
// out the same (assigned, never a signalling NaN) or keeps the value it had
// in both runs (left unassigned).  The cases cover the paths that leave
// results unassigned and the ordinary ones of every procedure.
#include "REQUEST.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/console.h"

namespace {

class Recorder final : public rt::Console {
 public:
  void record(std::string_view text, bool advance) override {
    records.emplace_back(std::string(text), advance);
  }
  std::vector<std::pair<std::string, bool>> records;
};

constexpr std::array<std::pair<const char*, double Run::*>, 9> kReals = {{
    {"RLOW", &Run::RLOW}, {"RHIGH", &Run::RHIGH}, {"RBOUND", &Run::RBOUND},
    {"PLEVEL", &Run::PLEVEL}, {"POWER", &Run::POWER}, {"RQUANT", &Run::RQUANT},
    {"PCUM", &Run::PCUM}, {"POWLOW", &Run::POWLOW}, {"POWHIGH", &Run::POWHIGH}}};
constexpr std::array<std::pair<const char*, std::int32_t Run::*>, 6> kIntegers = {{
    {"IFLOW", &Run::IFLOW}, {"IFHIGH", &Run::IFHIGH}, {"IFBOUND", &Run::IFBOUND},
    {"IFAULT", &Run::IFAULT}, {"NLOW", &Run::NLOW}, {"NHIGH", &Run::NHIGH}}};

struct Case {
  std::int32_t procedure, IACC;
  std::int32_t N, NVAR;
  double value3, value4;   // RSQ and CONF, RHO2 and ALPHA, ... as the line gives them
  std::set<std::string> unassigned;
};

Run request(const Case& c) {
  Run run;
  run.IOPT = c.procedure;
  run.IACC = c.IACC;
  run.NPROB = 2;
  switch (c.procedure) {
    case 1: run.N = c.N; run.NVAR = c.NVAR; run.RSQ = c.value3; run.CONF = c.value4; break;
    case 2: run.N = c.N; run.NVAR = c.NVAR; run.RHO2 = c.value3; run.ALPHA = c.value4; break;
    case 3: run.NVAR = c.NVAR; run.RHO2 = c.value3; run.ALPHA = 0.05; run.POWTGT = c.value4; break;
    case 4: run.N = c.N; run.NVAR = c.NVAR; run.RHO2 = c.value3; run.TARGET = c.value4; break;
    default: run.N = c.N; run.NVAR = c.NVAR; run.RSQ = c.value3; run.RHO2 = c.value4; break;
  }
  return run;
}

struct Outcome {
  Run run;
  std::vector<std::pair<std::string, bool>> records;
};

Outcome compute(Run run, double real, std::int32_t integer) {
  for (const auto& [name, result] : kReals) run.*result = real;
  for (const auto& [name, result] : kIntegers) run.*result = integer;
  Recorder recorder;
  const rt::ConsoleScope console(recorder);
  run_procedure(run, run.IOPT);
  return {run, recorder.records};
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

}  // namespace

TEST(Request, ResultsDependOnTheRequestValuesAlone) {
  const std::set<std::string> kEnds = {"RLOW", "RHIGH", "RBOUND"};
  const std::vector<Case> kCases = {
      {1, 1, 50, 5, 0.3, 0.95, {}},
      {1, 0, 40, 4, 0.6, 0.9, {}},
      {1, 1, 20, 3, 0.0001, 0.95, {}},      // every end 0 without a search
      {1, 1, 50, 5, 1.5, 0.95, kEnds},      // the probability level faults
      {1, 0, 40, 4, -0.5, 0.9, kEnds},
      {2, 1, 50, 5, 0.2, 0.05, {}},
      {2, 0, 5, 5, 0.2, 0.05, {}},          // no residual degrees of freedom
      {3, 1, 0, 5, 0.1, 0.8, {}},
      {3, 0, 0, 3, 0.3, 1.0, {}},           // a power no size reaches
      {3, 0, 0, 2147483646, 0.3, 0.5, {}},  // the first trial wraps around
      {4, 1, 40, 4, 0.3, 0.9, {}},
      {4, 0, 3, 2, 0.0, 0.995, {}},
      {5, 1, 50, 5, 0.3, 0.2, {}},
      {5, 0, 40, 4, 0.1, 0.3, {}},
      {5, 1, 50, 5, 1.5, 0.2, {}},          // the series faults at its first term
  };
  // The results each procedure computes.
  const std::array<std::set<std::string>, 6> kOwnResults = {{
      {},
      {"IFLOW", "IFHIGH", "IFBOUND", "RLOW", "RHIGH", "RBOUND", "PLEVEL"},
      {"IFAULT", "POWER"},
      {"IFAULT", "NLOW", "NHIGH", "POWLOW", "POWHIGH"},
      {"IFAULT", "RQUANT"},
      {"IFAULT", "PCUM"}}};
  const double kMark = std::numeric_limits<double>::signaling_NaN();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "procedure " << c.procedure << " IACC " << c.IACC
                                    << ": " << c.N << " " << c.NVAR << " " << c.value3 << " "
                                    << c.value4);
    const Outcome plain = compute(request(c), 0.25, 3);
    const Outcome marked = compute(request(c), kMark, 7);
    EXPECT_EQ(plain.records, marked.records);
    const std::set<std::string>& own = kOwnResults[static_cast<std::size_t>(c.procedure)];
    for (const auto& [name, result] : kIntegers) {
      SCOPED_TRACE(name);
      if (own.contains(name)) {
        EXPECT_EQ(plain.run.*result, marked.run.*result);
      } else {
        EXPECT_EQ(plain.run.*result, 3);
        EXPECT_EQ(marked.run.*result, 7);
      }
    }
    for (const auto& [name, result] : kReals) {
      SCOPED_TRACE(name);
      if (own.contains(name) && !c.unassigned.contains(name)) {
        EXPECT_EQ(bits(plain.run.*result), bits(marked.run.*result));
        EXPECT_NE(bits(marked.run.*result), bits(kMark));
      } else {
        EXPECT_EQ(plain.run.*result, 0.25);
        EXPECT_EQ(bits(marked.run.*result), bits(kMark));
      }
    }
  }
}
