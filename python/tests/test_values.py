"""The package's answers: the library's own, bit for bit, and the worked
examples."""

import math

import mpmath
import numpy as np

import rhosq

STATUS = list(rhosq._core.status_names)


def test_worked_examples():
    ci = rhosq.interval(0.25, n=100, predictors=4, conf=0.95)
    assert (round(ci.lower, 5), round(ci.upper, 5)) == (0.08831, 0.37921)
    assert round(rhosq.power(n=80, predictors=3, rho2=0.15, alpha=0.05), 5) == 0.86652
    assert rhosq.sample_size(predictors=5, rho2=0.13, alpha=0.05, power=0.8) == 95
    assert round(rhosq.quantile(0.95, n=30, predictors=4, rho2=0), 5) == 0.30623
    assert round(rhosq.cdf(0.4, n=40, predictors=3, rho2=0.2), 5) == 0.89286


# (library request, the package's call); the requests cover the three
# methods, answers that are not valid, and the batch method's refining
# searches.
REQUESTS = [
    ("cdf 0.4 0.2 40 4 exact", lambda: rhosq.cdf(0.4, n=40, predictors=3, rho2=0.2, full=True)),
    ("cdf 0.4 0.2 40 4 fast", lambda: rhosq.cdf(0.4, n=40, nvar=4, rho2=0.2, method="fast",
                                                full=True)),
    ("cdf 0.999 0.9 2000 3 exact", lambda: rhosq.cdf(0.999, n=2000, predictors=2, rho2=0.9,
                                                     full=True)),
    ("sf 0.05 0 60 6 exact", lambda: rhosq.sf(0.05, n=60, predictors=5, rho2=0, full=True)),
    ("sf 0.3 0.35 25 3 fast", lambda: rhosq.sf(0.3, n=25, predictors=2, rho2=0.35,
                                               method="fast", full=True)),
    ("quantile 0.95 0 30 5 exact", lambda: rhosq.quantile(0.95, n=30, predictors=4, rho2=0,
                                                          full=True)),
    ("quantile 0.01 0.6 12 4 fast", lambda: rhosq.quantile(0.01, n=12, predictors=3, rho2=0.6,
                                                           method="fast", full=True)),
    ("quantile 0.001 0 6 2 exact", lambda: rhosq.quantile(0.001, n=6, predictors=1, rho2=0,
                                                          full=True)),
    ("quantile 0.001 0 6 2 batch", lambda: rhosq.quantile(0.001, n=6, predictors=1, rho2=0,
                                                          method="batch", full=True)),
    ("cdf 0.999 0.9 2000 3 batch", lambda: rhosq.cdf(0.999, n=2000, predictors=2, rho2=0.9,
                                                     method="batch", full=True)),
    ("quantile 0.99 0.9 6 5 fast", lambda: rhosq.quantile(0.99, n=6, predictors=4, rho2=0.9,
                                                          method="fast", full=True)),
    ("p_value 0.25 100 5", lambda: rhosq.p_value(0.25, n=100, predictors=4, full=True)),
    ("power 80 4 0.15 0.05 0 exact", lambda: rhosq.power(n=80, predictors=3, rho2=0.15,
                                                         full=True)),
    ("power 50 3 0.3 0.01 0.1 exact", lambda: rhosq.power(n=50, predictors=2, rho2=0.3,
                                                          alpha=0.01, rho2_null=0.1, full=True)),
    ("power 50 3 0.3 0.01 0.1 batch", lambda: rhosq.power(n=50, predictors=2, rho2=0.3,
                                                          alpha=0.01, rho2_null=0.1,
                                                          method="batch", full=True)),
    ("power 200 11 0.05 0.05 0 fast", lambda: rhosq.power(n=200, predictors=10, rho2=0.05,
                                                          method="fast", full=True)),
]
INTERVALS = [
    ("interval 0.25 100 5 0.95 exact", dict(rsq=0.25, n=100, predictors=4)),
    ("interval 0.02 30 3 0.9 exact", dict(rsq=0.02, n=30, predictors=2, conf=0.9)),
    ("interval 0.7 15 6 0.99 fast", dict(rsq=0.7, n=15, predictors=5, conf=0.99, method="fast")),
    ("interval 1 20 3 0.95 exact", dict(rsq=1.0, n=20, predictors=2)),
    ("interval 0.02 30 3 0.9 batch", dict(rsq=0.02, n=30, predictors=2, conf=0.9,
                                          method="batch")),
]
SAMPLE_SIZES = [
    ("sample_size 6 0.13 0.05 0.8 0 exact", dict(predictors=5, rho2=0.13)),
    ("sample_size 3 0.3 0.01 0.9 0.1 exact", dict(predictors=2, rho2=0.3, alpha=0.01, power=0.9,
                                                  rho2_null=0.1)),
    ("sample_size 4 0.02 0.05 0.95 0 fast", dict(predictors=3, rho2=0.02, power=0.95,
                                                 method="fast")),
    ("sample_size 3 0.0001 0.05 0.99 0 exact", dict(predictors=2, rho2=0.0001, power=0.99)),
    ("sample_size 3 0.0001 0.05 0.99 0 batch", dict(predictors=2, rho2=0.0001, power=0.99,
                                                    method="batch")),
]


