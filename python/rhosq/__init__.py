"""rhosq: exact inference on the squared multiple correlation.

A regression of a criterion on k predictors, all multivariate normal, with
n cases: RSQUARE is the sample squared multiple correlation, RHO2 its
population value.  The functions give the distribution of RSQUARE
(`cdf`, `sf`, `pdf`, `logpdf`, `logcdf`, `logsf`, `quantile` or `ppf`,
`isf`, and its `moments`), the confidence interval for RHO2 (`interval`),
the power of the test of RHO2 = rho2_null (`power`), the sample size that
reaches a power (`sample_size`) and the probability level of an observed
RSQUARE (`p_value`).  They are made, when the package is imported, from
the library's description of its questions: one function per question,
its parameters the question's inputs in the library's order (the
observation or probability first, then n, predictors, the population
values, the levels), its docstring the question's help; a question with
several results returns a named tuple of them (`Interval`, `Moments`; a
sample size returns n alone, or a `SampleSize` with full=True).  `rsquare(n=..., predictors=..., rho2=...)` is the
distribution frozen at its parameters, with the methods of scipy.stats'
frozen distributions (cdf, sf, pdf, ppf, isf, rvs, mean, var, std, median,
interval, support, ...).  Plots are in `rhosq.plot`.

Installing: from the repository's root, into a virtual environment (on
Debian 12 and its kin pip refuses to install into the system's Python,
which is "externally managed"):

    python3 -m venv --system-site-packages ~/rhosq-env   # Debian's NumPy, setuptools, pybind11
    ~/rhosq-env/bin/python -m pip install --no-build-isolation ./python

(without --system-site-packages, a plain `pip install ./python` in the
environment fetches setuptools, pybind11 and NumPy from the index), or
into a directory of your choice against the system's NumPy:

    python3 -m pip install --no-build-isolation --no-deps --target DIR ./python

The build leaves nothing in the source tree.

Conventions shared by every function:

- The design is given as ``predictors=k`` or as ``nvar=k + 1`` (the number of
  variables, the criterion included), never both; ``n`` is the number of
  cases.  Both are whole numbers.
- Every argument broadcasts as in NumPy: scalars in give Python floats out,
  arrays in give arrays of the broadcast shape out.  Large arrays are
  computed on several threads (`set_num_threads`), with the interpreter's
  lock released.
- ``method="exact"`` (default) sums the mixture to a relative accuracy in
  both tails (n up to 10**7, up to 1000 predictors); ``method="batch"``
  is the batch program's series, with its bits (the only method that
  promises them); ``method="fast"`` takes the noncentral-F approximation
  (about 1e-4 absolute).
- An element outside its domain (rho2 = 1, a NaN, n too small for the
  design, a predictors that is not a whole number, ...) gives NaN for that
  element, status "invalid argument", and one RuntimeWarning per call that
  names the first such element's argument and value in the library's words
  ("rho2 = 1.5: must be at least 0 and below 1"; where the design was given
  as nvar, with the number of predictors it stands for: "nvar = 1
  (predictors = 0): must be a whole number from 1 to 1000"); the other
  elements are computed.  `cdf` and `sf` take any `rsq` and give 0 or 1 outside
  [0, 1].  An argument of the wrong type (a string, a date or time, an
  object or structured array; a `method` that is not a str, a `full` that
  is not a bool) raises TypeError naming it; arguments that do not
  broadcast, a ragged list, a `method` that is not known, or a design given
  both or neither way raise ValueError.
- A masked array (numpy.ma) among the arguments gives masked arrays out:
  an element masked in any argument is masked in the answer, and not
  computed (nor checked).
- Ctrl-C stops a call within a fraction of a second and raises
  KeyboardInterrupt.
- A result that is not valid (a search that did not converge, a series cut
  at its term limit, ...) is NaN, never a sentinel number, and a
  RuntimeWarning says why.  With ``full=True`` a function returns a `Result`
  (value, status, reason) in place of the bare value: `status` holds the
  status names ("ok", "not converged", "iteration limit", "pass limit",
  "range edge", "invalid argument", "math error"; " (refined)" appended where the refining
  search found the answer), `reason` the library's explanation ('' when
  ok), each a str for scalar input or an array of the broadcast shape.

Example:

>>> import rhosq
>>> rhosq.power(n=80, predictors=3, rho2=0.15)            # doctest: +ELLIPSIS
0.8665...
>>> rhosq.rsquare(n=30, predictors=4, rho2=0).ppf(0.95)  # doctest: +ELLIPSIS
0.3062...
"""

