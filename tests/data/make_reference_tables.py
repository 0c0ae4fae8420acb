#!/usr/bin/python3
"""Reference tables of the tests: true values in 50-digit arithmetic.

Run by hand from this folder to refresh the tables (never by the build):

    /usr/bin/python3 make_reference_tables.py          # writes the four tables
    /usr/bin/python3 make_reference_tables.py --check  # cross-checks only

Needs mpmath (Debian: python3-mpmath).  Every input is a double, printed with
17 significant digits, and the values belong to that double exactly, so the
tests read the very same inputs.  Every table holds the value and its
complement (1 - value), both to 20 significant digits, each computed so that
it keeps its relative accuracy in its own tail.

  incomplete_beta.tsv   I_x(a, b)
  noncentral_beta.tsv   sum_j e^-c c^j / j! I_x(a + j, b),  c = lambda / 2
  rsquare_cdf.tsv       P(RSQUARE <= RSQ) for N cases, NVAR variables
                        (criterion included) and population value RHO2:
                        sum_j (m)_j / j! rho2^j (1 - rho2)^m I_x(a + j, b),
                        a = (NVAR - 1) / 2, b = (N - NVAR) / 2, m = a + b
  rsquare_fast.tsv      the exact value of the three-cumulant noncentral-F
                        approximation of the same: the noncentral beta at
                        RSQ / (RSQ + g (1 - RSQ)) with shapes nu / 2, q / 2 and
                        noncentrality lambda, where g, nu and lambda solve
                        g^r (nu + r lambda) = phi_r, phi_r = (u^r - 1) n + p,
                        u = 1 / (1 - rho2), n = N - 1, p = NVAR - 1, q = n - p.

Method.  I_x(a, b) by its continued fraction on the side below
(a + 1) / (a + b + 2) and by I_x(a, b) = 1 - I_{1-x}(b, a) above, the front
factor x^a (1 - x)^b / B(a, b) formed in logarithms with 20 guard digits (its
exponent is of the size (a + b) log(a + b)).  The mixtures step the ratio in
its first shape with I_x(a + j + 1, b) = I_x(a + j, b) - T_j (and the
complement upward by + T_j), T_j = x^(a+j) (1 - x)^b / ((a + j) B(a + j, b)),
and stop past the peak of the weights once the remaining weights are below
1e-45.  Every row is written only if value + complement = 1 to 1e-40.
--check compares the continued fraction with the power series of I_x(a, b)
(where it converges) and mpmath's own betainc (small shapes), the stepped
ratios with ratios computed afresh, and the distribution of RSQUARE
with its closed form at rho2 = 0 and with the integral over the noncentrality
of the noncentral beta (R^2 given the predictors is noncentral beta with
noncentrality rho2 / (1 - rho2) times a chi-square variate with N - 1 degrees
of freedom).
"""

import sys

import mpmath as mp

DIGITS = 50
GUARD = 20
mp.mp.dps = DIGITS
STOP = mp.mpf(10) ** -45


def exact(value):
    """The double nearest to value, as an exact mpf."""
    return mp.mpf(float(value))


def grid(value):
    """The double nearest to value on the grid of 2^-53 in (0, 1), so that
    1 - x is a double too."""
    scaled = round(float(value) * 2.0 ** 53)
    return mp.mpf(scaled) / mp.mpf(2) ** 53


def continued_fraction(a, b, x):
    """The continued fraction of I_x(a, b) without its front factor (modified
    Lentz); fast below (a + 1) / (a + b + 2)."""
    tiny = mp.mpf(10) ** -300
    eps = mp.mpf(10) ** -(mp.mp.dps + 2)

    def guard(v):
        return tiny if abs(v) < tiny else v

    c = mp.mpf(1)
    d = 1 / guard(1 - (a + b) * x / (a + 1))
    h = d
    m = 1
    while True:
        for num in (m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                    -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))):
            d = 1 / guard(1 + num * d)
            c = guard(1 + num / c)
            step = d * c
            h *= step
        if abs(step - 1) < eps:
            return h
        m += 1


