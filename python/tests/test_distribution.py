"""The distribution of RSQUARE: the density, the logarithms and the upper
point against 50-digit sums of the mixture, and the frozen distribution
with SciPy's behaviour, its moments and its variates."""

import math
import warnings

import mpmath
import numpy as np
import pytest

import rhosq

mpmath.mp.dps = 50


def mixture(rsq, n, k, rho2, beta_term):
    """sum_j w_j beta_term(rsq, a + j, b) in 50 digits, to a relative 1e-30
    (past the weights' mode the terms fall at least as fast as the weights)."""
    a, b, m = mpmath.mpf(k) / 2, mpmath.mpf(n - k - 1) / 2, mpmath.mpf(n - 1) / 2
    rho2 = mpmath.mpf(rho2)
    mode = (m - 1) * rho2 / (1 - rho2)
    w, total, j = (1 - rho2) ** m, mpmath.mpf(0), 0
    while True:
        term = w * beta_term(mpmath.mpf(rsq), a + j, b)
        total += term
        if j > mode + 10 and term < total * mpmath.mpf(10) ** -32:
            return total
        w *= rho2 * (m + j) / (j + 1)
        j += 1


def beta_density(x, a, b):
    return x ** (a - 1) * (1 - x) ** (b - 1) / mpmath.beta(a, b)


def beta_lower(x, a, b):
    return mpmath.betainc(a, b, 0, x, regularized=True)


def beta_upper(x, a, b):
    return mpmath.betainc(b, a, 0, 1 - x, regularized=True)  # 1 - x exact: x a double


# (function, rsq, n, k, rho2, expected from the mixture)
CASES = [
    ("pdf", 0.2, 30, 3, 0.0, lambda r, n, k, p: mixture(r, n, k, p, beta_density)),
    ("pdf", 0.45, 40, 4, 0.35, lambda r, n, k, p: mixture(r, n, k, p, beta_density)),
    ("logpdf", 0.999, 50, 2, 0.1, lambda r, n, k, p: mpmath.log(mixture(r, n, k, p, beta_density))),
    ("logcdf", 1e-30, 300, 20, 0.5, lambda r, n, k, p: mpmath.log(mixture(r, n, k, p, beta_lower))),
    ("logcdf", 0.9, 60, 5, 0.2, lambda r, n, k, p: mpmath.log(mixture(r, n, k, p, beta_lower))),
    ("logsf", 0.95, 100, 3, 0.3, lambda r, n, k, p: mpmath.log(mixture(r, n, k, p, beta_upper))),
    ("logsf", 0.01, 60, 5, 0.2, lambda r, n, k, p: mpmath.log(mixture(r, n, k, p, beta_upper))),
]


@pytest.mark.parametrize("function, rsq, n, k, rho2, expected", CASES)
def test_density_and_logarithms_against_the_mixture(function, rsq, n, k, rho2, expected):
    got = getattr(rhosq, function)(rsq, n=n, predictors=k, rho2=rho2)
    truth = float(expected(rsq, n, k, rho2))
    assert got == pytest.approx(truth, rel=1e-13)


def test_density_outside_the_support_and_the_other_methods():
    assert rhosq.pdf([-0.5, 1.5], n=20, predictors=2, rho2=0.3).tolist() == [0.0, 0.0]
    assert rhosq.logpdf(1.5, n=20, predictors=2, rho2=0.3) == -math.inf
    assert rhosq.logsf(1.5, n=20, predictors=2, rho2=0.3) == -math.inf
    assert rhosq.logcdf(1.5, n=20, predictors=2, rho2=0.3) == 0.0


@pytest.mark.parametrize("q, n, k, rho2", [(0.05, 30, 4, 0.0), (1e-200, 50, 3, 0.0),
                                           (1e-12, 80, 6, 0.4)])
