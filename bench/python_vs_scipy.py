#!/usr/bin/python3
"""One million cdf values from the Python package on one thread against
SciPy's noncentral F, the fixed-predictor analogue of RSQUARE: with dfn = k,
dfd = n - k - 1 and nc = n rho2 / (1 - rho2), at the F values
f = (r / k) / ((1 - r) / (n - k - 1)) of the same RSQUARE values r.

The design n = 100, k = 5, rho2 = 0.3, r spread evenly over (0, 1); the two
are timed in turn, ROUNDS times, and the medians compared.

    make bench-exact        # installs the package into build/bench-python-site
    PYTHONPATH=build/bench-python-site /usr/bin/python3 bench/python_vs_scipy.py [ROUNDS]
"""
import statistics
import sys
import time

import numpy as np
import scipy
from scipy import stats

import rhosq

COUNT = 1_000_000
N, K, RHO2 = 100, 5, 0.3


def seconds(run):
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    rsq = (np.arange(COUNT) + 0.5) / COUNT
    dfd = N - K - 1
    f = (rsq / K) / ((1 - rsq) / dfd)
    nc = N * RHO2 / (1 - RHO2)
    rhosq.set_num_threads(1)
    assert rhosq.get_num_threads() == 1
    ours, theirs = [], []
    for _ in range(rounds):
        ours.append(seconds(lambda: rhosq.cdf(rsq, n=N, predictors=K, rho2=RHO2)))
        theirs.append(seconds(lambda: stats.ncf.cdf(f, K, dfd, nc)))
    ours, theirs = statistics.median(ours), statistics.median(theirs)
    print(f"{COUNT:,} cdf values, n = {N}, k = {K}, rho2 = {RHO2}, r evenly over (0, 1); "
          f"median of {rounds}, one thread")
    print(f"rhosq {rhosq.__version__} cdf (exact)        {ours:8.3f} s")
    print(f"scipy {scipy.__version__} stats.ncf.cdf  {theirs:8.3f} s")
    print(f"rhosq / scipy                   {ours / theirs:8.3f}")


if __name__ == "__main__":
    main()