def front(a, b, x):
    """x^a (1 - x)^b / B(a, b)."""
    with mp.extradps(GUARD):
        log_beta = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)
        return mp.exp(a * mp.log(x) + b * mp.log1p(-x) - log_beta)


def beta_ratio(a, b, x):
    """(I_x(a, b), 1 - I_x(a, b)), each to full relative accuracy."""
    if x == 0:
        return mp.mpf(0), mp.mpf(1)
    if x == 1:
        return mp.mpf(1), mp.mpf(0)
    with mp.extradps(GUARD):
        if x < (a + 1) / (a + b + 2):
            value = front(a, b, x) * continued_fraction(a, b, x) / a
            return value, 1 - value
        complement = front(a, b, x) * continued_fraction(b, a, 1 - x) / b
        return 1 - complement, complement


def beta_mixture(a, b, x, weights):
    """sum_j w_j I_x(a + j, b) and its complement, for weights that are a
    probability distribution: `weights` yields (j, w_j, last) with last true
    once the weights left are negligible."""
    with mp.extradps(GUARD):
        value, complement = beta_ratio(a, b, x)
        step = front(a, b, x) / a if 0 < x < 1 else mp.mpf(0)   # T_0
        total = mp.mpf(0)
        total_complement = mp.mpf(0)
        for j, w, last in weights:
            total += w * value
            total_complement += w * complement
            value -= step
            complement += step
            step *= x * (a + b + j) / (a + j + 1)
            if last:
                break
        return +total, +total_complement


def poisson_weights(c):
    w = mp.exp(-c)
    j = 0
    while True:
        yield j, w, j > c and w < STOP
        w *= c / (j + 1)
        j += 1


def negative_binomial_weights(m, rho2):
    w = (1 - rho2) ** m
    j = 0
    while True:
        ratio = (m + j) / (j + 1) * rho2
        yield j, w, ratio < 1 and w / (1 - rho2) < STOP
        w *= ratio
        j += 1


def noncentral_beta(a, b, lam, x):
    return beta_mixture(a, b, x, poisson_weights(lam / 2))


def rsquare_cdf(n_cases, nvar, rsq, rho2):
    a = mp.mpf(nvar - 1) / 2
    b = mp.mpf(n_cases - nvar) / 2
    return beta_mixture(a, b, rsq, negative_binomial_weights(a + b, rho2))


def fast_parameters(n_cases, nvar, rho2):
    """Scale g, degrees of freedom nu and noncentrality lambda of the
    three-cumulant approximation, exactly."""
    with mp.extradps(GUARD):
        n = mp.mpf(n_cases - 1)
        p = mp.mpf(nvar - 1)
        q = n - p
        u = 1 / (1 - rho2)
        phi1, phi2, phi3 = ((u ** r - 1) * n + p for r in (1, 2, 3))
        t = mp.sqrt(n * q) * (u - 1) * mp.sqrt(u)
        g = (phi2 - mp.sqrt(phi2 * phi2 - phi1 * phi3)) / phi1
        return g, (phi2 - 2 * t) / (g * g), t / (g * g), q


def rsquare_fast(n_cases, nvar, rsq, rho2):
    g, nu, lam, q = fast_parameters(n_cases, nvar, rho2)
    if rsq == 1:
        return mp.mpf(1), mp.mpf(0)
    x = rsq / (rsq + g * (1 - rsq))
    return noncentral_beta(nu / 2, q / 2, lam, x)


# --- the rows -------------------------------------------------------------

# Points about the bulk of a distribution with mean mu and standard deviation
# sd: from far in the lower tail (values near 1e-10 for near-normal shapes)
# to far in the upper tail.
Z_POINTS = (-6.4, -4.8, -3.0, -1.0, 0.0, 1.2, 3.0, 4.8, 6.4)


def spread(mu, sd, low=0.0, high=1.0):
    points = []
    for z in Z_POINTS:
        v = mu + z * sd
        if low < v < high:
            points.append(v)
    return points


