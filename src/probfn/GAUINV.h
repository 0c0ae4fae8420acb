#pragma once

// Standard normal quantile of the lower-tail probability P; 1.0E-36 outside
// the domain.
double GAUINV(const double& P);
