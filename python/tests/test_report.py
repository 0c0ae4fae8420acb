"""The result of an analysis in a sentence of a report: worked by hand
(F = (rsq/k) / ((1 - rsq)/(n - k - 1))), the p-values under a null value
above 0 summed in mpmath from the mixture, the interval of the guide's
example [.0883, .3792]."""

import warnings

import mpmath
import pytest

import rhosq


def p_value(rsq, n, k, rho2):
    """P(RSQUARE >= rsq): the negative binomial mixture of beta tails."""
    m, a, b = mpmath.mpf(n - 1) / 2, mpmath.mpf(k) / 2, mpmath.mpf(n - k - 1) / 2
    rho2 = mpmath.mpf(rho2)
    return mpmath.nsum(lambda j: mpmath.rf(m, j) / mpmath.factorial(j) * rho2**j
                       * (1 - rho2)**m * mpmath.betainc(a + j, b, rsq, 1, regularized=True),
                       [0, mpmath.inf])


def test_the_sentences_worked_by_hand():
    assert rhosq.report(0.25, n=100, predictors=4) == \
        "R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]"
    assert rhosq.report(0.25, n=100, nvar=5) == rhosq.report(0.25, n=100, predictors=4)
    # p = .00379 and .157 under RHO2 = .05 and .15: the null value is named.
    assert round(float(p_value(0.25, 100, 4, 0.05)), 3) == 0.004
    assert rhosq.report(0.25, n=100, predictors=4, rho2_null=0.05) == \
        "R² = .25, F(4, 95) = 7.92, p = .004 (H0: ρ² = .05), 95% CI [.09, .38]"
    assert round(float(p_value(0.25, 100, 4, 0.15)), 3) == 0.157
    assert rhosq.report(0.25, n=100, predictors=4, rho2_null=0.15, method="batch").startswith(
        "R² = .25, F(4, 95) = 7.92, p = .157 (H0: ρ² = .15), 95% CI [.09, .38]")


def test_no_sentence_without_an_interval_and_errors_in_the_libraries_words():
    with pytest.warns(RuntimeWarning, match="range edge"):
        assert rhosq.report(1.0, n=100, predictors=4) is None
    with pytest.raises(ValueError, match="conf = 1: must be above 0 and below 1"):
        rhosq.report(0.25, n=100, predictors=4, conf=1)
    with pytest.raises(ValueError, match="single number"):
        rhosq.report([0.25, 0.3], n=100, predictors=4)
    with pytest.raises(TypeError, match="rsq"):
        rhosq.report("0.25", n=100, predictors=4)
    with pytest.raises(ValueError, match="n = 2.5"):
        rhosq.report(0.25, n=2.5, predictors=1)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert rhosq.report(0.02, n=100, predictors=4, conf=0.9) == \
            "R² = .02, F(4, 95) = 0.48, p = .747, 90% CI [.00, .04]"