# Cases of the tests' worked examples, at the doubles nearest their decimals
# (for the incomplete beta ratio on the grid of 2^-53).
WORKED_BETA = ((0.1, 0.5, 0.5), (0.3, 1.5, 13), (0.2, 50, 60), (0.5, 2, 3), (0.9, 10, 0.5),
               (0.01, 0.5, 200), (0.99, 300, 2), (0.7, 1000.5, 400), (0.27, 2, 22.5),
               (0.6, 3, 20))
WORKED_NONCENTRAL_BETA = ((0.6, 3, 20, 40), (0.95, 3, 20, 600), (0.3, 1, 5, 2),
                          (0.8, 2.5, 10, 100), (0.5, 5, 5, 0.5), (0.2, 1.5, 30, 10))
WORKED_RSQUARE = ((30, 4, 0.2, 0.0), (50, 5, 0.3, 0.2), (20, 3, 0.5, 0.4), (1000, 3, 0.5, 0.5),
                  (40, 4, 0.1, 0.3), (40, 4, 0.5, 0.3), (40, 4, 0.9, 0.3), (40, 4, 0.4, 0.1),
                  (40, 4, 0.4, 0.5), (10, 2, 0.7, 0.6), (100, 8, 0.05, 0.0),
                  (200, 6, 0.35, 0.3), (15, 10, 0.8, 0.5), (500, 2, 0.81, 0.8),
                  (60, 3, 0.02, 0.05), (5000, 4, 0.52, 0.5), (300, 12, 0.6, 0.55),
                  (25, 6, 0.95, 0.9))


def beta_rows():
    small = (0.5, 1.0, 2.5, 7.0, 20.5, 100.0)
    large = (1000.5, 1e4, 1e5, 1e6)
    pairs = [(a, b) for a in small for b in small]
    pairs += [(a, b) for a in large for b in large]
    pairs += [(a, b) for a in (0.5, 2.5, 30.0) for b in large]
    pairs += [(b, a) for a in (0.5, 2.5, 30.0) for b in large]
    rows = []
    for a, b in pairs:
        mu = a / (a + b)
        sd = (a * b / ((a + b) ** 2 * (a + b + 1))) ** 0.5
        points = set(spread(mu, sd))
        if a + b < 50:   # far from normal: fixed points across (0, 1)
            points |= {1e-6, 0.001, 0.05, 0.3, 0.5, 0.8, 0.97, 0.999, 1 - 1e-6}
        for x in sorted(points):
            rows.append((grid(x), exact(a), exact(b)))
    for a in (1e5, 1e6):   # I_0.5(a, a) = 1/2
        rows.append((mp.mpf(0.5), exact(a), exact(a)))
    for x, a, b in WORKED_BETA:
        rows.append((grid(x), exact(a), exact(b)))
    return sorted(set(rows), key=lambda r: (r[1], r[2], r[0]))


def noncentral_beta_rows():
    rows = []
    shapes = ((0.5, 0.5), (1.0, 5.0), (2.5, 10.0), (3.0, 20.0), (20.5, 7.0),
              (1.5, 500.0), (100.0, 1000.5), (2.5, 5e4), (1e4, 1e5))
    for a, b in shapes:
        for lam in (0.5, 10.0, 100.0, 2000.0, 12000.0):
            c = lam / 2
            # the mixture's mean and spread of the beta point, roughly
            mean_a = a + c
            mu = mean_a / (mean_a + b)
            var_j = c
            sd_shape = (mean_a * b / ((mean_a + b) ** 2 * (mean_a + b + 1))) ** 0.5
            sd_mix = var_j ** 0.5 * b / (mean_a + b) ** 2
            sd = (sd_shape ** 2 + sd_mix ** 2) ** 0.5
            for x in spread(mu, sd):
                rows.append((grid(x), exact(a), exact(b), exact(lam)))
    rows += [tuple(exact(v) for v in row) for row in WORKED_NONCENTRAL_BETA]
    return rows


