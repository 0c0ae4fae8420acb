/*
 * A finished run's 0 is returned to the caller; an escaping std::bad_alloc, tested in a child
 * process, writes the report to stderr and exits with code 1.
 */
#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <new>

namespace {

int finished_run() { return 0; }

int run_out_of_memory() { throw std::bad_alloc(); }

TEST(Startup, ExhaustedMemoryEndsTheRunWithItsReport) {
  EXPECT_EQ(rt::run_with_memory_report(finished_run), 0);
  EXPECT_EXIT(rt::run_with_memory_report(run_out_of_memory), testing::ExitedWithCode(1),
              testing::Eq("\nrun-time error R6000: MEMORY\n- out of memory\n"));
}

}  // namespace