import os
import warnings

import numpy as np

from . import _core
from ._questions import QUESTIONS, Result, SampleSize, numbers as _numbers, options as _options

__version__ = _core.library_version

__all__ = []
for _question in QUESTIONS.values():
    globals()[_question.name] = _question.function
    __all__.append(_question.name)
    if _question.fields is not None:
        globals()[_question.fields.__name__] = _question.fields
        __all__.append(_question.fields.__name__)

# The questions' other names, where Python can take them and they name no
# input (the command line's `n` for sample_size would read as a count).
_INPUT_NAMES = {i["name"] for q in QUESTIONS.values() for i in q.inputs}
for _question in QUESTIONS.values():
    for _alias in _question.description["aliases"]:
        if _alias.isidentifier() and _alias not in _INPUT_NAMES and _alias not in globals():
            globals()[_alias] = _question.function
            __all__.append(_alias)

__all__ += ["report", "rsquare", "Result", "SampleSize", "set_num_threads", "get_num_threads"]


def set_num_threads(threads):
    """Use at most `threads` threads for large arrays (default: the number of
    cores, or the environment variable RHOSQ_NUM_THREADS)."""
    number = _numbers(threads, "threads", whole=True)
    if number.ndim != 0 or number != int(number):
        raise ValueError(f"threads = {threads!r}: must be a single whole number")
    if number < 1:
        raise ValueError(f"threads = {int(number)}: must be at least 1")
    _core.set_num_threads(int(min(number, 2**31 - 1)))


def get_num_threads():
    """The most threads a call uses."""
    return _core.get_num_threads()


def report(rsq, *, n, predictors=None, nvar=None, conf=0.95, rho2_null=0.0, method="exact"):
    """The result of an analysis in a sentence of a report, the library's:
    the observed rsq, the F statistic of the regression on its degrees of
    freedom, the p-value of rsq under RHO2 = rho2_null and the two-sided
    interval for RHO2 at level conf, as in "R² = .25, F(4, 95) = 7.92,
    p < .001, 95% CI [.09, .38]" (a null value above 0 is named after the
    p-value: "(H0: ρ² = .05)").

    Takes single values only and returns a str.  An argument outside its
    domain raises ValueError with the library's rule; where the interval or
    the p-value is not valid (a perfect fit, rsq = 1, has no upper end) it
    returns None, and a RuntimeWarning says why.
    Example: report(0.25, n=100, predictors=4) -> 'R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]'
    """
    if (predictors is None) == (nvar is None):
        raise ValueError("give the design as predictors= or as nvar= (one of them, not both)")
    k = _scalar(predictors, "predictors", True) if nvar is None else _scalar(nvar, "nvar", True) - 1
    text, status, reason = _core.report(
        _scalar(rsq, "rsq"), _scalar(n, "n", True), k, _scalar(conf, "conf"),
        _scalar(rho2_null, "rho2_null"), _options(method, False)[0])
    if status == "invalid argument":
        raise ValueError(reason)
    if status != "ok":
        warnings.warn(f"report: {status}: {reason}", RuntimeWarning, stacklevel=2)
        return None
    return text


def _scalar(value, name, whole=False):
    """A single number (a whole one of 32 bits where `whole`), or ValueError."""
    number = _numbers(value, name, whole)
    if number.ndim != 0 or np.ma.is_masked(number):
        raise ValueError(f"{name}: must be a single number")
    number = float(number)
    if whole:
        if not (abs(number) < 2**31 and number == int(number)):
            raise ValueError(f"{name} = {_core.number_text(number)}: must be a whole number "
                             f"of at most {2**31 - 1}")
        return int(number)
    return number


from ._distribution import rsquare  # noqa: E402  (it calls the functions above)

if "RHOSQ_NUM_THREADS" in os.environ:
    try:
        set_num_threads(int(os.environ["RHOSQ_NUM_THREADS"]))
    except ValueError:
        raise ValueError(f"RHOSQ_NUM_THREADS = {os.environ['RHOSQ_NUM_THREADS']!r}: "
                         "must be a whole number of at least 1") from None
