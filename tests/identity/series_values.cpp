// Prints every bit of the series routines' results for the identity test:
// one input line, one output line with the value in hexadecimal floating
// point and the fault flag.  Input lines:
//   F RSQ RHO2 N NVAR      FRLEE (silent)
//   L RSQ RHO2 N NVAR      LEE70
//   B X A B LAMBDA         BETNC
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "probfn/BETNC.h"
#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    char kind = 0;
    in >> kind;
    double value = 0.0;
    std::int32_t fault = -1;
    if (kind == 'B') {
      double x = 0, a = 0, b = 0, lambda = 0;
      in >> x >> a >> b >> lambda;
      value = -2.0;   // stands for PROB left unassigned
      BETNC(x, a, b, lambda, value, fault);
    } else {
      double rsq = 0, rho2 = 0;
      std::int32_t n = 0, nvar = 0;
      in >> rsq >> rho2 >> n >> nvar;
      const std::int32_t silent = 0;
      value = kind == 'F' ? FRLEE(rsq, rho2, n, nvar, fault, silent) : LEE70(rsq, rho2, n, nvar, fault);
    }
    std::printf("%a %d\n", value, static_cast<int>(fault));
  }
  return 0;
}
