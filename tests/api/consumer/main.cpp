// The README's example program: the 95% interval and the power.
#include <rhosq/rhosq.hpp>

#include <cstdio>

int main() {
  const rhosq::Interval ci = rhosq::interval(0.25, 100, 4, 0.95);
  const rhosq::Value power = rhosq::power(80, 3, 0.15, 0.0, 0.05);
  if (!ci.lower.ok() || !ci.upper.ok() || !power.ok()) return 1;
  std::printf("rhosq %s: interval %.5f to %.5f, power %.5f\n", rhosq::version(), ci.lower.value,
              ci.upper.value, power.value);
  return 0;
}