def expected_result(value, code, refined):
    return (value, STATUS[code] + (" (refined)" if refined else ""))


def same(got, expected):
    """Equal bits, NaN equal to NaN."""
    return got == expected or (math.isnan(got) and math.isnan(expected))


def test_single_answers_are_the_librarys(library):
    answers = library([request for request, _ in REQUESTS])
    for (request, call), [answer] in zip(REQUESTS, answers):
        got = call()
        value, status = expected_result(*answer)
        assert same(got.value, value) and got.status == status, request


def test_intervals_are_the_librarys(library):
    answers = library([request for request, _ in INTERVALS])
    for (request, arguments), answer in zip(INTERVALS, answers):
        got = rhosq.interval(**arguments, full=True)
        for field, expected in zip(got, answer):
            value, status = expected_result(*expected)
            assert same(field.value, value) and field.status == status, request
            assert (field.reason == "") == (status == "ok")


def test_sample_sizes_are_the_librarys(library):
    answers = library([request for request, _ in SAMPLE_SIZES])
    for (request, arguments), answer in zip(SAMPLE_SIZES, answers):
        got = rhosq.sample_size(**arguments, full=True)
        value, status = expected_result(*answer[0])
        assert got.status == status, request
        if status == "ok":
            assert (got.n, got.power, got.n_below, got.power_below) == tuple(a[0] for a in answer)
        else:
            assert all(math.isnan(x) for x in got[:4]) and got.reason


def test_arrays_are_elementwise_library_answers(library):
    rsq = np.linspace(-0.1, 1.1, 61)
    rho2 = np.array([[0.0], [0.3], [0.8]])
    got = rhosq.cdf(rsq, n=25, predictors=3, rho2=rho2)
    requests = [f"cdf {r!r} {p!r} 25 4 exact" for p in rho2.ravel() for r in rsq]
    expected = np.array([a[0][0] for a in library(requests)]).reshape(got.shape)
    assert np.array_equal(got, expected)


def test_any_rsq_outside_the_unit_interval():
    outside = np.array([-np.inf, -1e300, -1e-300, 1 + 1e-15, 7.0, np.inf])
    assert rhosq.cdf(outside, n=20, predictors=2, rho2=0.4).tolist() == [0, 0, 0, 1, 1, 1]
    assert rhosq.sf(outside, n=20, predictors=2, rho2=0.4).tolist() == [1, 1, 1, 0, 0, 0]


def test_tiny_p_value_keeps_relative_accuracy():
    # 1 - I_x(a, b) = I_{1-x}(b, a): the upper tail summed from its own end.
    rsq, n, nvar = 0.9, 410, 4
    mpmath.mp.dps = 50
    a, b = mpmath.mpf(nvar - 1) / 2, mpmath.mpf(n - nvar) / 2
    expected = mpmath.betainc(b, a, 0, 1 - mpmath.mpf(rsq), regularized=True)
    assert 1e-203 < expected < 1e-201
    for got in (rhosq.p_value(rsq, n=n, nvar=nvar), rhosq.sf(rsq, n=n, nvar=nvar, rho2=0)):
        assert abs(got - expected) / expected < 1e-10
