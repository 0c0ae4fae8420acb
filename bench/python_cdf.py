"""Time of one million cdf values from Python: one call on an array of a
million (exact and fast; all threads and one), against a Python loop over
single calls (a shorter loop, scaled up to a million).

    make test-python        # installs the package into build/python-site
    PYTHONPATH=build/python-site /usr/bin/python3 bench/python_cdf.py
"""

import time

import numpy as np

import rhosq

COUNT = 1_000_000
LOOP = 10_000
DESIGN = dict(n=50, predictors=4, rho2=0.3)


def best_of(repeats, run):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    rsq = np.random.default_rng(12).uniform(0.0, 1.0, COUNT)
    threads = rhosq.get_num_threads()
    print(f"rhosq {rhosq.__version__}: {COUNT:,} values of cdf(rsq, n=50, predictors=4, rho2=0.3),"
          f" rsq uniform on [0, 1]; best of 3")
    print(f"{'method':8} {'array, ' + str(threads) + ' threads':>20} {'array, 1 thread':>16}"
          f" {'loop of single calls':>21}")
    for method in ("exact", "fast"):
        array = best_of(3, lambda: rhosq.cdf(rsq, method=method, **DESIGN))
        rhosq.set_num_threads(1)
        one = best_of(3, lambda: rhosq.cdf(rsq, method=method, **DESIGN))
        rhosq.set_num_threads(threads)
        head = rsq[:LOOP].tolist()
        loop = best_of(3, lambda: [rhosq.cdf(r, method=method, **DESIGN) for r in head])
        print(f"{method:8} {array:19.3f}s {one:15.3f}s {loop * COUNT / LOOP:20.1f}s")


if __name__ == "__main__":
    main()
