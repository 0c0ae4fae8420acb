"""The package's functions, made from the library's description of its
questions when the package is imported.

The extension hands over the description (`_core.questions`: each
question's name, title, help, inputs with their domains and defaults,
results and statuses) and one kernel that answers any question for flat
arrays of its inputs (`_core.ask`).  For each question this module makes a
function with a real signature (the inputs in the description's order as
keyword parameters with their defaults, the design as ``predictors=`` or
``nvar=``, then ``method=`` and ``full=``) and a docstring made from the
description, so that a question the library adds appears in Python with no
edit here.  Arguments are converted to arrays of doubles and broadcast
here; the checks of their values and every message are the library's.
"""

import collections
import keyword
import math
import sys
import warnings

import numpy as np

from . import _core

METHODS = tuple(_core.methods)
_STATUS_NAMES = np.array(list(_core.status_names)
                         + [name + " (refined)" for name in _core.status_names])
_INVALID_ARGUMENT = list(_core.status_names).index("invalid argument")
_DESIGN = "predictors"   # the input that nvar = predictors + 1 may stand for
_POSITIONAL = ("observation", "point", "probability")   # a first input of these is positional

Result = collections.namedtuple("Result", "value status reason")
Result.__doc__ = """An answer with its status: value (NaN when not valid), status name, reason."""

SampleSize = collections.namedtuple("SampleSize", "n power n_below power_below status reason")
SampleSize.__doc__ = """A sample size (full=True): the smallest n whose power reaches the wanted
power (see sample_size), its power, the largest n tried below it and its power (NaN where n is
the first size tried), the status and the reason.  n and n_below are floats so that NaN can mark
an answer that is not valid."""

# The questions the package answered in its own shape before they were
# described: the first result alone, and with full=True the results with
# the row's status and reason.
_SHAPED_BEFORE = {"sample_size": SampleSize}


def numbers(value, name, whole=False):
    """`value` as an array of doubles (a masked array where it is one), or
    TypeError naming `name` and what `value` is; ValueError for a ragged
    list, and for a bool where a whole number is wanted."""
    if type(value) is float:  # the common cases, quickly
        return np.asarray(value)
    if type(value) is int:
        try:
            return np.asarray(float(value))
        except OverflowError:  # beyond the doubles: the library says what the most is
            return np.asarray(math.copysign(math.inf, value))
    kind = "whole number" if whole else "number"
    try:
        array = np.ma.asarray(value) if np.ma.isMaskedArray(value) else np.asarray(value)
    except ValueError:  # a ragged list
        raise ValueError(f"{name} = {value!r}: must be a {kind}") from None
    if array.dtype.kind not in "biuf":
        if array.ndim == 0 and not isinstance(value, np.ndarray):
            raise TypeError(f"{name} = {value!r}: must be a {kind}, not {type(value).__name__}")
        raise TypeError(f"{name}: must be {kind}s, not values of type {array.dtype}")
    if whole and array.dtype == np.bool_:
        raise ValueError(f"{name} = {value!r}: must be a whole number")
    if np.ma.isMaskedArray(array):
        return np.ma.masked_array(np.ma.getdata(array).astype(np.float64),
                                  mask=np.ma.getmaskarray(array))
    return array.astype(np.float64, copy=False)


def options(method, full):
    """The method and full, checked."""
    if not isinstance(method, str) or method not in METHODS:
        error = ValueError if isinstance(method, str) else TypeError
        raise error(f"method = {method!r}: must be 'exact', 'batch' or 'fast'")
    if not isinstance(full, (bool, np.bool_)):
        raise TypeError(f"full = {full!r}: must be True or False")
    return method, bool(full)


def _text(value):
    return _core.number_text(float(value))


def _outside():
    """The stack level, for a warning raised in the function that asks, of
    the first caller outside this package."""
    frame, level = sys._getframe(2), 2
    while frame is not None and frame.f_globals.get("__name__", "").startswith("rhosq"):
        frame, level = frame.f_back, level + 1
    return level


