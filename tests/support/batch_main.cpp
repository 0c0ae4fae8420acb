// The test programs' main: errors end the process with the batch program's
// report on standard error and exit status 1, as in a run of the program,
// so that death tests see the report.
#include <gtest/gtest.h>

#include "runtime/end_run.h"
#include "runtime/fatal.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const rt::EndingScope ending(rt::report_and_exit);
  return RUN_ALL_TESTS();
}
