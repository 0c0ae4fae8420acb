// Prints the library's version and P(RSQUARE <= 0.3) for 50 cases, five
// variables and RHO2 = 0.2, with its status.
#include <rhosq/rhosq.h>

#include <cstdio>

int main() {
  const rhosq_value p = rhosq_cdf(0.3, 0.2, 50, 5, nullptr);
  std::printf("%s %.5f %s\n", rhosq_version(), p.value, rhosq_status_name(p.status));
  return p.status == RHOSQ_OK ? 0 : 1;
}
