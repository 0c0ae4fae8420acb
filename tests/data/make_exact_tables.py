#!/usr/bin/python3
"""Reference tables of the exact distribution of RSQUARE: true values in
50-digit arithmetic (MPFR through gmpy2, 96-digit working precision).

Run by hand from this folder to refresh the tables (never by the build):

    /usr/bin/python3 make_exact_tables.py                   # all five tables
    /usr/bin/python3 make_exact_tables.py --tables points   # some of them
    /usr/bin/python3 make_exact_tables.py --check           # cross-checks only

Options: --jobs J (worker processes, default 6), --small (only designs with
n <= 1000, for a quick first run).  Needs gmpy2 and mpmath (Debian:
python3-gmpy2, python3-mpmath); the cross-checks use mpmath's own functions.

With n cases, k predictors and population value rho2,

  P(RSQUARE <= r) = sum_j w_j I_r(a + j, b),  w_j = (m)_j / j! rho2^j (1 - rho2)^m,
  a = k / 2,  b = (n - k - 1) / 2,  m = (n - 1) / 2,

the upper tail the same mixture of 1 - I_r(a + j, b) and the density the
same mixture of the beta densities f_j(r) = r^(a+j-1) (1-r)^(b-1) / B(a+j, b).

  rsquare_exact.tsv   n, k, r, rho2: cdf, sf, pdf and their logarithms
  rsquare_points.tsv  n, k, rho2, p: the r with cdf = p (quantile) or
                      sf = p (isf)
  rho2_interval.tsv   n, k, rsq, conf: the RHO2 with sf(rsq; RHO2) = alpha/2
                      (lower), cdf(rsq; RHO2) = alpha/2 (upper) and
                      sf(rsq; RHO2) = alpha (bound), alpha = 1 - conf; 0 where
                      RHO2 = 0 already meets the level
  power.tsv           n, k, rho2, alpha, rho2_null: sf(r_c; rho2) with
                      sf(r_c; rho2_null) = alpha
  sample_size.tsv     k, rho2, alpha, target, rho2_null: the smallest n whose
                      power reaches the target, its power and that of n - 1

Method.  Each mixture is summed from its largest term outwards.  The term
t_j = w_j g_j (g_j the ratio, its complement or the density) is log-concave
in j, so its peak is found by bisection on the sign of log t_(j+1) - log t_j,
and each direction stops once the geometric bound t_j q / (1 - q) of what is
left, q the ratio of the last two terms, is below 1e-32 of the sum.  The terms
move by recurrences: w_(j+1) = w_j rho2 (m + j) / (j + 1),
f_(j+1) = f_j r (a + b + j) / (a + j), T_j = f_j r (1 - r) / (a + j),
I_r(a + j + 1, b) = I_r(a + j, b) - T_j and the complement stepped by + T_j.
Where a recurrence subtracts (the ratio upwards, the complement downwards) a
fresh anchor is computed directly whenever the value falls below 1e-20 of the
last anchor, so that no more than 20 of the 96 digits cancel.  Anchors:
I_r(a, b) by its continued fraction on the side below (a + 1) / (a + b + 2)
and by I_r(a, b) = 1 - I_(1-r)(b, a) above; weights and densities from
log-gamma values.  The questions are solved by the Illinois method on the
logarithm of the probability, in logit(r) or logit(rho2), to 1e-28 of the
answer; sample sizes by bisection over n on the exact power.
"""

import argparse
import math
import multiprocessing
import os
import sys
import time
from statistics import NormalDist

import gmpy2
from gmpy2 import mpfr

PRECISION = 320            # bits: 96 digits, 50 kept and 46 guard
STOP = mpfr("1e-32")       # bound of the terms left, relative to the sum
ANCHOR_LOSS = mpfr("1e-20")
ROOT_TOL = mpfr("1e-28")
MAX_SPREAD = 1.5e5         # largest sqrt(m rho2) / (1 - rho2) of the weights summed
SMALLEST_NORMAL = mpfr(2.0 ** -1022)
GRID = 2 ** 53


