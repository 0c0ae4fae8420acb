#pragma once

#include <cstdint>

// The complement 1 - I_X(A, B) of the incomplete beta ratio, computed as the
// upper tail itself; IFAULT = 1 (and no value) for X outside [0, 1].
double BETAIC(const double& X, const double& A, const double& B, std::int32_t& IFAULT);