class Evaluation:
    """The answers of one call: per element of the broadcast shape and per
    result the value, status code and refined flag, with the reasons."""

    def __init__(self, shape, mask, value, status, refined, reasons):
        self.shape, self.mask = shape, mask
        self.value, self.status, self.refined, self.reasons = value, status, refined, reasons

    def result(self, k, full):
        """Result k: the value(s), or a Result with full=True; a Python
        scalar each for single values, else arrays of the shape (masked
        arrays where an argument was masked)."""
        def shaped(answers, scalar):
            if self.mask is not None:
                return np.ma.masked_array(answers.reshape(self.shape), mask=self.mask)
            return scalar(answers[0]) if self.shape == () else answers.reshape(self.shape)

        values = shaped(self.value[:, k], float)
        if not full:
            return values
        slots = self.value.shape[1]
        codes = self.status[:, k].astype(np.intp) + len(_core.status_names) * self.refined[:, k]
        text = np.full(self.value.shape[0], "", dtype=object)
        for index, reason in self.reasons:
            if index % slots == k:
                text[index // slots] = reason
        return Result(values, shaped(_STATUS_NAMES[codes], str), shaped(text.astype(str), str))


class Question:
    """One question of the library's description, and the package's
    function made from it."""

    def __init__(self, index, description):
        self.index = index
        self.name = description["name"]
        self.description = description
        self.inputs = description["inputs"]
        self.results = [r["name"] for r in description["results"]]
        names = [i["name"] for i in self.inputs]
        self.design = names.index(_DESIGN) if _DESIGN in names else None
        for name in names + self.results + [self.name]:
            if not name.isidentifier() or keyword.iskeyword(name) or name in ("method", "full",
                                                                              "nvar"):
                raise RuntimeError(f"rhosq: the library's question {self.name} has a name "
                                   f"Python cannot take: {name!r}")
        self.fields = None
        if len(self.results) > 1 and self.name not in _SHAPED_BEFORE:
            title = "".join(part.capitalize() for part in self.name.split("_"))
            self.fields = collections.namedtuple(title, self.results)
            self.fields.__doc__ = (f"The results of {self.name} (each a value, or a Result "
                                   "with full=True): " + "; ".join(
                                       f"{r['name']}, {r['meaning']}"
                                       for r in description["results"]) + ".")
        self.function = self._make_function()

    # The function.

    def _make_function(self):
        """A function with the question's signature, calling self.answer."""
        first = self.positional()
        parameters, passed = ([first, "*"] if first else ["*"]), []
        for position, given in enumerate(self.inputs):
            passed.append(given["name"])
            if position == 0 and first:
                continue
            if position == self.design:
                parameters.append("predictors=None, nvar=None")
            elif given["default"] is None:
                parameters.append(given["name"])
            else:
                parameters.append(f"{given['name']}={given['default']!r}")
        parameters.append("method='exact', full=False")
        nvar = "nvar" if self.design is not None else "None"
        source = (f"def {self.name}({', '.join(parameters)}):\n"
                  f"    return _answer(({', '.join(passed)},), {nvar}, method, full)\n")
        namespace = {"_answer": self.answer, "__name__": "rhosq"}
        exec(source, namespace)  # noqa: S102  (names checked as identifiers above)
        function = namespace[self.name]
        function.__module__ = "rhosq"
        function.__doc__ = self._docstring()
        return function

    def _docstring(self):
        d = self.description
        methods = ("exact",) if d["exact_only"] else METHODS
        lines = [d["title"] + ".", "", d["help"], ""]
        for position, given in enumerate(self.inputs):
            rule = _rule(given["domain"], methods)
            default = "" if given["default"] is None else f" (default {given['default']!r})"
            if position == self.design:
                lines.append(f":param predictors: {given['meaning']}: {rule}")
                lines.append(":param nvar: the number of variables k + 1 (the criterion and the "
                             "predictors), in place of predictors")
            else:
                lines.append(f":param {given['name']}: {given['meaning']}: {rule}{default}")
        if d["exact_only"]:
            lines.append(':param method: "exact" only (the others give NaN with status '
                         '"invalid argument")')
        else:
            lines.append(':param method: "exact" (the default), "batch" or "fast"')
        lines.append(":param full: with True each result comes as a Result(value, status, "
                     "reason)")
        names = ", ".join(self.results)
        every = "; ".join(f"{r['name']}, {r['meaning']}" for r in d["results"])
        if self.name in _SHAPED_BEFORE:
            shape = _SHAPED_BEFORE[self.name]
            every = "; ".join(f"{field}, {r['meaning']}"
                              for field, r in zip(shape._fields, d["results"]))
            lines.append(f":returns: {d['results'][0]['meaning']} (a float, NaN where none is "
                         f"found); with full=True {shape.__name__}({', '.join(shape._fields)}): "
                         f"{every}; the status and the reason")
        elif self.fields is None:
            lines.append(f":returns: {d['results'][0]['meaning']}")
        else:
            lines.append(f":returns: {self.fields.__name__}({names}): {every}")
        lines += [":statuses: " + ", ".join(d["statuses"]), "",
                  f"Each argument may be an array; they broadcast as in NumPy. "
                  f"Example: ``rhosq.{self._example()}``"]
        return "\n".join(lines)

    def _example(self):
        given = dict(pair.split("=", 1) for pair in self.description["example"].split())
        first = self.positional()
        arguments = [given.pop(first)] if first in given else []
        arguments += [f"{name}={value}" for name, value in given.items()]
        return f"{self.name}({', '.join(arguments)})"

    def positional(self):
        """The name of the first input where it is a positional parameter
        (an observation, a point or a probability without a default)."""
        first = self.inputs[0]
        return first["name"] if first["domain"] in _POSITIONAL and first["default"] is None \
            else None

    # The answers.

    def values_of(self, **named):
        """The inputs in the description's order from their names (a
        default where one is not named)."""
        return tuple(named.get(i["name"], i["default"]) for i in self.inputs)

    def answer(self, values, nvar, method, full, label=None, pick=None, offers_full=True):
        """The function's answer to `values` (one per input, in the
        description's order; predictors None where nvar is given)."""
        method, full = options(method, full)
        evaluation = self.evaluate(values, nvar, method, full or pick is not None,
                                   label or self.name, pick, offers_full, warn=not full)
        if pick is not None:
            return evaluation.result(pick, full)
        if self.name in _SHAPED_BEFORE:  # the package's shape of it, as it always was
            if not full:
                return evaluation.result(0, False)
            fields = [evaluation.result(k, True) for k in range(len(self.results))]
            return _SHAPED_BEFORE[self.name](*(f.value for f in fields), fields[0].status,
                                             fields[0].reason)
        if self.fields is None:
            return evaluation.result(0, full)
        return self.fields(*(evaluation.result(k, full) for k in range(len(self.results))))

    def evaluate(self, values, nvar, method, full, label, pick=None, offers_full=True,
                 warn=True):
        """Broadcasts the arguments, asks the kernel for the elements that
        no argument masks, and warns (unless full) of the results not valid,
        naming the first (only result `pick` where that is given)."""
        design = "predictors"
        arrays = []
        for position, (value, given) in enumerate(zip(values, self.inputs)):
            if position == self.design:
                if (value is None) == (nvar is None):
                    raise ValueError("give the design as predictors= or as nvar= "
                                     "(one of them, not both)")
                if nvar is not None:
                    design, value = "nvar", numbers(nvar, "nvar", whole=True) - 1.0
                    arrays.append(value)
                    continue
            arrays.append(numbers(value, given["name"], whole=given["whole"]))
        data = [np.ma.getdata(a) for a in arrays]
        if all(a.ndim == 0 for a in data):  # single values, quickly
            shape = ()
        else:
            try:
                shape = np.broadcast_shapes(*(a.shape for a in data))
            except ValueError:
                shapes = ", ".join(f"{i['name'] if p != self.design else design} {a.shape}"
                                   for p, (i, a) in enumerate(zip(self.inputs, data)))
                raise ValueError(f"the arguments do not broadcast to one shape: {shapes}") from None
        count = math.prod(shape)
        flat = [a.reshape(1) if a.size == 1 else
                np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1) for a in data]
        mask = None
        if any(np.ma.isMaskedArray(a) for a in arrays):
            mask = np.zeros(shape, dtype=bool)
            for a in arrays:
                mask |= np.ma.getmaskarray(a)
        kept = np.flatnonzero(~mask.reshape(-1)) if mask is not None and mask.any() else None
        asked = flat if kept is None else [a if a.size == 1 else a[kept] for a in flat]
        value, status, refined, reasons = _core.ask(
            self.index, asked, count if kept is None else kept.size, method, full)
        slots = len(self.results)
        if kept is not None:
            value, status, refined = (_spread(kept, count, answers, empty) for answers, empty in
                                      ((value, np.nan), (status, 0), (refined, False)))
        told = []
        for index, message, given, rule in reasons:
            element = index // slots if kept is None else kept[index // slots]
            if design == "nvar" and given >= 0:
                message = self._in_nvar_terms(message, given, rule, flat, element)
            told.append((element * slots + index % slots, message))
        if pick is not None:
            told = [(index, message) for index, message in told if index % slots == pick]
        if warn and told:
            bad_rows = status != 0 if pick is None else status[:, pick:pick + 1] != 0
            bad = int(np.count_nonzero(bad_rows.any(axis=1)))
            hint = "; full=True gives every status" if offers_full else ""
            warnings.warn(f"rhosq.{label}: {bad} result(s) not valid (NaN): {told[0][1]}{hint}",
                          RuntimeWarning, stacklevel=_outside())
        return Evaluation(shape, mask, value, status, refined, told)

    def _in_nvar_terms(self, message, given, rule, flat, element):
        """The library's complaint, said for a design given as nvar: the
        number of predictors it stands for, and what that breaks."""
        column = flat[self.design]
        k = column[0] if column.size == 1 else column[element]
        design = f"nvar = {_text(k + 1)} (predictors = {_text(k)})"
        if given == self.design:
            return f"{design}: {rule}"
        if self.inputs[given]["domain"] == "sample_size":  # its rule counts predictors
            return f"{design}: {message}"
        return message


def _rule(domain, methods):
    """The domain's rule for `methods`: one text where they share it, else
    the exact method's with the others' after it."""
    rules = {method: _core.domains[domain][method] for method in methods}
    first = rules[methods[0]]
    others = [m for m in methods[1:] if rules[m] != first]
    if not others:
        return first
    grouped = collections.defaultdict(list)
    for m in others:
        grouped[rules[m]].append(m)
    rest = "; ".join(f"{' and '.join(ms)}: {rule}" for rule, ms in grouped.items())
    return f"{first} ({rest})"


def _spread(kept, count, answers, empty):
    """The answers of the elements `kept` among `count`, `empty` elsewhere."""
    spread = np.full((count,) + answers.shape[1:], empty, dtype=answers.dtype)
    spread[kept] = answers
    return spread


QUESTIONS = {d["name"]: Question(index, d) for index, d in enumerate(_core.questions)}
