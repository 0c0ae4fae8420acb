#pragma once

// ln Gamma(X) for X > 0.
double GAML(const double& X);