def rsquare_configurations(budget):
    """(N, NVAR, RHO2) whose weights peak before `budget` terms."""
    configs = []
    for n_cases, nvars in ((3, (2,)), (5, (2, 4)), (10, (2, 3, 9)), (20, (3, 10)),
                           (50, (2, 5, 30)), (100, (4, 50)), (300, (3, 12)),
                           (1000, (3, 21)), (10000, (5,)), (100000, (3,))):
        for nvar in nvars:
            for rho2 in (0.0, 0.05, 0.2, 0.5, 0.8, 0.9, 0.99):
                m = (n_cases - 1) / 2
                if m * rho2 / (1 - rho2) > budget:
                    continue
                configs.append((n_cases, nvar, exact(rho2)))
    return configs


def rsquare_points(n_cases, nvar, rho2):
    """RSQ values across the distribution: in Fisher's z about the population
    value, and for a small sample also fixed points."""
    rho = float(mp.sqrt(rho2))
    p = nvar - 1
    points = set()
    if rho2 == 0 or n_cases < 30:
        a, b = p / 2, (n_cases - nvar) / 2
        mu = a / (a + b)
        sd = (a * b / ((a + b) ** 2 * (a + b + 1))) ** 0.5
        points |= set(spread(mu, sd))
        if n_cases < 30:
            points |= {0.001, 0.1, 0.4, 0.7, 0.95, 0.999}
    else:
        z0 = float(mp.atanh(rho))
        bias = p / (n_cases - 1)   # RSQUARE lies above RHO2 by about p / n
        for z in Z_POINTS:
            r = float(mp.tanh(z0 + z / (n_cases - 3) ** 0.5))
            rsq = r * r + bias * (1 - rho2)
            if 0 < rsq < 1:
                points.add(rsq)
    return [grid(x) for x in sorted(points)]


def rsquare_rows(budget):
    rows = [(n_cases, nvar, rsq, rho2)
            for n_cases, nvar, rho2 in rsquare_configurations(budget)
            for rsq in rsquare_points(n_cases, nvar, rho2)]
    return rows + [(n, nvar, exact(rsq), exact(rho2)) for n, nvar, rsq, rho2 in WORKED_RSQUARE]


def fast_rows():
    """Rows whose noncentrality keeps the noncentral beta series within 8000
    terms of its Poisson mean."""
    rows = []
    for n_cases, nvar, rsq, rho2 in rsquare_rows(budget=1e6):
        _, _, lam, _ = fast_parameters(n_cases, nvar, rho2)
        if lam / 2 <= 7000:
            rows.append((n_cases, nvar, rsq, rho2))
    return rows


# --- output ---------------------------------------------------------------

def number(v):
    return mp.nstr(v, 20, min_fixed=-4, max_fixed=4)


def double(v):
    return "%.17g" % float(v)


def write(name, header, rows, evaluate, inputs):
    with open(name, "w") as out:
        out.write("\t".join(header) + "\n")
        for row in rows:
            value, complement = evaluate(*row)
            assert abs(value + complement - 1) < mp.mpf(10) ** -40, row
            out.write("\t".join(inputs(row) + [number(value), number(complement)]) + "\n")
    print(name, len(rows), "rows")


def main():
    write("incomplete_beta.tsv", ["x", "a", "b", "value", "complement"], beta_rows(),
          lambda x, a, b: beta_ratio(a, b, x), lambda r: [double(v) for v in r])
    write("noncentral_beta.tsv", ["x", "a", "b", "lambda", "value", "complement"],
          noncentral_beta_rows(), lambda x, a, b, lam: noncentral_beta(a, b, lam, x),
          lambda r: [double(v) for v in r])
    integers = lambda r: [str(r[0]), str(r[1]), double(r[2]), double(r[3])]
    write("rsquare_cdf.tsv", ["N", "NVAR", "RSQ", "RHO2", "value", "complement"],
          rsquare_rows(budget=20000), rsquare_cdf, integers)
    write("rsquare_fast.tsv", ["N", "NVAR", "RSQ", "RHO2", "value", "complement"],
          fast_rows(), rsquare_fast, integers)


# --- cross-checks ---------------------------------------------------------