def set_context():
    context = gmpy2.get_context()
    context.precision = PRECISION
    context.emax = gmpy2.get_emax_max()
    context.emin = gmpy2.get_emin_min()


set_context()


# --- inputs ---------------------------------------------------------------

def exact(value):
    """The double nearest to value, as an exact mpfr."""
    return mpfr(float(value))


def grid(value):
    """The double nearest to value on the grid of 2^-53 in [0, 1], so that
    1 - r is a double too."""
    return mpfr(round(float(value) * GRID)) / GRID


def double(v):
    return "%.17g" % float(v)


def number(v):
    """20 significant digits; inf and -inf as such."""
    if gmpy2.is_infinite(v):
        return "inf" if v > 0 else "-inf"
    if v == 0:
        return "0"
    return format(v, ".19e")


def value_column(v):
    """The value itself where a double holds it to full precision, 0 where
    it underflows (its logarithm carries it)."""
    return number(v) if v == 0 or v >= SMALLEST_NORMAL or gmpy2.is_infinite(v) else "0"


# --- the incomplete beta ratio --------------------------------------------

def log_beta(a, b):
    return gmpy2.lngamma(a) + gmpy2.lngamma(b) - gmpy2.lngamma(a + b)


def continued_fraction(a, b, x):
    """The continued fraction of I_x(a, b) without its front factor (modified
    Lentz); fast below (a + 1) / (a + b + 2)."""
    tiny = mpfr("1e-400")
    eps = mpfr(2) ** -(PRECISION - 8)

    def guard(v):
        return tiny if abs(v) < tiny else v

    c = mpfr(1)
    d = 1 / guard(1 - (a + b) * x / (a + 1))
    h = d
    i = 1
    while True:
        step = mpfr(1)
        for num in (i * (b - i) * x / ((a + 2 * i - 1) * (a + 2 * i)),
                    -(a + i) * (a + b + i) * x / ((a + 2 * i) * (a + 2 * i + 1))):
            d = 1 / guard(1 + num * d)
            c = guard(1 + num / c)
            step = d * c
            h *= step
        if abs(step - 1) < eps:
            return h
        i += 1


def beta_ratio(a, b, x, y):
    """(I_x(a, b), 1 - I_x(a, b)) for 0 < x < 1, y = 1 - x, each to full
    relative accuracy."""
    log_front = a * gmpy2.log(x) + b * gmpy2.log(y) - log_beta(a, b)
    if x < (a + 1) / (a + b + 2):
        value = gmpy2.exp(log_front) * continued_fraction(a, b, x) / a
        return value, 1 - value
    complement = gmpy2.exp(log_front) * continued_fraction(b, a, y) / b
    return 1 - complement, complement


# --- the mixtures ---------------------------------------------------------

CDF, SF, PDF = "cdf", "sf", "pdf"


