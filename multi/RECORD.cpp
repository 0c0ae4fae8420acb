// Result and placeholder records of the five procedures (see RECORD.h).
#include "RECORD.h"

#include "runtime/format.h"

namespace {

// Widths of the fields: Iw for statuses, Iw for counts, Fw.d for reals.
constexpr int kStatusWidth = 3;
constexpr int kCountWidth = 6;
// Ten columns hold the largest 32-bit value, 2147483647, exactly, where the six of kCountWidth
// stop at 999999.
constexpr int kSizeWidth = 10;
constexpr int kRealWidth = 10;
constexpr int kRealDecimals = 5;

// Five decimals and the point leave four columns for the sign and whole part, so 9999.99999 and
// -999.99999 are the widest values that fit.
std::string real(const double& value) {
  return rt::fmt_f(kRealWidth, kRealDecimals, value);
}
std::string status(const std::int32_t& value) {
  return rt::fmt_i(kStatusWidth, value);
}
std::string count(const std::int32_t& value) {
  return rt::fmt_i(kCountWidth, value);
}

}  // namespace

// Any IOPT outside 2 to 5, including zero and negatives, falls back to procedure 1: 4 gives 4, 9
// gives 1.
std::int32_t procedure_of(const std::int32_t& IOPT) {
  switch (IOPT) {
    case 2:
    case 3:
    case 4:
    case 5:
      return IOPT;
    default:
      return 1;
  }
}

// These are fixed literals, independent of the width constants above, so a change of field width
// must be carried over by hand. Procedure 1 shares the default case with unknown numbers, matching
// the fallback in procedure_of.
const char* placeholder_text(const std::int32_t& PROCEDURE) {
  switch (PROCEDURE) {
    case 2: return " 1   0";
    case 3: return " 1  0  0  0  0";
    case 4: return " 1  0   0";
    case 5: return " 1  0  0";
    default: return " 0  0  0  1  1  1  1";
  }
}

// Fields are joined with no separator and no line end, so only the widths keep them apart: 3*3 +
// 4*10 + 2*6 + 2*10 = 81 columns. An N of 100000 touches PLEVEL.
std::string interval_record(const std::int32_t& IFLOW, const std::int32_t& IFHIGH,
                            const std::int32_t& IFBOUND, const double& RLOW,
                            const double& RHIGH, const double& RBOUND,
                            const double& PLEVEL, const std::int32_t& N,
                            const std::int32_t& NVAR, const double& RSQ,
                            const double& CONF) {
  return status(IFLOW) + status(IFHIGH) + status(IFBOUND) + real(RLOW) +
         real(RHIGH) + real(RBOUND) + real(PLEVEL) + count(N) + count(NVAR) +
         real(RSQ) + real(CONF);
}

// The record takes 3 + 10 + 2*6 + 2*10 = 45 columns.
std::string power_record(const std::int32_t& IFAULT, const double& POWER,
                         const std::int32_t& N, const std::int32_t& NVAR,
                         const double& RHO2, const double& ALPHA) {
  return status(IFAULT) + real(POWER) + count(N) + count(NVAR) + real(RHO2) +
         real(ALPHA);
}

std::string sample_size_record(const std::int32_t& IFAULT, const std::int32_t& NLOW,
                               const std::int32_t& NHIGH, const double& POWLOW,
                               const double& POWHIGH, const std::int32_t& NVAR,
                               const double& RHO2, const double& ALPHA,
                               const double& POWTGT) {
  // NLOW and NHIGH use the wider size field, while NVAR keeps the count width, giving 79 columns
  // in all.
  return status(IFAULT) + rt::fmt_i(kSizeWidth, NLOW) + rt::fmt_i(kSizeWidth, NHIGH) +
         real(POWLOW) + real(POWHIGH) + count(NVAR) + real(RHO2) + real(ALPHA) +
         real(POWTGT);
}

std::string point_record(const std::int32_t& IFAULT, const double& ARGUMENT,
                         const double& RESULT, const std::int32_t& N,
                         const std::int32_t& NVAR, const double& VALUE1,
                         const double& VALUE2) {
  return status(IFAULT) + real(ARGUMENT) + real(RESULT) + count(N) + count(NVAR) +
         real(VALUE1) + real(VALUE2);
}