def test_upper_point_meets_its_tail(q, n, k, rho2):
    r = rhosq.isf(q, n=n, predictors=k, rho2=rho2)
    # The distance to the true point, by one Newton step on the mixture's
    # upper tail, within 1e-12 of r.
    tail = mixture(r, n, k, rho2, beta_upper)
    density = mixture(r, n, k, rho2, beta_density)
    assert abs(tail - q) / density <= 1e-12 * r


def test_ppf_is_quantile():
    assert rhosq.ppf is rhosq.quantile


def test_frozen_distribution_as_scipy_has_it():
    d = rhosq.rsquare(n=30, predictors=4, rho2=0.0)
    assert d.ppf([0.0, 1.0]).tolist() == [0.0, 1.0] and d.isf([0.0, 1.0]).tolist() == [1.0, 0.0]
    assert type(d.ppf(0.0)) is float and d.support() == (0.0, 1.0)
    assert d.cdf(d.median()) == pytest.approx(0.5, rel=1e-13)
    lower, upper = d.interval(0.9)
    assert d.cdf(lower) == pytest.approx(0.05, rel=1e-12)
    assert d.sf(upper) == pytest.approx(0.05, rel=1e-12)
    assert d.interval(1.0) == (0.0, 1.0)
    with pytest.warns(RuntimeWarning, match="confidence = 1.5: must be between 0 and 1$"):
        ends = d.interval([0.9, 1.5])
    assert ends[0][0] == lower and np.isnan(ends[0][1]) and np.isnan(ends[1][1])
    # Beta((k)/2, (n-k-1)/2) at RHO2 = 0: the density, the mean and the variance.
    a, b = 2.0, 12.5
    assert d.pdf(0.3) == pytest.approx(float(beta_density(mpmath.mpf(0.3), a, b)), rel=1e-13)
    assert d.mean() == pytest.approx(a / (a + b), rel=1e-15)
    assert d.var() == pytest.approx(a * b / ((a + b) ** 2 * (a + b + 1)), rel=1e-14)
    assert d.std() == pytest.approx(math.sqrt(d.var()), rel=1e-15)
    # nvar= as the functions take it, and the method passed on.
    fast = rhosq.rsquare(n=30, nvar=5, rho2=0.2, method="fast")
    assert fast.cdf(0.3) == rhosq.cdf(0.3, n=30, predictors=4, rho2=0.2, method="fast")
    with pytest.raises(ValueError, match="predictors= or as nvar="):
        rhosq.rsquare(n=30, predictors=4, nvar=5, rho2=0.1)
    with pytest.raises(ValueError, match="method = 'slow'"):
        rhosq.rsquare(n=30, predictors=4, rho2=0.1, method="slow")


def test_frozen_parameters_broadcast():
    d = rhosq.rsquare(n=[[30], [60]], predictors=[2, 3, 4], rho2=0.25)
    assert d.cdf(0.3).shape == d.mean().shape == d.support()[0].shape == (2, 3)
    assert d.ppf([[0.5], [0.9]])[1, 2] == rhosq.quantile(0.9, n=60, predictors=4, rho2=0.25)
    assert d.var()[0, 1] == rhosq.rsquare(n=30, predictors=3, rho2=0.25).var()


def mean_closed_form(n, k, rho2):
    """1 - (n - k - 1)/(n - 1) (1 - rho2) 2F1(1, 1; (n + 1)/2; rho2)."""
    n, k, rho2 = mpmath.mpf(n), mpmath.mpf(k), mpmath.mpf(rho2)
    return 1 - (n - k - 1) / (n - 1) * (1 - rho2) * mpmath.hyp2f1(1, 1, (n + 1) / 2, rho2)


def variance_from_raw_moments(n, k, rho2):
    """E[R^4] - E[R^2]^2, the beta moments over the mixture, in 50 digits."""
    first = mixture(0, n, k, rho2, lambda _, a, b: a / (a + b))
    second = mixture(0, n, k, rho2, lambda _, a, b: a * (a + 1) / ((a + b) * (a + b + 1)))
    return second - first ** 2