class Mixture:
    """The sums of one distribution at one point: n, k, the point x with
    y = 1 - x, and rho2 with its complement rho2_c = 1 - rho2."""

    def __init__(self, n, k, x, y, rho2, rho2_c):
        self.a = mpfr(k) / 2
        self.b = mpfr(n - k - 1) / 2
        self.m = mpfr(n - 1) / 2
        self.x, self.y, self.rho2, self.rho2_c = x, y, rho2, rho2_c

    def log_weight(self, j):
        if self.rho2 == 0:
            return mpfr(0) if j == 0 else mpfr("-inf")
        return (gmpy2.lngamma(self.m + j) - gmpy2.lngamma(self.m) - gmpy2.lngamma(mpfr(j + 1))
                + j * gmpy2.log(self.rho2) + self.m * gmpy2.log(self.rho2_c))

    def density(self, j):
        a, b, x, y = self.a + j, self.b, self.x, self.y
        return gmpy2.exp((a - 1) * gmpy2.log(x) + (b - 1) * gmpy2.log(y) - log_beta(a, b))

    def anchor(self, kind, j):
        """g_j computed directly."""
        if kind == PDF:
            return self.density(j)
        value, complement = beta_ratio(self.a + j, self.b, self.x, self.y)
        return value if kind == CDF else complement

    def weight_ratio(self, j):
        """w_(j+1) / w_j."""
        return self.rho2 * (self.m + j) / (j + 1)

    def g_ratio(self, kind, j, g, f):
        """g_(j+1) / g_j from g_j and the density f_j."""
        if kind == PDF:
            return self.x * (self.a + self.b + j) / (self.a + j)
        step = f * self.x * self.y / (self.a + j)
        return 1 - step / g if kind == CDF else 1 + step / g

    def log_term_rises(self, kind, j):
        g = self.anchor(kind, j)
        if g == 0:
            return kind == SF
        return self.weight_ratio(j) * self.g_ratio(kind, j, g, self.density(j)) > 1

    def peak(self, kind):
        """The j of the largest term: the first j at which the term stops
        rising, bracketed by doubling from the mode of the weights and then
        found by bisection."""
        if self.rho2 == 0 or not self.log_term_rises(kind, 0):
            return 0
        mode = int(self.rho2 * (self.m - 1) / self.rho2_c)
        lo, hi = 0, mode
        if self.log_term_rises(kind, mode):
            lo, step = mode, max(1, mode)
            hi = mode + step
            while self.log_term_rises(kind, hi):
                lo, step = hi, 2 * step
                hi = lo + step
        # the term rises at lo and no longer at hi
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.log_term_rises(kind, mid):
                lo = mid
            else:
                hi = mid
        return hi

    def walk(self, kind, start, direction, total):
        """Adds the terms beyond `start` in one direction to `total`."""
        j = start
        w = gmpy2.exp(self.log_weight(j))
        f = self.density(j)
        g = self.anchor(kind, j)
        anchor = g
        subtracting = (kind == CDF and direction > 0) or (kind == SF and direction < 0)
        term = w * g
        while True:
            if direction > 0:
                w *= self.weight_ratio(j)
                if kind != PDF:
                    step = f * self.x * self.y / (self.a + j)
                    g = g - step if kind == CDF else g + step
                f *= self.x * (self.a + self.b + j) / (self.a + j)
                if kind == PDF:
                    g = f
                j += 1
            else:
                if j == 0:
                    return total
                j -= 1
                w /= self.weight_ratio(j)
                f /= self.x * (self.a + self.b + j) / (self.a + j)
                if kind == PDF:
                    g = f
                else:
                    step = f * self.x * self.y / (self.a + j)
                    g = g + step if kind == CDF else g - step
            if subtracting and g < anchor * ANCHOR_LOSS:
                g = self.anchor(kind, j)
                anchor = g
            previous, term = term, w * g
            total += term
            if term == 0:
                return total
            ratio = term / previous
            if ratio < 1 and term * ratio / (1 - ratio) < STOP * total:
                return total

    def sum(self, kind):
        j = self.peak(kind)
        total = gmpy2.exp(self.log_weight(j)) * self.anchor(kind, j)
        total = self.walk(kind, j, +1, total)
        return self.walk(kind, j, -1, total)


def edge_values(n, k, x, rho2, rho2_c):
    """cdf, sf and pdf at r = 0 and r = 1."""
    a, b, m = mpfr(k) / 2, mpfr(n - k - 1) / 2, mpfr(n - 1) / 2
    w0 = rho2_c ** m
    if x == 0:
        pdf = mpfr("inf") if a < 1 else (w0 * b if a == 1 else mpfr(0))
        return mpfr(0), mpfr(1), pdf
    # sum_j w_j f_j(1): f_j(1) = a + j where b = 1, and E j = m rho2 / (1 - rho2)
    pdf = mpfr("inf") if b < 1 else (a + m * rho2 / rho2_c if b == 1 else mpfr(0))
    return mpfr(1), mpfr(0), pdf


