// The batch calculator: one run of the job driver.
#include "driver/MULTI.h"

int main() { return MULTI(); }
