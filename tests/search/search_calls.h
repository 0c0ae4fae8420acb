// The searches that a routine under test runs, seen through link-time
// wrappers of ROOT and ROOTX (the test program is linked with
// -Wl,--wrap=<ROOT> and -Wl,--wrap=<ROOTX>): the start value, target,
// method, result and fault flag of each.
#pragma once

#include <cstdint>
#include <vector>

struct SearchCall {
  double start;
  double target;
  std::int32_t method;
  std::int32_t iprint;
  double result;
  std::int32_t fault;
};

// Records every search while it lives.
class SearchCalls {
 public:
  SearchCalls();
  ~SearchCalls();
  SearchCalls(const SearchCalls&) = delete;
  SearchCalls& operator=(const SearchCalls&) = delete;

  std::vector<SearchCall> rho2;   // ROOT
  std::vector<SearchCall> rsq;    // ROOTX
};
