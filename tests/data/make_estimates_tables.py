#!/usr/bin/python3
"""Reference values for the estimates of RHO2 and the fixed-predictor model.

Run by hand from this folder to refresh the table (never by the build):

    /usr/bin/python3 make_estimates_tables.py      # writes estimates.tsv

Needs mpmath (Debian: python3-mpmath).  All in 50-digit arithmetic, printed
to 20 significant digits; inputs are short decimals (the tests read them as
doubles, whose distance from the decimal moves a value by far less than
the tests' tolerances).  With n cases, k predictors, a = k/2,
b = (n - k - 1)/2, m = (n - 1)/2, the density of RSQUARE is

    f(r; rho2) = sum_j w_j g(r; a + j, b),  w_j = (m)_j / j! rho2^j (1 - rho2)^m,

g the beta density, summed until w_j < 1e-60 past the weights' peak.
Every root is found by the Illinois method to 1e-40.  Rows, by question
(columns question, n, k, x, y, value):

  olkin_pratt  x = rsq: 1 - (n - 3)/(n - k - 1) (1 - rsq) hyp2f1(1, 1, (n - k + 1)/2, 1 - rsq)
  median_unb   x = rsq: the rho2 with P(RSQUARE <= rsq; rho2) = 1/2
  max_lik      x = rsq: the root in rho2 of sum_j w_j'(rho2) g(rsq; a + j, b), the
               derivative of the density in rho2 taken term by term
  mode         x = rho2: the root in r of sum_j w_j g'(r; a + j, b)
  median       x = rho2: the r with P(RSQUARE <= r; rho2) = 1/2
  power_fixed  x = rho2, y = alpha: sum_j e^-mu mu^j / j! (1 - I_c(a + j, b)),
               mu = n rho2 / (1 - rho2) / 2, I_c(a, b) = 1 - alpha
  size_fixed   x = rho2, y = alpha, value the smallest n with power_fixed >= 0.8
  lower_fixed, upper_fixed  x = rsq, y = conf: the rho2 = lambda / (lambda + n) at
               which the noncentral beta's upper tail at rsq is (1 - conf)/2, and its
               lower tail is (1 - conf)/2
"""
import mpmath as mp

mp.mp.dps = 50


