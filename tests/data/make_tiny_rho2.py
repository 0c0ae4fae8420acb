#!/usr/bin/python3
"""The distribution of RSQUARE at a population value near 0, with many predictors.

Run by hand from this folder to refresh the table (never by the build):

    /usr/bin/python3 make_tiny_rho2.py          # writes tiny_rho2.tsv
    /usr/bin/python3 make_tiny_rho2.py --check  # cross-check only

Needs mpmath (Debian: python3-mpmath); --check also scipy (python3-scipy).
N = 35 cases, NVAR = 21 variables (20 predictors), RHO2 = 3e-9 and 1e-8:
there the two cumulant products of the fast approximation agree to their last
bits.  With a = (NVAR - 1) / 2, b = (N - NVAR) / 2, m = a + b,

    P(RSQUARE <= r) = sum_j w_j I_r(a + j, b),  w_j = (m)_j / j! rho2^j (1 - rho2)^m,

summed in 50-digit arithmetic until w_j < 1e-45 (a few terms at this RHO2),
and the density the same mixture of beta densities.  Rows, by question:

  cdf       argument RSQ; value P(RSQUARE <= RSQ); density at RSQ
  quantile  argument the probability p; value the r with P(RSQUARE <= r) = p
            (bisection to 1e-40); density at r
  power     argument ALPHA; value P(RSQUARE > r_c) with the central
            I_{r_c}(a, b) = 1 - ALPHA; density at r_c

Inputs are doubles printed with 17 significant digits, values and densities
to 20.  --check compares the values with the central beta law (RHO2 = 0) of
scipy: within 1e-6, since the mixture's weights beyond j = 0 total about
m RHO2 = 1.7e-7.
"""

import sys

import mpmath as mp

mp.mp.dps = 50
STOP = mp.mpf(10) ** -45

N, NVAR = 35, 21
RHO2S = (3e-9, 1e-8)
RSQS = (0.2, 0.45, 0.6, 0.75, 0.9)
PROBABILITIES = (0.001, 0.05, 0.5, 0.95, 0.999)
ALPHAS = (0.05, 0.01, 0.001)


def weights(rho2):
    a = mp.mpf(NVAR - 1) / 2
    m = mp.mpf(N - 1) / 2
    x = mp.mpf(rho2)
    w = (1 - x) ** m
    j = 0
    while True:
        yield j, w
        w *= (m + j) / (j + 1) * x
        j += 1
        if w < STOP:
            return


def shapes():
    return mp.mpf(NVAR - 1) / 2, mp.mpf(N - NVAR) / 2


def cdf(r, rho2):
    a, b = shapes()
    return mp.fsum(w * mp.betainc(a + j, b, 0, r, regularized=True) for j, w in weights(rho2))


def pdf(r, rho2):
    a, b = shapes()
    return mp.fsum(w * r ** (a + j - 1) * (1 - r) ** (b - 1) / mp.beta(a + j, b)
                   for j, w in weights(rho2))


def solve(f, target):
    """The r in (0, 1) with f(r) = target, f rising."""
    lo, hi = mp.mpf(0), mp.mpf(1)
    while hi - lo > mp.mpf(10) ** -40:
        mid = (lo + hi) / 2
        if f(mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def rows():
    for rho2 in RHO2S:
        for rsq in RSQS:
            r = mp.mpf(rsq)
            yield rho2, "cdf", rsq, cdf(r, rho2), pdf(r, rho2)
        for p in PROBABILITIES:
            r = solve(lambda x: cdf(x, rho2), mp.mpf(p))
            yield rho2, "quantile", p, r, pdf(r, rho2)
        for alpha in ALPHAS:
            r_c = solve(lambda x: cdf(x, 0), 1 - mp.mpf(alpha))
            yield rho2, "power", alpha, 1 - cdf(r_c, rho2), pdf(r_c, rho2)


def check():
    from scipy.stats import beta
    a, b = (NVAR - 1) / 2, (N - NVAR) / 2
    worst = 0.0
    for rho2, question, argument, value, _ in rows():
        central = {"cdf": lambda: beta.cdf(argument, a, b),
                   "quantile": lambda: beta.ppf(argument, a, b),
                   "power": lambda: argument}[question]()
        worst = max(worst, abs(float(value) - central))
    print(f"largest distance from the central law: {worst:.3g}")
    return worst < 1e-6


def main():
    if "--check" in sys.argv:
        sys.exit(0 if check() else 1)
    with open("tiny_rho2.tsv", "w") as out:
        out.write("N\tNVAR\tRHO2\tquestion\targument\tvalue\tdensity\n")
        for rho2, question, argument, value, density in rows():
            out.write(f"{N}\t{NVAR}\t{rho2:.17g}\t{question}\t{argument:.17g}\t"
                      f"{mp.nstr(value, 20)}\t{mp.nstr(density, 20)}\n")


if __name__ == "__main__":
    main()
