// Rendering of formatted fields.
//
// Every line of the system, console record or result record, is the
// concatenation of fields rendered by these edit descriptors:
//   Iw    integer, right-justified in w columns; w asterisks when too wide;
//   Fw.d  real: first its 16-significant-digit form rounded to nearest, then
//         that digit string rounded half up to d decimals; no leading zero
//         below 1; a negative value below 10^-(d+1) in magnitude (judged on
//         the 16-digit form) shows no minus sign; w asterisks when too wide
//         or when the value is an infinity or NaN;
//   nX    n blanks.
// Quoted texts and Aw fields are the text itself.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

std::string fmt_i(int w, std::int32_t value);
std::string fmt_f(int w, int d, double value);
std::string fmt_x(int n);

}  // namespace rt