def power_series(a, b, x):
    """I_x(a, b) by its power series, positive terms, for x below the mean."""
    with mp.extradps(GUARD):
        term = mp.mpf(1)
        total = mp.mpf(1)
        n = 0
        while term > total * mp.mpf(10) ** -(DIGITS + 5):
            term *= (a + b + n) / (a + 1 + n) * x
            total += term
            n += 1
        return front(a, b, x) * total / a


def series_converges(a, b, x):
    """Whether the ratio of the power series' terms, which moves from
    x (a + b) / (a + 1) towards x, stays below 0.9995 (some 3e5 terms)."""
    return max(x, x * (a + b) / (a + 1)) < 0.9995


def relative(u, v):
    return abs(u - v) / abs(v)


def check():
    worst = mp.mpf(0)
    for x, a, b in beta_rows():
        value, complement = beta_ratio(a, b, x)
        if value == 0 or complement == 0:
            continue
        if series_converges(a, b, x):
            worst = max(worst, relative(power_series(a, b, x), value))
        if series_converges(b, a, 1 - x):
            worst = max(worst, relative(power_series(b, a, 1 - x), complement))
        if a + b < 300:
            worst = max(worst, relative(mp.betainc(a, b, 0, x, regularized=True), value))
    print("incomplete beta: power series and betainc agree to", mp.nstr(worst, 3), flush=True)

    # The stepped ratios carry an absolute error (of the working precision),
    # which is what the mixtures need of them.
    worst = mp.mpf(0)
    for x, a, b in ((grid(0.3), exact(2.5), exact(10)), (grid(0.9), exact(1000.5), exact(100)),
                    (grid(0.2), exact(0.5), exact(5e4))):
        def last_only():
            for j in range(200):
                yield j, mp.mpf(1) if j == 199 else mp.mpf(0), j == 199
        stepped, stepped_complement = beta_mixture(a, b, x, last_only())
        fresh, fresh_complement = beta_ratio(a + 199, b, x)
        worst = max(worst, abs(stepped - fresh), abs(stepped_complement - fresh_complement))
    print("stepped ratio after 199 steps: absolute difference", mp.nstr(worst, 3), flush=True)

    worst = mp.mpf(0)
    for n_cases, nvar, rsq, rho2 in rsquare_rows(budget=20000):
        if rho2 == 0:
            a, b = mp.mpf(nvar - 1) / 2, mp.mpf(n_cases - nvar) / 2
            worst = max(worst, relative(rsquare_cdf(n_cases, nvar, rsq, rho2)[0],
                                        beta_ratio(a, b, rsq)[0]))
    print("RSQUARE at rho2 = 0 agrees with I_x(a, b) to", mp.nstr(worst, 3), flush=True)

    # Integral over the noncentrality: W ~ chi-square(N - 1), lambda = theta W.
    mp.mp.dps = 25
    for n_cases, nvar, rsq, rho2 in ((50, 5, 0.3, 0.2), (20, 3, 0.5, 0.4), (10, 2, 0.7, 0.6)):
        rsq, rho2 = exact(rsq), exact(rho2)
        a, b = mp.mpf(nvar - 1) / 2, mp.mpf(n_cases - nvar) / 2
        k = mp.mpf(n_cases - 1) / 2
        theta = rho2 / (1 - rho2)
        density = lambda w: w ** (k - 1) * mp.exp(-w / 2) / (2 ** k * mp.gamma(k))
        # the chi-square tail beyond the last point is below 1e-90
        end = 2 * k + 120 * mp.sqrt(k) + 200
        integral = mp.quad(lambda w: density(w) * noncentral_beta(a, b, theta * w, rsq)[0],
                           [0, 2 * k, 4 * k, end])
        series = rsquare_cdf(n_cases, nvar, rsq, rho2)[0]
        print("RSQUARE", n_cases, nvar, float(rsq), float(rho2), "integral agrees to",
              mp.nstr(relative(integral, series), 3), flush=True)
    mp.mp.dps = DIGITS


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        check()
    else:
        main()