def distribution(n, k, x, rho2, y=None, rho2_c=None, kinds=(CDF, SF, PDF)):
    """{kind: value} at the point x (y = 1 - x) for rho2 (rho2_c = 1 - rho2)."""
    y = 1 - x if y is None else y
    rho2_c = 1 - rho2 if rho2_c is None else rho2_c
    if x == 0 or y == 0:
        return dict(zip((CDF, SF, PDF), edge_values(n, k, x, rho2, rho2_c)))
    mixture = Mixture(n, k, x, y, rho2, rho2_c)
    return {kind: mixture.sum(kind) for kind in kinds}


def log_of(v):
    return mpfr("-inf") if v == 0 else gmpy2.log(v)


# --- solving for a level --------------------------------------------------

def logistic(s):
    """(1 / (1 + e^-s), 1 / (1 + e^s)): a point and its complement."""
    return 1 / (1 + gmpy2.exp(-s)), 1 / (1 + gmpy2.exp(s))


def solve(g, lo, hi):
    """The root of the monotone g between lo and hi (g(lo), g(hi) of
    opposite signs): bisection while |g| > 1, then the Illinois method."""
    g_lo, g_hi = g(lo), g(hi)
    assert (g_lo < 0) != (g_hi < 0)
    while hi - lo > 1e-6 * (1 + abs(lo) + abs(hi)):
        mid = (lo + hi) / 2
        g_mid = g(mid)
        if (g_mid < 0) == (g_lo < 0):
            lo, g_lo = mid, g_mid
        else:
            hi, g_hi = mid, g_mid
        if abs(g_lo) < 1 and abs(g_hi) < 1:
            break
    side = 0
    x = lo
    for _ in range(300):
        previous = x
        x = (lo * g_hi - hi * g_lo) / (g_hi - g_lo)
        g_x = g(x)
        if g_x == 0 or abs(x - previous) <= ROOT_TOL * (1 + abs(x)):
            return x
        if (g_x < 0) == (g_lo < 0):
            lo, g_lo = x, g_x
            if side < 0:
                g_hi /= 2
            side = -1
        else:
            hi, g_hi = x, g_x
            if side > 0:
                g_lo /= 2
            side = 1
    raise RuntimeError("no convergence")


LOGIT_LO, LOGIT_HI = mpfr(-690), mpfr(42)   # r from 1e-300 to 1 - 6e-19


def point(n, k, rho2, level, kind):
    """(r, 1 - r) at which the cdf (kind CDF) or sf (SF) equals `level`, or
    None where r lies below 1e-300 or 1 - r below 6e-19."""
    target = gmpy2.log(level)
    sign = 1 if kind == CDF else -1

    def g(s):
        x, y = logistic(s)
        return sign * (log_of(distribution(n, k, x, rho2, y, kinds=(kind,))[kind]) - target)

    if g(LOGIT_LO) >= 0 or g(LOGIT_HI) <= 0:
        return None
    return logistic(solve(g, LOGIT_LO, LOGIT_HI))


def feasible(n, rho2_c):
    """Whether the weights at 1 - rho2 = rho2_c spread over few enough terms."""
    return math.sqrt((n - 1) / 2) / float(rho2_c) <= MAX_SPREAD


def rho2_at(n, k, x, y, kind, level):
    """The RHO2 at which P(RSQUARE <= x) (kind CDF) or P(RSQUARE > x) (SF)
    equals `level`; 0 where RHO2 = 0 already meets it; None where the root
    lies too close to 1 (or below 1e-30)."""
    sign = -1 if kind == CDF else 1   # the sf rises with RHO2, the cdf falls

    def g(t):
        rho2, rho2_c = logistic(t)
        value = distribution(n, k, x, rho2, y, rho2_c, kinds=(kind,))[kind]
        return sign * (log_of(value) - gmpy2.log(level))

    at_zero = distribution(n, k, x, mpfr(0), y, mpfr(1), kinds=(kind,))[kind]
    if sign * (log_of(at_zero) - gmpy2.log(level)) >= 0:
        return mpfr(0)
    lo = mpfr(-69)
    if g(lo) >= 0:
        return None
    hi = mpfr(-2)
    while g(hi) <= 0:
        hi += 2
        if not feasible(n, logistic(hi)[1]):
            return None
    return logistic(solve(g, lo, hi))[0]