@pytest.mark.parametrize("n, k, rho2", [(10, 2, 0.5), (100, 5, 0.9), (3000, 12, 0.2),
                                        (8, 6, 0.05)])
def test_moments_against_closed_forms(n, k, rho2):
    d = rhosq.rsquare(n=n, predictors=k, rho2=rho2)
    assert d.mean() == pytest.approx(float(mean_closed_form(n, k, rho2)), rel=1e-15)
    assert d.var() == pytest.approx(float(variance_from_raw_moments(n, k, rho2)), rel=1e-14)


def test_moments_of_parameters_outside_the_domain_are_nan_with_a_warning():
    d = rhosq.rsquare(n=[30, 4], nvar=[4, 4], rho2=[0.2, 0.2])
    with pytest.warns(RuntimeWarning, match=r"rhosq.mean: 1 result\(s\) not valid \(NaN\): "
                                            r"nvar = 4 \(predictors = 3\): n = 4: must be a "
                                            r"whole number from 5 to 10000000 \(at least "
                                            r"predictors \+ 2\)$"):
        mean = d.mean()
    assert not np.isnan(mean[0]) and np.isnan(mean[1])
    with pytest.warns(RuntimeWarning, match="rho2 = 1: must be at least 0 and below 1$"):
        assert np.isnan(rhosq.rsquare(n=30, predictors=2, rho2=1.0).var())


def kolmogorov_smirnov(sample, cdf):
    """sup |F_n - F| of a sample against a distribution function."""
    x = np.sort(sample)
    F = cdf(x)
    i = np.arange(1, x.size + 1)
    return max(np.max(i / x.size - F), np.max(F - (i - 1) / x.size))


# The asymptotic critical value of the statistic at level 0.001:
# P(sqrt(N) D > c) ~ 2 exp(-2 c^2).
KS_CRITICAL = math.sqrt(-0.5 * math.log(0.001 / 2))


@pytest.mark.parametrize("n, k, rho2", [(30, 4, 0.0), (12, 3, 0.6), (200, 10, 0.3), (6, 1, 0.9)])
def test_variates_follow_the_exact_distribution(n, k, rho2):
    d = rhosq.rsquare(n=n, predictors=k, rho2=rho2)
    sample = d.rvs(size=4000, random_state=20261225)
    assert sample.shape == (4000,) and ((sample >= 0) & (sample <= 1)).all()
    assert kolmogorov_smirnov(sample, d.cdf) * math.sqrt(sample.size) < KS_CRITICAL


def test_variates_shapes_seeds_and_domain():
    d = rhosq.rsquare(n=[20, 40], predictors=3, rho2=[[0.1], [0.5]])
    assert d.rvs(random_state=1).shape == (2, 2) and d.rvs((5, 2, 2), random_state=1).shape == (5, 2, 2)
    with pytest.raises(ValueError):
        d.rvs(size=3)  # does not broadcast with the parameters' (2, 2)
    one = rhosq.rsquare(n=20, predictors=3, rho2=0.2)
    assert type(one.rvs()) is float
    assert np.array_equal(one.rvs(10, random_state=7), one.rvs(10, random_state=7))
    assert np.array_equal(one.rvs(10, random_state=np.random.default_rng(7)),
                          one.rvs(10, random_state=7))
    assert one.rvs(3, random_state=np.random.RandomState(7)).shape == (3,)
    with pytest.raises(TypeError, match="random_state = 'seed'"):
        one.rvs(random_state="seed")
    with pytest.warns(RuntimeWarning, match=r"rhosq.rvs: 1 result\(s\) not valid \(NaN\): "
                                            r"predictors = 1.5: must be a whole number "
                                            r"from 1 to 1000$"):
        mixed = rhosq.rsquare(n=20, predictors=[3, 1.5], rho2=0.2).rvs(random_state=3)
    assert 0 <= mixed[0] <= 1 and np.isnan(mixed[1])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        rhosq.rsquare(n=20, predictors=3, rho2=0.0).rvs(100, random_state=0)
