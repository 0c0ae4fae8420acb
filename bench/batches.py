#!/usr/bin/python3
"""Writes the request files of the batch benchmarks into a directory.

  exact20/QZ.INP   20 exact evaluations of the distribution function
                   (procedure 5, accuracy 1) at N = 100000, NVAR = 5,
                   RHO2 = 0.9, RSQ at the mean of RSQUARE (0.900002);
  spread20/QZ.INP  the same at 20 points spread evenly over the mean plus
                   or minus two standard deviations (0.0006), the points
                   of the series benchmark's heavy case;
  procN/QZ.INP     1000 ordinary high-accuracy requests of procedure N
                   (1 to 5), drawn with a fixed seed from the ranges below.

The first line of a request file chooses one procedure for all its requests,
so a batch of every procedure is the five files: parallel.sh times each and
their sum.  The costs differ by two orders of magnitude: a request of
procedure 3 (a sample-size search over many power evaluations) takes some
3.6 ms on one processor, of procedure 2 about 10 microseconds, less than the
program takes to read the request and write its record.

Usage: batches.py DIRECTORY
"""
import os
import random
import sys


def ordinary(procedure, rng):
    n = rng.randint(20, 500)
    nvar = rng.randint(2, 10)
    if procedure == 1:
        return f"{n} {nvar} {rng.uniform(0.05, 0.8):.4f} {rng.choice([0.9, 0.95, 0.99])}"
    if procedure == 2:
        return f"{n} {nvar} {rng.uniform(0.02, 0.5):.4f} {rng.choice([0.01, 0.05])}"
    if procedure == 3:
        return f"{nvar} {rng.uniform(0.05, 0.5):.4f} {rng.choice([0.01, 0.05])} " \
               f"{rng.choice([0.8, 0.9, 0.95])}"
    if procedure == 4:
        return f"{n} {nvar} {rng.uniform(0.0, 0.8):.4f} {rng.uniform(0.02, 0.98):.4f}"
    return f"{n} {nvar} {rng.uniform(0.02, 0.9):.4f} {rng.uniform(0.0, 0.8):.4f}"


def write(directory, name, lines):
    os.makedirs(os.path.join(directory, name), exist_ok=True)
    with open(os.path.join(directory, name, "QZ.INP"), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    directory = sys.argv[1]
    write(directory, "exact20", ["5 1 20"] + ["100000 5 0.900002 0.9"] * 20)
    points = [0.900002 + 0.0006 * (4 * k / 19 - 2) for k in range(20)]
    write(directory, "spread20", ["5 1 20"] + [f"100000 5 {x:.6f} 0.9" for x in points])
    for procedure in range(1, 6):
        rng = random.Random(1000 + procedure)
        write(directory, f"proc{procedure}",
              [f"{procedure} 1 1000"] + [ordinary(procedure, rng) for _ in range(1000)])


if __name__ == "__main__":
    main()