def power(n, k, rho2, alpha, rho2_null):
    r = point(n, k, rho2_null, alpha, SF)
    if r is None:
        return None
    x, y = r
    return distribution(n, k, x, rho2, y, kinds=(SF,))[SF]


# --- the rows -------------------------------------------------------------

N_VALUES = (3, 4, 5, 7, 10, 20, 50, 100, 300, 1000, 3000, 10 ** 4, 10 ** 5, 10 ** 6, 10 ** 7)
K_VALUES = (1, 2, 3, 5, 10, 30, 100, 300, 1000)
RHO2_VALUES = (0.0, 0.01, 0.3, 0.7, 0.9, 0.99, 0.999)
Z_LOGIT = (-60, -25, -8, -3, 0, 3, 8, 25, 60)
NEAR_EDGES = (1e-300, 1e-100, 1e-40, 3 * 2.0 ** -53, 2.0 ** -30, 1e-6,
              1 - 1e-6, 1 - 2.0 ** -30, 1 - 2.0 ** -53)


def spread(n, rho2):
    m = (n - 1) / 2
    return math.sqrt(m * rho2) / (1 - rho2)


def designs(small):
    """(n, k, rho2) over the domain: every k for n <= 10, else k = 1, 5 and
    the largest k up to n / 2; the weights' spread within MAX_SPREAD."""
    chosen = []
    for n in N_VALUES:
        if small and n > 1000:
            continue
        ks = [k for k in K_VALUES if k + 2 <= n and (n <= 10 or 2 * k <= n)]
        if n > 10:
            ks = sorted({1, 5, ks[-1]})
        for k in ks:
            for rho2 in RHO2_VALUES:
                if spread(n, rho2) <= MAX_SPREAD and (n <= 10 ** 5 or rho2 <= 0.9):
                    chosen.append((n, k, rho2))
    return chosen


def approximate_moments(n, k, rho2):
    """Mean and standard deviation of RSQUARE, roughly (large-sample forms
    with the beta's at rho2 = 0)."""
    a, b = k / 2, (n - k - 1) / 2
    mean = rho2 + (1 - rho2) * a / (a + b)
    var0 = a * b / ((a + b) ** 2 * (a + b + 1))
    var = var0 * (1 - rho2) ** 2 + 4 * rho2 * (1 - rho2) ** 2 / (n - 1)
    return min(max(mean, 1e-12), 1 - 1e-12), math.sqrt(var)


def exact_points(n, k, rho2):
    """r over the distribution, in the logit of r about its mean, and points
    at and near 0 and 1."""
    mean, sd = approximate_moments(n, k, rho2)
    centre = math.log(mean / (1 - mean))
    width = sd / (mean * (1 - mean))
    points = set()
    for z in Z_LOGIT:
        s = centre + z * width
        if -36 < s < 36:
            points.add(grid(1 / (1 + math.exp(-s))))
    for r in NEAR_EDGES:
        points.add(grid(r) if 2.0 ** -53 <= r else exact(r))
    points.discard(mpfr(0))
    points.discard(mpfr(1))
    return sorted(points)


def exact_rows(small):
    rows = []
    for n, k, rho2 in designs(small):
        for r in exact_points(n, k, rho2):
            rows.append((n, k, r, exact(rho2)))
        if n <= 100:   # at the ends themselves
            rows += [(n, k, mpfr(0), exact(rho2)), (n, k, mpfr(1), exact(rho2))]
    return rows


