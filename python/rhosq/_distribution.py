"""The distribution of RSQUARE as a frozen distribution, with the names
and the behaviour of SciPy's (scipy.stats): rsquare(n=..., predictors=...,
rho2=...).cdf(x), .ppf(q), .rvs(size, random_state), .mean(), ...

Every method calls the package's functions with the frozen parameters (so
each broadcasts as they do, and an element outside the domain is NaN with a
RuntimeWarning); only `rvs` computes here: its variates come from NumPy's
generators.
"""

import warnings

import numpy as np

from . import _core, cdf, isf, logcdf, logpdf, logsf, pdf, quantile, sf
from ._questions import QUESTIONS, numbers, options


class rsquare:
    """The distribution of the sample squared multiple correlation RSQUARE
    for n cases and k predictors drawn from a multivariate normal population
    whose squared multiple correlation is rho2, frozen at these parameters.

    The design is ``predictors=k`` or ``nvar=k + 1``, as for the package's
    functions; every parameter may be an array (they broadcast with the
    methods' arguments as NumPy does).  ``method`` is that of the package's
    functions ("exact", "batch", "fast"); pdf, logpdf, logcdf, logsf and isf
    are computed by the exact method only, mean and var by exact sums for
    every method.

    As scipy.stats: ppf(0) = 0 and ppf(1) = 1 (isf the other way round), the
    ends of the support; interval(confidence) is the equal-tail interval of
    RSQUARE (not the confidence interval for RHO2, which is rhosq.interval).

    Example:

    >>> import rhosq
    >>> d = rhosq.rsquare(n=30, predictors=4, rho2=0)
    >>> round(d.ppf(0.95), 5), round(d.mean(), 6)
    (0.30623, 0.137931)
    """

    def __init__(self, *, n, predictors=None, nvar=None, rho2, method="exact"):
        if (predictors is None) == (nvar is None):
            raise ValueError("give the design as predictors= or as nvar= (one of them, not both)")
        options(method, False)
        self.n, self.rho2, self.method = n, rho2, method
        self._design = {"predictors": predictors} if nvar is None else {"nvar": nvar}

    def __repr__(self):
        design = ", ".join(f"{name}={value!r}" for name, value in self._design.items())
        return f"rsquare(n={self.n!r}, {design}, rho2={self.rho2!r}, method={self.method!r})"

    def _frozen(self):
        return dict(n=self.n, **self._design, rho2=self.rho2, method=self.method)

    def cdf(self, x):
        return cdf(x, **self._frozen())

    def sf(self, x):
        return sf(x, **self._frozen())

    def pdf(self, x):
        return pdf(x, **self._frozen())

    def logpdf(self, x):
        return logpdf(x, **self._frozen())

    def logcdf(self, x):
        return logcdf(x, **self._frozen())

    def logsf(self, x):
        return logsf(x, **self._frozen())

    def ppf(self, q):
        return self._point(quantile, q, 0.0, 1.0)

    def isf(self, q):
        return self._point(isf, q, 1.0, 0.0)

    def _point(self, function, q, at_zero, at_one):
        """function(q), with the ends of the support at q = 0 and q = 1."""
        probability = np.ma.getdata(numbers(q, "q"))
        ends = (probability == 0.0) | (probability == 1.0)
        if not np.any(ends):
            return function(q, **self._frozen())
        inner = function(np.where(ends, 0.5, probability), **self._frozen())
        value = np.where(probability == 0.0, at_zero, np.where(probability == 1.0, at_one, inner))
        return float(value) if value.ndim == 0 else value

    def median(self):
        return self.ppf(0.5)

    def interval(self, confidence):
        """The equal-tail interval holding RSQUARE with probability
        `confidence`: (ppf((1 - confidence) / 2), ppf((1 + confidence) / 2))."""
        level = np.ma.getdata(numbers(confidence, "confidence"))
        outside = ~((level >= 0.0) & (level <= 1.0))
        if not outside.any():
            return self.ppf((1.0 - level) / 2.0), self.ppf((1.0 + level) / 2.0)
        first = _core.number_text(float(level[outside].flat[0]))
        warnings.warn(f"rhosq.interval: {np.count_nonzero(outside)} result(s) not valid (NaN): "
                      f"confidence = {first}: must be between 0 and 1", RuntimeWarning,
                      stacklevel=2)
        level = np.where(outside, 1.0, level)  # the support's ends, with nothing to compute
        ends = (np.where(outside, np.nan, self.ppf((1.0 - level) / 2.0)),
                np.where(outside, np.nan, self.ppf((1.0 + level) / 2.0)))
        return tuple(float(end) if end.ndim == 0 else end for end in ends)

    def support(self):
        shape = np.broadcast_shapes(*(np.shape(v) for v in self._frozen().values()
                                      if not isinstance(v, str)))
        if shape == ():
            return 0.0, 1.0
        return np.zeros(shape), np.ones(shape)

    def mean(self):
        return self._moment(0, "mean")

    def var(self):
        return self._moment(1, "var")

    def _moment(self, k, label):
        """Result k of the moments question (the mean, the variance)."""
        moments = QUESTIONS["moments"]
        values = moments.values_of(n=self.n, predictors=self._design.get("predictors"),
                                   rho2=self.rho2)
        return moments.answer(values, self._design.get("nvar"), self.method, False, label=label,
                              pick=k, offers_full=False)

    def std(self):
        variance = self.var()
        return float(np.sqrt(variance)) if np.ndim(variance) == 0 else np.sqrt(variance)

    def rvs(self, size=None, random_state=None):
        """Variates of RSQUARE, drawn as the sample R^2 of a regression on
        random normal predictors is distributed: with U ~ chi2(n - 1),
        X ~ chi2(k, noncentrality U rho2 / (1 - rho2)) (central where that
        is 0) and Y ~ chi2(n - k - 1), independent, R^2 = X / (X + Y).

        `size` (an int or a shape; default the parameters' broadcast shape)
        as in scipy.stats; `random_state` a numpy.random.Generator or
        RandomState, an int seed, or None (a fresh Generator).  Elements
        whose parameters lie outside the domain are NaN (with a
        RuntimeWarning).
        """
        generator = _generator(random_state)
        predictors, nvar = self._design.get("predictors"), self._design.get("nvar")
        # The distribution's own domain check: its cdf below the support.
        distribution = QUESTIONS["cdf"]
        values = distribution.values_of(rsq=-1.0, n=self.n, predictors=predictors, rho2=self.rho2)
        checked = distribution.evaluate(values, nvar, self.method, False, "rvs",
                                        offers_full=False)
        valid = (checked.status[:, 0] == 0).reshape(checked.shape)
        n = np.ma.getdata(numbers(self.n, "n"))
        k = np.ma.getdata(numbers(predictors, "predictors") if nvar is None
                          else numbers(nvar, "nvar") - 1.0)
        rho2 = np.ma.getdata(numbers(self.rho2, "rho2"))
        shape = np.broadcast_shapes(valid.shape, n.shape, k.shape, rho2.shape)
        if size is not None:
            shape = (size,) if np.ndim(size) == 0 else tuple(size)
        valid, n, k, rho2 = (np.broadcast_to(a, shape) for a in (valid, n, k, rho2))
        # Any parameters in the domain where they are not, to draw with.
        n, k, rho2 = (np.where(valid, a, fill) for a, fill in ((n, 3.0), (k, 1.0), (rho2, 0.0)))
        u = generator.chisquare(n - 1.0, shape)
        noncentrality = u * (rho2 / (1.0 - rho2))
        x = np.empty(shape)
        central = noncentrality == 0.0
        x[central] = generator.chisquare(k[central])
        x[~central] = generator.noncentral_chisquare(k[~central], noncentrality[~central])
        y = generator.chisquare(n - k - 1.0, shape)
        r2 = np.where(valid, x / (x + y), np.nan)
        return float(r2) if r2.ndim == 0 else r2


def _generator(random_state):
    """A numpy.random.Generator or RandomState from `random_state`, as scipy.stats takes it."""
    if isinstance(random_state, (np.random.Generator, np.random.RandomState)):
        return random_state
    if random_state is None or isinstance(random_state, (int, np.integer)):
        return np.random.default_rng(random_state)
    raise TypeError(f"random_state = {random_state!r}: must be None, an int seed, "
                    "a numpy.random.Generator or RandomState")