def root(f, lo, hi):
    """The root of f in [lo, hi] (a change of sign), by the Illinois method to 1e-40."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    flo, fhi = f(lo), f(hi)
    assert flo * fhi < 0, (lo, hi, flo, fhi)
    side = 0
    while abs(hi - lo) > mp.mpf(10) ** -40 * max(1, abs(hi)):
        x = hi - fhi * (hi - lo) / (fhi - flo)
        fx = f(x)
        if fx == 0:
            return x
        if fx * fhi < 0:
            lo, flo = hi, fhi
            side = 0
        else:
            flo = flo / 2 if side == 1 else flo
            side = 1
        hi, fhi = x, fx
    return hi


def weights(m, rho2):
    """The nonnegligible w_j of the mixture, from j = 0."""
    out, j = [], 0
    w = (1 - rho2) ** m
    while True:
        out.append(w)
        if rho2 == 0:
            return out
        w = w * (m + j) / (j + 1) * rho2
        j += 1
        if j > m * rho2 / (1 - rho2) + 10 and w < mp.mpf(10) ** -60:
            return out


def shapes(n, k):
    return mp.mpf(k) / 2, mp.mpf(n - k - 1) / 2, mp.mpf(n - 1) / 2


def beta_pdf(r, a, b):
    return r ** (a - 1) * (1 - r) ** (b - 1) / mp.beta(a, b)


def cdf(r, n, k, rho2):
    a, b, m = shapes(n, k)
    return mp.fsum(w * mp.betainc(a + j, b, 0, r, regularized=True)
                   for j, w in enumerate(weights(m, rho2)))


def olkin_pratt(rsq, n, k):
    c = mp.mpf(n - k + 1) / 2
    return 1 - mp.mpf(n - 3) / (n - k - 1) * (1 - rsq) * mp.hyp2f1(1, 1, c, 1 - rsq)


def median_unbiased(rsq, n, k):
    return root(lambda p: cdf(rsq, n, k, p) - mp.mpf(1) / 2, '0.001', '0.95')


def score_rho2(rsq, n, k, rho2):
    a, b, m = shapes(n, k)
    return mp.fsum(w * (j / rho2 - m / (1 - rho2)) * beta_pdf(rsq, a + j, b)
                   for j, w in enumerate(weights(m, rho2)))


def maximum_likelihood(rsq, n, k):
    return root(lambda p: score_rho2(rsq, n, k, p), '0.001', '0.95')


def score_r(r, n, k, rho2):
    a, b, m = shapes(n, k)
    return mp.fsum(w * beta_pdf(r, a + j, b) * ((a + j - 1) / r - (b - 1) / (1 - r))
                   for j, w in enumerate(weights(m, rho2)))


def mode(rho2, n, k):
    return root(lambda r: score_r(r, n, k, rho2), '0.001', '0.95')


def median(rho2, n, k):
    return root(lambda r: cdf(r, n, k, rho2) - mp.mpf(1) / 2, '0.001', '0.999')


def noncentral_tails(x, a, b, lam):
    """P(X <= x) and P(X > x) of the noncentral beta, each summed on its own."""
    mu = lam / 2
    lower, upper, j = mp.mpf(0), mp.mpf(0), 0
    while True:
        p = mp.exp(-mu + j * mp.log(mu) - mp.loggamma(j + 1)) if mu > 0 else mp.mpf(j == 0)
        lower += p * mp.betainc(a + j, b, 0, x, regularized=True)
        upper += p * mp.betainc(a + j, b, x, 1, regularized=True)
        j += 1
        if j > mu + 10 and p < mp.mpf(10) ** -60 or mu == 0:
            return lower, upper


def power_fixed(n, k, rho2, alpha):
    a, b, _ = shapes(n, k)
    crit = root(lambda x: mp.betainc(a, b, x, 1, regularized=True) - alpha, '1e-9', 1 - mp.mpf('1e-9'))
    return noncentral_tails(crit, a, b, n * rho2 / (1 - rho2))[1]


def size_fixed(k, rho2, alpha, target):
    n = k + 2
    while power_fixed(n, k, rho2, alpha) < target:
        n += 1
    return n


def fixed_end(rsq, n, k, level, upper_tail):
    a, b, _ = shapes(n, k)

    def g(rho2):
        lower, upper = noncentral_tails(rsq, a, b, n * rho2 / (1 - rho2))
        return (upper if upper_tail else lower) - level
    return root(g, '0.001', '0.9')


def main():
    rows = []
    for rsq, n, k in [('0.25', 100, 4), ('0.5', 10, 3), ('0.9', 20, 1), ('0.1', 30, 5),
                      ('0.001', 12, 1), ('1e-9', 15, 2), ('0.03', 1000, 3), ('0.999', 50, 10),
                      ('0.02', 9, 3), ('1e-6', 8, 2), ('0.3', 200000, 7), ('0.6', 6, 4)]:
        rows.append(('olkin_pratt', n, k, rsq, '', olkin_pratt(mp.mpf(rsq), n, k)))
    for rsq, n, k in [('0.25', 100, 4), ('0.5', 20, 3), ('0.4', 40, 1)]:
        rows.append(('median_unb', n, k, rsq, '', median_unbiased(mp.mpf(rsq), n, k)))
        rows.append(('max_lik', n, k, rsq, '', maximum_likelihood(mp.mpf(rsq), n, k)))
    for rho2, n, k in [('0.2', 40, 3), ('0', 30, 4), ('0.5', 25, 6)]:
        rows.append(('mode', n, k, rho2, '', mode(mp.mpf(rho2), n, k)))
        rows.append(('median', n, k, rho2, '', median(mp.mpf(rho2), n, k)))
    for rho2, n, k, alpha in [('0.15', 80, 3, '0.05'), ('0.02', 300, 2, '0.01'),
                              ('0.5', 12, 4, '0.05'), ('0.1', 60, 8, '0.1')]:
        rows.append(('power_fixed', n, k, rho2, alpha,
                     power_fixed(n, k, mp.mpf(rho2), mp.mpf(alpha))))
    for rho2, k, alpha in [('0.13', 5, '0.05'), ('0.05', 2, '0.05')]:
        rows.append(('size_fixed', 0, k, rho2, alpha,
                     size_fixed(k, mp.mpf(rho2), mp.mpf(alpha), mp.mpf('0.8'))))
    for rsq, n, k, conf in [('0.25', 100, 4, '0.95'), ('0.6', 30, 3, '0.9')]:
        level = (1 - mp.mpf(conf)) / 2
        rows.append(('lower_fixed', n, k, rsq, conf, fixed_end(mp.mpf(rsq), n, k, level, True)))
        rows.append(('upper_fixed', n, k, rsq, conf, fixed_end(mp.mpf(rsq), n, k, level, False)))
    with open('estimates.tsv', 'w') as out:
        out.write('question\tn\tk\tx\ty\tvalue\n')
        for q, n, k, x, y, v in rows:
            out.write(f'{q}\t{n}\t{k}\t{x}\t{y}\t{mp.nstr(v, 20)}\n')


if __name__ == '__main__':
    main()