def exact_row(row):
    n, k, r, rho2 = row
    v = distribution(n, k, r, rho2)
    cdf, sf, pdf = v[CDF], v[SF], v[PDF]
    assert abs(cdf + sf - 1) < mpfr("1e-30"), row
    # the logarithm of a probability near 1 from its complement
    log_cdf = gmpy2.log1p(-sf) if cdf > 0.5 else log_of(cdf)
    log_sf = gmpy2.log1p(-cdf) if sf > 0.5 else log_of(sf)
    return [str(n), str(k), double(r), double(rho2), value_column(cdf), value_column(sf),
            value_column(pdf), number(log_cdf), number(log_sf), number(log_of(pdf))]


LEVELS = (1e-300, 1e-100, 1e-20, 1e-5, 0.05, 0.5, 0.95)
POINT_DESIGNS = [(n, k, rho2) for n, k in ((3, 1), (5, 2), (10, 1), (10, 3), (30, 5), (100, 2),
                                           (100, 30), (1000, 5), (1000, 300), (10 ** 4, 10),
                                           (10 ** 5, 3), (10 ** 5, 1000), (10 ** 6, 5))
                 for rho2 in (0.0, 0.05, 0.3, 0.9, 0.99)
                 if spread(n, rho2) <= 2e3]


def points_rows(small):
    return [(n, k, exact(rho2), exact(p), kind) for n, k, rho2 in POINT_DESIGNS
            if not small or n <= 1000 for p in LEVELS for kind in (CDF, SF)]


def points_row(row):
    n, k, rho2, p, kind = row
    r = point(n, k, rho2, p, kind)
    if r is None:
        return None
    return [str(n), str(k), double(rho2), "quantile" if kind == CDF else "isf", double(p),
            number(r[0])]


RSQ_VALUES = (1e-6, 0.001, 0.02, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99, 0.999)
INTERVAL_DESIGNS = ((5, 1), (10, 2), (20, 3), (50, 5), (100, 10), (300, 2), (1000, 20),
                    (10 ** 4, 5), (10 ** 5, 50), (10 ** 6, 3))


def interval_rows(small):
    return [(n, k, exact(rsq), exact(conf)) for n, k in INTERVAL_DESIGNS
            if not small or n <= 1000 for rsq in RSQ_VALUES for conf in (0.8, 0.95, 0.999)]


def interval_row(row):
    n, k, rsq, conf = row
    x, y = rsq, 1 - rsq
    alpha = 1 - conf
    ends = (rho2_at(n, k, x, y, SF, alpha / 2), rho2_at(n, k, x, y, CDF, alpha / 2),
            rho2_at(n, k, x, y, SF, alpha))
    if any(e is None for e in ends):
        return None
    return [str(n), str(k), double(rsq), double(conf)] + [number(e) for e in ends]


POWER_CASES = [(k, rho2, rho2_null) for k in (1, 3, 10, 50)
               for rho2, rho2_null in ((0.01, 0.0), (0.05, 0.0), (0.13, 0.0), (0.3, 0.0),
                                       (0.6, 0.0), (0.3, 0.1), (0.55, 0.5), (0.9, 0.8),
                                       (0.2, 0.19))]


def power_rows(small):
    rows = []
    for k, rho2, rho2_null in POWER_CASES:
        for n in (k + 2, 2 * k + 20, 100, 1000, 10 ** 4, 10 ** 5):
            if n < k + 2 or (small and n > 1000) or spread(n, rho2) > 2e3:
                continue
            for alpha in (0.05, 1e-10):
                rows.append((n, k, exact(rho2), exact(alpha), exact(rho2_null)))
    return sorted(set(rows))


def power_row(row):
    n, k, rho2, alpha, rho2_null = row
    p = power(n, k, rho2, alpha, rho2_null)
    if p is None:
        return None
    return [str(n), str(k), double(rho2), double(alpha), double(rho2_null), number(p)]


