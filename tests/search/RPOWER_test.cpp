// The power of the test of RHO2 = 0: at RHO2 = 0 it is the level, it rises
// with the sample size and with RHO2, both methods agree, and the routine
// is silent.
#include "search/RPOWER.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/console_capture.h"
#include "search_calls.h"

namespace {

double power(std::int32_t N, std::int32_t NVAR, double ALPHA, double RHO2,
             std::int32_t METHOD, std::int32_t& IFAULT) {
  double POWER = -2.0;
  IFAULT = 9;
  RPOWER(N, NVAR, ALPHA, RHO2, POWER, METHOD, IFAULT);
  return POWER;
}

TEST(RPOWER, PowerAtTheNullValueIsTheLevel) {
  struct Case {
    std::int32_t N, NVAR;
    double ALPHA;
  };
  const Case cases[] = {{50, 5, 0.05}, {20, 3, 0.01}, {200, 10, 0.1}, {12, 2, 0.05}, {1000, 3, 0.05}};
  ConsoleCapture capture;
  for (const Case& c : cases) {
    for (const std::int32_t METHOD : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.N << " " << c.NVAR << " " << c.ALPHA << " METHOD "
                                      << METHOD);
      std::int32_t fault = 0;
      // The critical-value search ends with |F(RCRIT; 0) - (1 - ALPHA)| <= 1e-6.
      EXPECT_NEAR(power(c.N, c.NVAR, c.ALPHA, 0.0, METHOD, fault), c.ALPHA, 1e-6);
      EXPECT_EQ(fault, 0);
    }
  }
  EXPECT_EQ(capture.bytes(), "");
}

TEST(RPOWER, CriticalValueSearchFromTheNormalApproximation) {
  struct Case {
    std::int32_t N, NVAR;
    double ALPHA;
    double start;      // MEAN0 + z(1 - ALPHA) sqrt(VAR0), clamped
    double critical;   // I_RCRIT((NVAR - 1)/2, (N - NVAR)/2) = 1 - ALPHA
    std::int32_t search_fault;
  };
  // Computed in 30-digit arithmetic.
  const Case cases[] = {
      {8, 3, 0.05, 0.6360004308, 0.698291183172742, 0},
      {50, 5, 0.999, 1e-6, 0.0019725264553115, 0},   // approximation -0.0859
      // Approximation 1.5226.  The search ends on a change of RSQ below
      // 1e-6 where the distribution function is so steep that |G| is still
      // 2.6e-4: the search fails, and so the power is not valid although
      // its own evaluation succeeds.
      {5, 4, 0.001, 0.99, 0.999999383149598, 1},
  };
  ConsoleCapture capture;
  for (const Case& c : cases) {
    for (const std::int32_t METHOD : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.N << " " << c.NVAR << " " << c.ALPHA << " METHOD "
                                      << METHOD);
      SearchCalls calls;
      std::int32_t fault = 1;
      const double p = power(c.N, c.NVAR, c.ALPHA, 0.0, METHOD, fault);
      EXPECT_EQ(fault, c.search_fault);
      ASSERT_EQ(calls.rsq.size(), 1u);
      const SearchCall& search = calls.rsq[0];
      EXPECT_NEAR(search.start, c.start, 1e-8);
      EXPECT_EQ(search.target, 1.0 - c.ALPHA);
      EXPECT_EQ(search.method, METHOD);
      EXPECT_EQ(search.iprint, 0);
      EXPECT_EQ(search.fault, c.search_fault);
      // Within 1e-6 of the critical value in F, or in RSQ.
      EXPECT_NEAR(search.result, c.critical, 5e-6);
      if (c.search_fault == 0) {
        EXPECT_NEAR(p, c.ALPHA, 1e-6);
      }
    }
  }
  EXPECT_EQ(capture.bytes(), "");
}

// A critical value near 9.5e-5 (N = 117000, NVAR = 6, ALPHA = 0.05): the
// search stops on its absolute step of 1e-6 with F(RCRIT; 0) = 0.94961, not
// 0.95.  The power at that point, 0.75738, is not the power of the level-0.05
// test (0.75634, from the critical value of I_r(5/2, 116994/2) = 0.95), so it
// is reported with the fault flag although its own evaluation succeeds.
TEST(RPOWER, FailedCriticalValueSearchMarksThePowerNotValid) {
  ConsoleCapture capture;
  SearchCalls calls;
  std::int32_t fault = 0;
  const double p = power(117000, 6, 0.05, 0.0001, 1, fault);
  ASSERT_EQ(calls.rsq.size(), 1u);
  EXPECT_EQ(calls.rsq[0].fault, 1);
  EXPECT_EQ(fault, 1);
  EXPECT_NEAR(p, 0.75738, 5e-6);
  EXPECT_EQ(capture.bytes(), "");
}

TEST(RPOWER, PowerRisesWithSampleSizeAndRho2) {
  ConsoleCapture capture;
  for (const std::int32_t METHOD : {0, 1}) {
    SCOPED_TRACE(METHOD);
    std::int32_t fault = 0;
    double previous = 0.05;
    for (const std::int32_t N : {20, 40, 80, 160, 320}) {
      const double p = power(N, 5, 0.05, 0.1, METHOD, fault);
      EXPECT_EQ(fault, 0);
      EXPECT_GT(p, previous) << N;
      previous = p;
    }
    EXPECT_GT(previous, 0.99);   // 320 cases find RHO2 = 0.1 almost surely
    previous = 0.05;
    for (const double RHO2 : {0.05, 0.1, 0.2, 0.4, 0.8}) {
      const double p = power(50, 5, 0.05, RHO2, METHOD, fault);
      EXPECT_EQ(fault, 0);
      EXPECT_GT(p, previous) << RHO2;
      previous = p;
    }
  }
  EXPECT_EQ(capture.bytes(), "");
}

TEST(RPOWER, MethodsAgree) {
  ConsoleCapture capture;
  std::int32_t fault_fast = 0, fault_high = 0;
  for (const double RHO2 : {0.05, 0.15, 0.3}) {
    SCOPED_TRACE(RHO2);
    EXPECT_NEAR(power(60, 4, 0.05, RHO2, 0, fault_fast),
                power(60, 4, 0.05, RHO2, 1, fault_high), 1e-3);
    EXPECT_EQ(fault_fast, 0);
    EXPECT_EQ(fault_high, 0);
  }
}

TEST(RPOWER, NoResidualDegreesOfFreedom) {
  ConsoleCapture capture;
  struct Case { std::int32_t N, NVAR; };
  for (const Case c : {Case{5, 5}, Case{4, 5}, Case{1, 1}, Case{-3, 2}}) {
    for (const std::int32_t METHOD : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.N << " " << c.NVAR << " METHOD " << METHOD);
      std::int32_t fault = 0;
      EXPECT_EQ(power(c.N, c.NVAR, 0.05, 0.3, METHOD, fault), -1.0);
      EXPECT_EQ(fault, 1);
    }
  }
  EXPECT_EQ(capture.bytes(), "");
}

}  // namespace
