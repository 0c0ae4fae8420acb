#!/usr/bin/python3
"""Writes variates.tsv: variates of RSQUARE from the counter-based stream,
computed here independently of the library from the formulas of
include/rhosq/variate.hpp and src/api/counter_stream.h, in Python's IEEE
doubles (the same roundings, in the same order, as the library).  The tests
compare the library's variates with these bit for bit, as hexadecimal
doubles.  Run it by hand here: /usr/bin/python3 make_variates.py
"""
import math
import os

MASK = (1 << 64) - 1
GAMMA = 0x9E3779B97F4A7C15
LN2_HIGH = 6.93147180369123816490e-01
LN2_LOW = 1.90821492927058770002e-10
SQRT_HALF = 0.70710678118654752440


def mix(z):
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


def natural_log(x):
    m, e = math.frexp(x)
    if m < SQRT_HALF:
        m *= 2.0
        e -= 1
    s = (m - 1.0) / (m + 1.0)
    s2 = s * s
    series = 0.0
    for j in range(12, 0, -1):
        series = (series + 1.0 / (2 * j + 1)) * s2
    log_m = 2.0 * s + 2.0 * s * series
    return e * LN2_HIGH + (e * LN2_LOW + log_m)


class Stream:
    def __init__(self, seed, draw):
        self.base = mix((mix((seed + GAMMA) & MASK) + draw * GAMMA) & MASK)
        self.index = 0

    def word(self):
        self.index += 1
        return mix((self.base + self.index * GAMMA) & MASK)

    def uniform(self):
        return (float(self.word() >> 11) + 0.5) / 2.0**53

    def symmetric(self):
        return (float(self.word() >> 11) - 2.0**52 + 0.5) / 2.0**52

    def normal(self):
        while True:
            u = self.symmetric()
            v = self.symmetric()
            s = u * u + v * v
            if s < 1.0:
                return u * math.sqrt(-2.0 * natural_log(s) / s)

    def gamma(self, shape):
        d = shape - 1.0 / 3.0
        c = 1.0 / math.sqrt(9.0 * d)
        while True:
            while True:
                x = self.normal()
                v = 1.0 + c * x
                if v > 0.0:
                    break
            v = v * v * v
            u = self.uniform()
            x2 = x * x
            if u < 1.0 - 0.0331 * x2 * x2:
                return d * v
            if natural_log(u) < 0.5 * x2 + d * (1.0 - v + natural_log(v)):
                return d * v

    def chi_square(self, degrees):
        total = 0.0
        if degrees >= 2:
            total = 2.0 * self.gamma(float(degrees // 2))
        if degrees % 2 == 1:
            z = self.normal()
            total += z * z
        return total


def variate(n, k, rho2, seed, draw):
    stream = Stream(seed, draw)
    u = stream.chi_square(n - 1)
    lam = u * rho2 / (1.0 - rho2)
    z = stream.normal() + math.sqrt(lam)
    x = z * z + stream.chi_square(k - 1)
    y = stream.chi_square(n - k - 1)
    return x / (x + y)


LARGEST = 2**53 - 1
# Designs through every path of the chi-squares: odd and even degrees, none
# (k = 1), one (n = k + 2), shape 1 (n = 3), large shapes, rho2 = 0 and
# near 1, the seed's and the draw's ends.
ROWS = [(50, 3, 0.2, 7, d) for d in (1, 2, 3, 1000)] + [
    (3, 1, 0.0, 0, 1),
    (5, 3, 0.3, 1, 1),
    (12, 2, 0.5, 12345, 17),
    (101, 8, 0.9, 42, 5),
    (10000000, 1000, 0.999, LARGEST, LARGEST),
    (1000, 1, 0.05, 2**32, 3),
]

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "variates.tsv"), "w") as out:
        out.write("n\tpredictors\trho2\tseed\tdraw\tvariate\n")
        for n, k, rho2, seed, draw in ROWS:
            value = variate(n, k, rho2, seed, draw)
            out.write(f"{n}\t{k}\t{rho2!r}\t{seed}\t{draw}\t{value.hex()}\n")