SAMPLE_CASES = [(k, rho2, rho2_null) for k in (1, 2, 5, 20, 100)
                for rho2, rho2_null in ((0.02, 0.0), (0.1, 0.0), (0.3, 0.0), (0.7, 0.0),
                                        (0.3, 0.2), (0.6, 0.5), (0.002, 0.0))] + \
               [(k, rho2, rho2_null) for k in (1, 10)
                for rho2, rho2_null in ((1e-4, 0.0), (2e-5, 0.0), (0.51, 0.5), (0.105, 0.1),
                                        (0.902, 0.9))]


def sample_rows(small):
    rows = []
    for k, rho2, rho2_null in SAMPLE_CASES:
        for alpha in (0.05, 0.01):
            for target in (0.8, 0.95):
                rows.append((k, exact(rho2), exact(alpha), exact(target), exact(rho2_null)))
    return rows


def approximate_n(k, rho2, alpha, target, rho2_null):
    """A first guess by Fisher's z of the multiple correlation."""
    z = NormalDist().inv_cdf
    effect = math.atanh(math.sqrt(rho2)) - math.atanh(math.sqrt(rho2_null))
    n = ((z(1 - alpha) + z(target)) / effect) ** 2 + k + 2
    return max(k + 2, int(n))


def sample_row(row):
    k, rho2, alpha, target, rho2_null = row
    guess = approximate_n(k, float(rho2), float(alpha), float(target), float(rho2_null))
    if guess > 1.5e6:
        return None
    cache = {}

    def power_at(n):
        if n not in cache:
            cache[n] = power(n, k, rho2, alpha, rho2_null)
        return cache[n]

    lo, hi = max(k + 1, guess // 2), max(k + 2, guess)
    while power_at(hi) < target:          # power rises with n
        lo, hi = hi, 2 * hi
    while lo > k + 1 and power_at(lo) >= target:
        hi, lo = lo, max(k + 1, lo // 2)
    # the power falls short at lo (or lo = k + 1) and reaches the target at hi
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if power_at(mid) >= target:
            hi = mid
        else:
            lo = mid
    if hi == k + 2:
        return None
    return [str(k), double(rho2), double(alpha), double(target), double(rho2_null), str(hi),
            number(power_at(hi)), number(power_at(hi - 1))]


TABLES = {
    "exact": ("rsquare_exact.tsv",
              "n\tk\tr\trho2\tcdf\tsf\tpdf\tlog_cdf\tlog_sf\tlog_pdf", exact_rows, exact_row),
    "points": ("rsquare_points.tsv", "n\tk\trho2\tfunction\tprobability\tpoint",
               points_rows, points_row),
    "interval": ("rho2_interval.tsv", "n\tk\trsq\tconf\tlower\tupper\tbound",
                 interval_rows, interval_row),
    "power": ("power.tsv", "n\tk\trho2\talpha\trho2_null\tpower", power_rows, power_row),
    "sample": ("sample_size.tsv",
               "k\trho2\talpha\ttarget\trho2_null\tn\tpower_n\tpower_n_minus_1",
               sample_rows, sample_row),
}


def run_row(task):
    index, name, row = task
    set_context()
    return index, TABLES[name][3](row)


def write_table(name, jobs, small):
    filename, header, make_rows, _ = TABLES[name]
    rows = make_rows(small)
    start = time.time()
    results = [None] * len(rows)
    with multiprocessing.Pool(jobs) as pool:
        # the costliest rows (largest n) first, so that the workers end together
        order = sorted(range(len(rows)), key=lambda i: -rows[i][0] if name != "sample" else 0)
        for index, fields in pool.imap_unordered(run_row, [(i, name, rows[i]) for i in order]):
            results[index] = fields
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), filename), "w") as out:
        out.write(header + "\n")
        for fields in results:
            if fields is not None:
                out.write("\t".join(fields) + "\n")
    kept = sum(f is not None for f in results)
    print("%s: %d rows of %d in %.0f s" % (filename, kept, len(rows), time.time() - start),
          flush=True)


# --- cross-checks ---------------------------------------------------------

