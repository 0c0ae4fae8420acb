"""rhosq: exact inference on the squared multiple correlation.

A regression of a criterion on k predictors, all multivariate normal, with
n cases: RSQUARE is the sample squared multiple correlation, RHO2 its
population value.  The functions give the distribution of RSQUARE
(`cdf`, `sf`, `pdf`, `logpdf`, `logcdf`, `logsf`, `quantile` or `ppf`,
`isf`), the confidence interval for RHO2 (`interval`), the power of the
test of RHO2 = rho2_null (`power`), the sample size that reaches a power
(`sample_size`) and the probability level of an observed RSQUARE under
RHO2 = 0 (`p_value`); `report` writes the result of an analysis in a
sentence of a report.  `rsquare(n=..., predictors=..., rho2=...)` is the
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
  names the first such element's argument and value in your words
  ("rho2 = 1.5: must be at least 0 and below 1"); the other elements are
  computed.  `cdf` and `sf` take any `rsq` and give 0 or 1 outside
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

import collections
import os
import re
import sys
import warnings

import numpy as np

from . import _core

__all__ = ["cdf", "sf", "pdf", "logpdf", "logcdf", "logsf", "quantile", "ppf", "isf", "interval",
           "power", "sample_size", "p_value", "report", "rsquare",
           "Result", "Interval", "SampleSize", "set_num_threads", "get_num_threads"]

__version__ = _core.library_version

Result = collections.namedtuple("Result", "value status reason")
Result.__doc__ = """An answer with its status: value (NaN when not valid), status name, reason."""

Interval = collections.namedtuple("Interval", "lower upper bound p_value")
Interval.__doc__ = """A confidence interval for RHO2: the two-sided ends, the one-sided lower
bound and the probability level of rsq under RHO2 = 0 (each a value, or a Result with full=True)."""

SampleSize = collections.namedtuple("SampleSize", "n power n_below power_below status reason")
SampleSize.__doc__ = """A sample size (full=True): the smallest n whose power reaches the wanted
power (see sample_size), its power, the largest n tried that falls short and its power, the status and the reason.
n and n_below are floats so that NaN can mark an answer that is not valid."""

_INT32_MAX = 2**31 - 1
_METHODS = ("exact", "batch", "fast")
_STATUS_NAMES = np.array([name for name in _core.status_names]
                         + [name + " (refined)" for name in _core.status_names])
_INVALID_ARGUMENT = list(_core.status_names).index("invalid argument")


def set_num_threads(threads):
    """Use at most `threads` threads for large arrays (default: the number of
    cores, or the environment variable RHOSQ_NUM_THREADS)."""
    count = _whole_scalar(threads, "threads")
    if count < 1:
        raise ValueError(f"threads = {count}: must be at least 1")
    _core.set_num_threads(count)


def get_num_threads():
    """The most threads a call uses."""
    return _core.get_num_threads()


def _whole_scalar(value, name):
    number, complaints = _whole(value, name)
    if number.ndim != 0:
        raise ValueError(f"{name}: must be a single whole number")
    if complaints is not None:
        raise ValueError(complaints.item())
    return int(number)


def _numbers(value, name, kind):
    """`value` as a NumPy array of numbers (bool, integer or real; masked if
    it is a masked array), or TypeError naming `name` and what `value` is:
    `kind` says what it must be ("number", "whole number")."""
    try:
        array = np.ma.asarray(value) if np.ma.isMaskedArray(value) else np.asarray(value)
    except ValueError:  # a ragged list
        raise ValueError(f"{name} = {value!r}: must be a {kind}") from None
    if array.dtype.kind not in "biuf":
        if array.ndim == 0 and not isinstance(value, np.ndarray):
            raise TypeError(f"{name} = {value!r}: must be a {kind}, not {type(value).__name__}")
        raise TypeError(f"{name}: must be {kind}s, not values of type {array.dtype}")
    return array


def _as_given(values, given):
    """`values`, masked as `given` is where that is a masked array."""
    if np.ma.isMaskedArray(given):
        return np.ma.masked_array(values, mask=np.ma.getmaskarray(given))
    return values


def _complain(complaints, bad, text):
    """The complaints of an argument (an object array of texts, None where
    the element is in its domain) with text(flat index) at the elements
    `bad` that have none yet."""
    if complaints is None:
        complaints = np.full(bad.shape, None, dtype=object)
    flat = complaints.reshape(-1)
    for index in np.flatnonzero(bad):
        if flat[index] is None:
            flat[index] = text(index)
    return complaints


def _whole(value, name):
    """`value` as an array of 32-bit whole numbers (masked as it is), 0 in
    the elements that are not whole or do not fit, and their complaints
    (None where there are none); ValueError or TypeError where `value` is
    not numbers at all."""
    if type(value) is int and abs(value) <= _INT32_MAX:  # the common case, quickly
        return np.asarray(value, dtype=np.int32), None
    given = _numbers(value, name, "whole number")
    if given.dtype == np.bool_:
        raise ValueError(f"{name} = {value!r}: must be a whole number")
    array = np.ma.filled(given, 0)  # masked elements are not checked
    whole = np.isfinite(array) & (array == np.round(array)) if array.dtype.kind == "f" \
        else np.ones(array.shape, dtype=bool)
    fits = whole & (np.abs(array) <= _INT32_MAX)
    complaints = None
    if not fits.all():
        numbers, wholes = array.reshape(-1), whole.reshape(-1)

        def text(index):
            number = numbers[index]
            rule = "must be a whole number" if not wholes[index] else \
                f"must be at most {_INT32_MAX}" if number > 0 else f"must be at least {-_INT32_MAX}"
            return f"{name} = {_number_text(number)}: {rule}"

        complaints = _complain(None, ~fits, text)
        array = np.where(fits, array, 0)
    return _as_given(array.astype(np.int32), given), complaints


def _number_text(value):
    value = value.item() if hasattr(value, "item") else value
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def _real(value, name):
    given = _numbers(value, name, "number")
    return _as_given(np.asarray(np.ma.getdata(given), dtype=np.float64), given), None


def _options(method, full):
    """The kernel's method and full, checked."""
    if not isinstance(method, str) or method not in _METHODS:
        error = ValueError if isinstance(method, str) else TypeError
        raise error(f"method = {method!r}: must be 'exact', 'batch' or 'fast'")
    return {"method": method, "full": _flag(full)}


