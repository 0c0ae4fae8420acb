// The library's version, from the repository's VERSION file (the build
// passes it as RHOSQ_VERSION_STRING).
#include "rhosq/rhosq.h"
#include "rhosq/rhosq.hpp"

#ifndef RHOSQ_VERSION_STRING
#error "RHOSQ_VERSION_STRING must be defined by the build (the VERSION file)"
#endif

const char* rhosq::version() { return RHOSQ_VERSION_STRING; }

const char* rhosq_version(void) { return RHOSQ_VERSION_STRING; }
