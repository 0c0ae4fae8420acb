#!/usr/bin/python3
"""The library's exact method against base R's windowed sum
(bench/r_window.R) and against the batch series, side by side.

One cdf at n = 10^2, ..., 10^6 (k = 5 predictors, rho2 = 0.5 and 0.9, r
the mean of RSQUARE under rho2), then the five everyday questions.  Each
round runs the R script, the library warm (bench/exact_bench.cpp under
Google Benchmark) and FIRST fresh processes per case that each time their
first call; the table gives the median over rounds (over all fresh
processes for first calls) and the ratios, and the growth exponent of the
library's time in n (least squares of log time on log n).

usage: exact_vs_r.py EXACT_BENCH [ROUNDS [FIRST]]
"""
import json
import math
import statistics
import subprocess
import sys
from pathlib import Path

import numpy as np
from scipy import stats

K = 5
SIZES = [10**e for e in range(2, 7)]
RHO2S = [0.5, 0.9]
QUESTIONS = ["interval", "power", "sample_size", "sample_size_null", "quantile"]
R_SCRIPT = Path(__file__).resolve().parent / "r_window.R"


def mean_rsquare(n, rho2):
    """E RSQUARE = sum_j w_j (a + j) / (m + j), the mean of the beta mixture."""
    a, m = K / 2, (n - 1) / 2
    spread = math.sqrt(m * rho2) / (1 - rho2)
    centre = m * rho2 / (1 - rho2)
    j = np.arange(max(0, math.floor(centre - 40 * spread)), math.ceil(centre + 40 * spread) + 1)
    weights = stats.nbinom.pmf(j, m, 1 - rho2)
    return float(np.sum(weights * (a + j) / (m + j)) / np.sum(weights))


def answers(fields):
    return [float(f) for f in fields]


def run_r(points):
    done = subprocess.run(["Rscript", str(R_SCRIPT), *points], capture_output=True, text=True,
                          check=True)
    seconds, values, left_out = {}, {}, None
    for line in done.stdout.split("\n"):
        fields = line.split()
        if not fields:
            continue
        if fields[0] == "left_out":
            left_out = float(fields[1])
        else:
            seconds[fields[0]] = float(fields[1])
            values[fields[0]] = answers(fields[2:])
    return seconds, values, left_out


def run_warm(program, cases):
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.2", *cases],
                          capture_output=True, text=True, check=True)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {b["name"]: b["real_time"] * scale[b["time_unit"]]
            for b in json.loads(done.stdout)["benchmarks"]}


def run_first(program, case):
    """Seconds, page faults and the answers of a fresh process's first call."""
    fields = subprocess.run([program, "--first", case], capture_output=True, text=True,
                            check=True).stdout.split()
    return float(fields[0]), int(fields[1]), answers(fields[2:])


def growth(times):
    """The slope of log time on log n."""
    return float(np.polyfit(np.log(SIZES), np.log(times), 1)[0])


def seconds_text(seconds):
    return f"{seconds * 1e6:10.1f} us" if seconds < 0.1 else f"{seconds:10.3f} s "


def furthest(library, r):
    return max(abs(x - y) for x, y in zip(library, r))


def main():
    program = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    first_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    points = {(n, rho2): f"{n}:{rho2}:{mean_rsquare(n, rho2)!r}" for rho2 in RHO2S for n in SIZES}
    library_cases = [f"cdf:{p}" for p in points.values()] + QUESTIONS
    r_times, warm, first, faults, library_values = {}, {}, {}, {}, {}
    for _ in range(rounds):
        seconds, r_values, left_out = run_r(points.values())
        for case, s in seconds.items():
            r_times.setdefault(case, []).append(s)
        batch_cases = [f"batch_cdf:{p}" for p in points.values()]
        for case, s in run_warm(program, library_cases + batch_cases).items():
            warm.setdefault(case, []).append(s)
        for _ in range(first_runs):
            for case in library_cases:
                s, f, library_values[case] = run_first(program, case)
                first.setdefault(case, []).append(s)
                faults.setdefault(case, []).append(f)
    median = {name: {case: statistics.median(t) for case, t in times.items()}
              for name, times in (("r", r_times), ("warm", warm), ("first", first))}

    print(f"one cdf, k = {K}, r = mean of RSQUARE; median of {rounds} rounds side by side "
          f"(first call: of {rounds * first_runs} fresh processes); R's window leaves out "
          f"at most {left_out:.2g} of the weight")
    print(f"{'n':>8} {'rho2':>4} {'R window':>13} {'exact warm':>13} {'exact first':>13} "
          f"{'batch':>13} {'warm/R':>8} {'first/R':>8} {'warm/batch':>10} {'|exact - R|':>11}")
    for (n, rho2), point in points.items():
        cdf, batch = f"cdf:{point}", f"batch_cdf:{point}"
        r, w, f, b = (median["r"][cdf], median["warm"][cdf], median["first"][cdf],
                      median["warm"][batch])
        print(f"{n:>8} {rho2:>4} {seconds_text(r)} {seconds_text(w)} {seconds_text(f)} "
              f"{seconds_text(b)} {w / r:8.3f} {f / r:8.3f} {w / b:10.3f} "
              f"{furthest(library_values[cdf], r_values[cdf]):11.1e}")
    print("growth in n, exponent of the least-squares fit of log time on log n over "
          f"{SIZES[0]}..{SIZES[-1]}:")
    for rho2 in RHO2S:
        of = {name: growth([median[kind][prefix + points[(n, rho2)]] for n in SIZES])
              for name, kind, prefix in (("exact warm", "warm", "cdf:"),
                                         ("exact first", "first", "cdf:"),
                                         ("R window", "r", "cdf:"),
                                         ("batch", "warm", "batch_cdf:"))}
        print(f"  rho2 = {rho2}: " + ", ".join(f"{name} n^{e:.2f}" for name, e in of.items()))

    print()
    print(f"{'question':17} {'R window':>13} {'exact warm':>13} {'exact first':>13} "
          f"{'warm/R':>8} {'first/warm':>10} {'faults':>6}  answers (exact; R)")
    for case in QUESTIONS:
        r, w, f = median["r"][case], median["warm"][case], median["first"][case]
        shown = " ".join(f"{v:.10g}" for v in library_values[case])
        shown_r = " ".join(f"{v:.10g}" for v in r_values[case])
        print(f"{case:17} {seconds_text(r)} {seconds_text(w)} {seconds_text(f)} "
              f"{w / r:8.3f} {f / w:10.3f} {statistics.median(faults[case]):6.0f}  "
              f"{shown}; {shown_r}")
    print("faults: the page faults of the first call (median), each a first touch of a page "
          "of code, heap or stack in the fresh process")


if __name__ == "__main__":
    main()