def _flag(full):
    if not isinstance(full, (bool, np.bool_)):
        raise TypeError(f"full = {full!r}: must be True or False")
    return bool(full)


def _design(predictors, nvar):
    """The number of variables from exactly one of predictors= and nvar=,
    with its complaints and the name the user gave (for messages)."""
    if (predictors is None) == (nvar is None):
        raise ValueError("give the design as predictors= or as nvar= (one of them, not both)")
    if nvar is not None:
        return _whole(nvar, "nvar"), "nvar"
    if type(predictors) is int and 1 <= predictors < _INT32_MAX:  # the common case, quickly
        return (np.asarray(predictors + 1, dtype=np.int32), None), "predictors"
    k, complaints = _whole(predictors, "predictors")
    data = np.ma.getdata(k)
    outside = ((data < 1) | (data == _INT32_MAX)) & ~np.ma.getmaskarray(k)
    if outside.any():
        counts = data.reshape(-1)

        def text(index):
            if counts[index] < 1:
                return f"predictors = {counts[index]}: must be at least 1"
            return f"predictors = {_INT32_MAX}: must be below {_INT32_MAX}"

        complaints = _complain(complaints, outside, text)
        data = np.where(outside, 1, data)
    return (_as_given(data + np.int32(1), k), complaints), "predictors"


def _in_user_terms(message, design_name):
    """The library names the number of variables nvar (its moments the
    predictors); say what the user gave ("n = 4: must be greater than
    predictors + 1 = 4")."""
    if design_name != "predictors":
        own = re.match(r"predictors = (-?\d+): must be at least 1(.*)", message)
        if own:
            return f"nvar = {int(own.group(1)) + 1}: must be at least 2{own.group(2)}"
        return re.sub(r"predictors \+ 1 = (-?\d+)", r"nvar = \1", message)
    own = re.match(r"nvar = (-?\d+): must be at least 2(?: and at most (\d+))?(.*)", message)
    if own:
        most = f" and at most {int(own.group(2)) - 1}" if own.group(2) else ""
        return f"predictors = {int(own.group(1)) - 1}: must be at least 1{most}{own.group(3)}"
    return re.sub(r"nvar = (-?\d+)", r"predictors + 1 = \1", message)