def check():
    import mpmath as mp
    mp.mp.dps = 70   # 1 - r is formed in mpmath: 50 digits would keep too few of a tiny r

    def to_mp(v):
        return mp.mpf(str(v)) if not isinstance(v, float) else mp.mpf(v)

    def relative(u, v):
        return abs(to_mp(u) - v) / abs(v)

    worst_beta = worst_sum = worst_density = mp.mpf(0)
    for n, k, r, rho2 in exact_rows(small=True):
        if r == 0 or r == 1 or n > 100:
            continue
        v = distribution(n, k, r, rho2)
        worst_sum = max(worst_sum, abs(to_mp(v[CDF] + v[SF] - 1)))
        a, b, m = mp.mpf(k) / 2, mp.mpf(n - k - 1) / 2, mp.mpf(n - 1) / 2
        x, rho = to_mp(r), to_mp(rho2)
        if rho2 == 0:
            worst_beta = max(worst_beta, relative(v[CDF], mp.betainc(a, b, 0, x, regularized=True)),
                             relative(v[SF], mp.betainc(b, a, 0, 1 - x, regularized=True)))
        if n <= 20 and v[PDF] > 0:
            closed = ((1 - rho) ** m * x ** (a - 1) * (1 - x) ** (b - 1) / mp.beta(a, b)
                      * mp.hyp2f1(m, m, a, rho * x))
            worst_density = max(worst_density, relative(v[PDF], closed))
    print("rho2 = 0 against mpmath's betainc (n <= 100):", mp.nstr(worst_beta, 3), flush=True)
    print("cdf + sf - 1 (n <= 100):", mp.nstr(worst_sum, 3), flush=True)
    print("pdf against the 2F1 closed form (n <= 20):", mp.nstr(worst_density, 3), flush=True)

    # The stepped ratios against ratios computed afresh, 3000 steps on, where
    # I_r(a + j, b) falls from 1 to about 1/2.
    mixture = Mixture(2001, 1, grid(0.75), 1 - grid(0.75), exact(0.5), 1 - exact(0.5))
    g = mixture.anchor(CDF, 0)
    f = mixture.density(0)
    for j in range(3000):
        g -= f * mixture.x * mixture.y / (mixture.a + j)
        f *= mixture.x * (mixture.a + mixture.b + j) / (mixture.a + j)
    print("ratio after 3000 steps against a fresh one:",
          mp.nstr(relative(g, to_mp(mixture.anchor(CDF, 3000))), 3), flush=True)

    # Integral over the noncentrality: W ~ chi-square(n - 1), lambda = theta W,
    # R^2 given W noncentral beta (mpmath's betainc in a Poisson mixture).
    mp.mp.dps = 30
    for n, k, r, rho2 in ((12, 2, 0.4, 0.3), (30, 5, 0.25, 0.2), (8, 1, 0.9, 0.6)):
        x, rho = mp.mpf(r), mp.mpf(rho2)
        a, b, m = mp.mpf(k) / 2, mp.mpf(n - k - 1) / 2, mp.mpf(n - 1) / 2
        theta = rho / (1 - rho)

        def noncentral_beta(lam):
            c = lam / 2
            return mp.nsum(lambda i: mp.exp(-c) * c ** i / mp.factorial(i)
                           * mp.betainc(a + i, b, 0, x, regularized=True), [0, mp.inf])

        density = lambda w: w ** (m - 1) * mp.exp(-w / 2) / (2 ** m * mp.gamma(m))
        end = 2 * m + 60 * mp.sqrt(m) + 150
        integral = mp.quad(lambda w: density(w) * noncentral_beta(theta * w), [0, 2 * m, end])
        series = distribution(n, k, exact(r), exact(rho2), kinds=(CDF,))[CDF]
        print("cdf", n, k, r, rho2, "against the integral over the noncentrality:",
              mp.nstr(relative(series, integral), 3), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--tables", default=",".join(TABLES))
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--small", action="store_true")
    options = parser.parse_args()
    if options.check:
        check()
        return
    for name in options.tables.split(","):
        write_table(name, options.jobs, options.small)


if __name__ == "__main__":
    sys.exit(main())
