#!/usr/bin/python3
"""Runs the same benchmarks of several builds of one benchmark program in
turn (build 1, build 2, ..., then again), so that all of them see the same
machine, and prints each benchmark's median time per build and its ratio to
the first build.

usage: side_by_side.py FILTER ROUNDS NAME=PROGRAM [NAME=PROGRAM ...]
FILTER is a Google Benchmark filter (a regular expression).
"""
import json
import statistics
import subprocess
import sys


def run(program, bench_filter):
    done = subprocess.run([program, f"--benchmark_filter={bench_filter}", "--benchmark_format=json",
                           "--benchmark_min_time=0.5"], capture_output=True, text=True, check=True)
    return {b["name"]: (b["real_time"], b["time_unit"]) for b in json.loads(done.stdout)["benchmarks"]}


def main():
    bench_filter, rounds = sys.argv[1], int(sys.argv[2])
    builds = [arg.split("=", 1) for arg in sys.argv[3:]]
    times = {}
    for _ in range(rounds):
        for name, program in builds:
            for bench, (time, unit) in run(program, bench_filter).items():
                times.setdefault(bench, {}).setdefault(name, []).append((time, unit))
    first = builds[0][0]
    header = f"{'benchmark':34}" + "".join(f"{name:>22}" for name, _ in builds)
    print(header)
    for bench, per_build in times.items():
        cells = []
        base = statistics.median(t for t, _ in per_build[first])
        for name, _ in builds:
            median = statistics.median(t for t, _ in per_build[name])
            unit = per_build[name][0][1]
            cells.append(f"{median:10.4g} {unit:2} x{median / base:6.3f}")
        print(f"{bench:34}" + "".join(f"{cell:>22}" for cell in cells))


if __name__ == "__main__":
    main()