def _evaluate(function, kernel, arguments, design_name, options, slots=1, offers_full=True):
    """Broadcasts `arguments` (name -> (array, complaints), in the kernel's
    order), calls the kernel on the flat arrays of the elements that no
    argument masks and none has a complaint of, and gives per element and
    slot (values, status codes, refined flags), with the reasons, the
    broadcast shape and its mask (None when no argument is a masked
    array).  An element with a complaint is NaN with status "invalid
    argument" and its first argument's complaint as the reason."""
    data = [np.ma.getdata(a) for a, _ in arguments.values()]
    if all(a.ndim == 0 for a in data):  # single values, quickly
        shape, flat = (), [a.reshape(1) for a in data]
    else:
        try:
            shaped = np.broadcast_arrays(*data)
        except ValueError:
            shapes = ", ".join(f"{name} {np.shape(a)}" for name, (a, _) in arguments.items())
            raise ValueError(f"the arguments do not broadcast to one shape: {shapes}") from None
        shape = shaped[0].shape
        flat = [np.ascontiguousarray(a).reshape(-1) for a in shaped]
    count = flat[0].size
    mask = None
    if any(np.ma.isMaskedArray(a) for a, _ in arguments.values()):
        mask = np.zeros(shape, dtype=bool)
        for a, _ in arguments.values():
            mask |= np.ma.getmaskarray(a)
    complaint = None  # per element, its first argument's complaint
    for _, c in arguments.values():
        if c is not None:
            c = np.broadcast_to(c, shape).reshape(-1)
            complaint = c.copy() if complaint is None else np.where(complaint.astype(bool),
                                                                    complaint, c)
    skipped = np.zeros(count, dtype=bool) if mask is None else mask.reshape(-1).copy()
    invalid = None
    if complaint is not None:
        invalid = complaint.astype(bool) & ~skipped
        skipped |= invalid
    kept = np.flatnonzero(~skipped) if skipped.any() else None
    if kept is not None:
        flat = [a[kept] for a in flat]
    full = options.pop("full")
    value, status, refined, reasons = kernel(*flat, *options.values(), full)
    reasons = [(index, _in_user_terms(text, design_name)) for index, text in reasons]
    if kept is not None:
        value, status, refined = (_spread(kept, count, answer, empty) for answer, empty in
                                  ((value, np.nan), (status, 0), (refined, False)))
        reasons = [(kept[index // slots] * slots + index % slots, text)
                   for index, text in reasons]
    if invalid is not None and invalid.any():
        bad = np.flatnonzero(invalid)
        status[bad] = _INVALID_ARGUMENT
        reasons += [(index * slots + k, complaint[index]) for index in (bad if full else bad[:1])
                    for k in range(slots)]
        reasons.sort()
    if reasons and not full:
        bad = int(np.count_nonzero((status != 0).any(axis=1)))
        hint = "; full=True gives every status" if offers_full else ""
        warnings.warn(f"rhosq.{function}: {bad} result(s) not valid (NaN): {reasons[0][1]}{hint}",
                      RuntimeWarning, stacklevel=_outside())
    return shape, mask, value, status, refined, reasons


def _spread(kept, count, answers, empty):
    """The answers of the elements `kept` among `count`, `empty` elsewhere."""
    spread = np.full((count,) + answers.shape[1:], empty, dtype=answers.dtype)
    spread[kept] = answers
    return spread


def _outside():
    """The stack level, for a warning raised in the function that asks, of
    the first caller outside this package."""
    frame, level = sys._getframe(2), 2
    while frame is not None and frame.f_globals.get("__name__", "").startswith("rhosq"):
        frame, level = frame.f_back, level + 1
    return level


def _slot(shape, mask, value, status, refined, reasons, k, slots, full):
    """Slot k of an evaluation: the value(s), or a Result with full=True;
    a Python scalar each for single values, else arrays of the shape
    (masked arrays where `mask` is not None)."""
    def shaped(answers, scalar):
        if mask is not None:
            return np.ma.masked_array(answers.reshape(shape), mask=mask)
        return scalar(answers[0]) if shape == () else answers.reshape(shape)

    values = shaped(value[:, k], float)
    if not full:
        return values
    names = _STATUS_NAMES[status[:, k].astype(np.intp) + len(_core.status_names) * refined[:, k]]
    text = np.full(value.shape[0], "", dtype=object)
    for index, reason in reasons:
        if index % slots == k:
            text[index // slots] = reason
    return Result(values, shaped(names, str), shaped(text.astype(str), str))


def _single(function, kernel, arguments, design_name, method, full):
    evaluated = _evaluate(function, kernel, arguments, design_name, _options(method, full))
    return _slot(*evaluated, 0, 1, full)


def cdf(rsq, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """P(RSQUARE <= rsq) for n cases and population value rho2.

    Any rsq: 0 below 0 and 1 above 1 (NaN is not in the domain).
    Example: cdf(0.4, n=40, predictors=3, rho2=0.2) -> 0.89286...
    """
    return _at_point("cdf", _core.cdf, rsq, n, predictors, nvar, rho2, method, full)


def sf(rsq, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """P(RSQUARE > rsq): with the exact method the upper tail summed itself;
    with the others 1 - cdf, at rho2 = 0 the upper tail itself (see
    p_value)."""
    return _at_point("sf", _core.sf, rsq, n, predictors, nvar, rho2, method, full)


def pdf(rsq, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """The density of RSQUARE at rsq (0 outside [0, 1]).  Exact method only:
    with the others every element is an invalid argument (NaN).

    Example: pdf(0.2, n=30, predictors=3, rho2=0.1) -> 3.0896...
    """
    return _at_point("pdf", _core.pdf, rsq, n, predictors, nvar, rho2, method, full)


def logpdf(rsq, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """The natural logarithm of the density: finite where the density
    underflows, -inf outside [0, 1].  Exact method only."""
    return _at_point("logpdf", _core.logpdf, rsq, n, predictors, nvar, rho2, method, full)


def logcdf(rsq, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """log P(RSQUARE <= rsq), accurate also far in the lower tail (where cdf
    underflows) and near 0.  Exact method only."""
    return _at_point("logcdf", _core.logcdf, rsq, n, predictors, nvar, rho2, method, full)


def logsf(rsq, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """log P(RSQUARE > rsq), accurate also far in the upper tail.  Exact
    method only."""
    return _at_point("logsf", _core.logsf, rsq, n, predictors, nvar, rho2, method, full)


def _at_point(function, kernel, point, n, predictors, nvar, rho2, method, full, point_name="rsq"):
    design, name = _design(predictors, nvar)
    return _single(function, kernel, {point_name: _real(point, point_name),
                                      "rho2": _real(rho2, "rho2"), "n": _whole(n, "n"),
                                      "nvar": design}, name, method, full)


def quantile(p, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """The percentage point: the r with P(RSQUARE <= r) = p, 0 < p < 1
    (also as `ppf`).

    Example: quantile(0.95, n=30, predictors=4, rho2=0) -> 0.30623...
    """
    return _at_point("quantile", _core.quantile, p, n, predictors, nvar, rho2, method, full, "p")


ppf = quantile


def isf(q, *, n, predictors=None, nvar=None, rho2, method="exact", full=False):
    """The upper-tail point: the r with P(RSQUARE > r) = q, 0 < q < 1, to
    about 1e-13 of its value for q down to 1e-300.  Exact method only.

    Example: isf(0.05, n=30, predictors=4, rho2=0) -> 0.30623...
    """
    return _at_point("isf", _core.isf, q, n, predictors, nvar, rho2, method, full, "q")


def interval(rsq, *, n, predictors=None, nvar=None, conf=0.95, method="exact", full=False):
    """The confidence interval for RHO2 from an observed rsq (0 <= rsq <= 1).

    Returns an Interval: the two-sided ends at level conf (`lower`, `upper`),
    the one-sided lower bound at level conf (`bound`) and the probability
    level of rsq under RHO2 = 0 (`p_value`).  An end is 0 where RHO2 = 0
    already meets it; a perfect fit (rsq = 1) has no finite upper end nor
    bound (NaN, status "range edge").  With full=True each field is a Result.
    Example: interval(0.25, n=100, predictors=4) -> Interval(lower=0.08831...,
    upper=0.37921..., ...)
    """
    design, name = _design(predictors, nvar)
    evaluated = _evaluate("interval", _core.interval,
                          {"rsq": _real(rsq, "rsq"), "n": _whole(n, "n"), "nvar": design,
                           "conf": _real(conf, "conf")}, name, _options(method, full), slots=4)
    return Interval(*(_slot(*evaluated, k, 4, full) for k in range(4)))


def power(*, n, predictors=None, nvar=None, rho2, alpha=0.05, rho2_null=0.0, method="exact",
          full=False):
    """The power of the level-alpha test of RHO2 = rho2_null (rejecting for
    large RSQUARE) when the population value is rho2.

    Example: power(n=80, predictors=3, rho2=0.15) -> 0.86652...
    """
    design, name = _design(predictors, nvar)
    return _single("power", _core.power,
                   {"n": _whole(n, "n"), "nvar": design, "rho2": _real(rho2, "rho2"),
                    "alpha": _real(alpha, "alpha"), "rho2_null": _real(rho2_null, "rho2_null")},
                   name, method, full)


def sample_size(*, predictors=None, nvar=None, rho2, alpha=0.05, power=0.8, rho2_null=0.0,
                method="exact", full=False):
    """The smallest n whose power reaches `power`: exact, at least `power`,
    searched up to 10**7; batch and fast, above `power`, up to 150000.

    Returns n as a float (NaN when no n is found: status "range edge"), or
    with full=True a SampleSize with the power reached and the largest n
    that falls short.
    Example: sample_size(predictors=5, rho2=0.13, power=0.8) -> 95.0
    """
    design, name = _design(predictors, nvar)
    evaluated = _evaluate(
        "sample_size", _core.sample_size,
        {"nvar": design, "rho2": _real(rho2, "rho2"), "alpha": _real(alpha, "alpha"),
         "power": _real(power, "power"), "rho2_null": _real(rho2_null, "rho2_null")}, name,
        _options(method, full), slots=4)
    if not full:
        return _slot(*evaluated, 0, 4, False)
    fields = [_slot(*evaluated, k, 4, True) for k in range(4)]
    return SampleSize(*(f.value for f in fields), fields[0].status, fields[0].reason)


def p_value(rsq, *, n, predictors=None, nvar=None, full=False):
    """The probability of an RSQUARE above rsq (0 <= rsq <= 1) when RHO2 = 0,
    computed as the upper tail itself: small p-values keep their relative
    accuracy (about 1e-10 down to 1e-300)."""
    design, name = _design(predictors, nvar)
    evaluated = _evaluate("p_value", _core.p_value,
                          {"rsq": _real(rsq, "rsq"), "n": _whole(n, "n"), "nvar": design},
                          name, {"full": _flag(full)})
    return _slot(*evaluated, 0, 1, full)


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
    k = _whole_scalar(predictors, "predictors") if nvar is None else _whole_scalar(nvar, "nvar") - 1
    arguments = [_real_scalar(rsq, "rsq"), _whole_scalar(n, "n"), k, _real_scalar(conf, "conf"),
                 _real_scalar(rho2_null, "rho2_null"), _options(method, False)["method"]]
    text, status, reason = _core.report(*arguments)
    if status == "invalid argument":
        raise ValueError(reason)
    if status != "ok":
        warnings.warn(f"report: {status}: {reason}", RuntimeWarning, stacklevel=2)
        return None
    return text


def _real_scalar(value, name):
    number = _numbers(value, name, "number")
    if number.ndim != 0 or np.ma.is_masked(number):
        raise ValueError(f"{name}: must be a single number")
    return float(number)


def _moment(function, kernel, *, n, predictors=None, nvar=None, rho2):
    """E[RSQUARE] or Var[RSQUARE] (the same for every method)."""
    design, name = _design(predictors, nvar)
    evaluated = _evaluate(function, kernel, {"n": _whole(n, "n"), "nvar": design,
                                             "rho2": _real(rho2, "rho2")}, name, {"full": False},
                          offers_full=False)
    return _slot(*evaluated, 0, 1, False)


from ._distribution import rsquare  # noqa: E402  (it calls the functions above)

if "RHOSQ_NUM_THREADS" in os.environ:
    try:
        set_num_threads(int(os.environ["RHOSQ_NUM_THREADS"]))
    except ValueError:
        raise ValueError(f"RHOSQ_NUM_THREADS = {os.environ['RHOSQ_NUM_THREADS']!r}: "
                         "must be a whole number of at least 1") from None
