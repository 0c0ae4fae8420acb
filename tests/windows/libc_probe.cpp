// What the C library gives the program, printed so that two builds (Linux
// and Windows) can be compared line by line:
//
//   libc_probe digits   the 16-significant-digit form snprintf("%.15e")
//                       gives and the F10.5 field the renderer makes of it,
//                       for finite doubles of every magnitude and for
//                       values on and next to the ties of five decimals;
//   libc_probe math     the bits of log, log10, exp and pow, one function
//                       a column, for arguments over the ranges the
//                       routines use.
//
// The arguments come from a fixed xorshift sequence and exact IEEE
// operations only, so both builds see the same ones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/format.h"
#include "runtime/posix_io.h"

namespace {

constexpr int kDigitsValues = 300000;
constexpr int kMathValues = 100000;

std::uint64_t state = 0x9E3779B97F4A7C15ull;

std::uint64_t next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// Uniform on [lo, hi), from 53 random bits.
double uniform(double lo, double hi) {
  constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
  return lo + (hi - lo) * (static_cast<double>(next() >> 11) * kTwoToMinus53);
}

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint64_t to_bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void print_digits(double value) {
  char form[40];
  std::snprintf(form, sizeof form, "%.*e", 15, value);
  std::printf("%s|%s\n", form, rt::fmt_f(10, 5, value).c_str());
}

void digits() {
  for (int i = 0; i < kDigitsValues; ++i) {
    const double any = from_bits(next());
    if (std::isfinite(any)) print_digits(any);
    // k / 10^5 and the ties (2k + 1) / (2 10^5) between them, and the
    // doubles on either side of each tie.
    const auto k = static_cast<double>(next() % 20000000);
    print_digits(k / 1e5);
    const double tie = (2.0 * k + 1.0) / 2e5;
    print_digits(tie);
    print_digits(std::nextafter(tie, 0.0));
    print_digits(std::nextafter(tie, 1e9));
  }
}

void math() {
  for (int i = 0; i < kMathValues; ++i) {
    const double x = uniform(1e-12, 1.0);
    const double y = uniform(1.0, 1e6);
    const double z = uniform(-700.0, 700.0);
    const double b = uniform(0.0, 1.0);
    const double e = uniform(-60.0, 60.0);
    std::printf("%016llx %016llx %016llx %016llx %016llx %016llx\n",
                static_cast<unsigned long long>(to_bits(std::log(x))),
                static_cast<unsigned long long>(to_bits(std::log(y))),
                static_cast<unsigned long long>(to_bits(std::log10(x * y))),
                static_cast<unsigned long long>(to_bits(std::exp(z))),
                static_cast<unsigned long long>(to_bits(std::pow(b, e))),
                static_cast<unsigned long long>(to_bits(std::pow(y, b))));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  rt::os::binary_stream(stdout);
  if (what == "digits") {
    digits();
  } else if (what == "math") {
    math();
  } else {
    std::fprintf(stderr, "usage: libc_probe digits|math\n");
    return 2;
  }
  return 0;
}
