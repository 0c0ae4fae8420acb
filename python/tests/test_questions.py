"""The functions made from the library's description of its questions:
one per question, with its inputs, defaults and help, and a question the
package does not name in its own code answered like the others."""

import inspect
import warnings

import numpy as np
import pytest

import rhosq

QUESTIONS = rhosq._core.questions


def expected_parameters(question):
    """(name, default, keyword only) of each parameter, as the description gives the inputs."""
    parameters = []
    for position, given in enumerate(question["inputs"]):
        positional = position == 0 and given["domain"] in ("observation", "point", "probability")
        if given["name"] == "predictors":
            parameters += [("predictors", None, True), ("nvar", None, True)]
        else:
            default = inspect.Parameter.empty if given["default"] is None else given["default"]
            parameters.append((given["name"], default, not positional))
    return parameters + [("method", "exact", True), ("full", False, True)]


@pytest.mark.parametrize("question", QUESTIONS, ids=[q["name"] for q in QUESTIONS])
def test_every_question_is_a_function_with_its_inputs_and_help(question):
    function = getattr(rhosq, question["name"])
    assert question["name"] in rhosq.__all__
    got = [(p.name, p.default, p.kind == p.KEYWORD_ONLY)
           for p in inspect.signature(function).parameters.values()]
    assert got == expected_parameters(question)
    doc = function.__doc__
    assert doc.startswith(question["title"]) and question["help"] in doc
    for text in [i["meaning"] for i in question["inputs"]] + \
                [r["meaning"] for r in question["results"]] + [", ".join(question["statuses"])]:
        assert text in doc
    # The description's example, asked as its words say, is answered.
    example = dict(pair.split("=") for pair in question["example"].split())
    first = question["inputs"][0]["name"]
    positional = [float(example.pop(first))] if first in example and \
        got[0][2] is False else []
    answer = function(*positional, **{k: float(v) for k, v in example.items()}, full=True)
    fields = [answer] if isinstance(answer, (rhosq.Result, rhosq.SampleSize)) else answer
    assert {field.status for field in fields} <= {"ok", "ok (refined)"}


def test_a_question_of_several_results_gives_a_named_tuple_of_them():
    # The moments of RSQUARE at RHO2 = 0, where it is Beta(k/2, (n-k-1)/2):
    # mean a / (a + b), variance ab / ((a + b)^2 (a + b + 1)).
    a, b = 1.5, 8.0
    got = rhosq.moments(n=20, predictors=3, rho2=0)
    assert type(got) is rhosq.Moments and got._fields == ("mean", "variance")
    assert got.mean == pytest.approx(a / (a + b), rel=1e-15)
    assert got.variance == pytest.approx(a * b / ((a + b) ** 2 * (a + b + 1)), rel=1e-14)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        full = rhosq.moments(n=[20, 4], nvar=4, rho2=0, full=True)
    assert full.mean.value[0] == got.mean and np.isnan(full.variance.value[1])
    assert full.variance.status.tolist() == ["ok", "invalid argument"]
    assert full.mean.reason[1] == full.variance.reason[1] == (
        "nvar = 4 (predictors = 3): n = 4: must be a whole number from 5 to 10000000 "
        "(at least predictors + 2)")


def test_names_of_questions_and_their_aliases():
    assert rhosq.ppf is rhosq.quantile and rhosq.pvalue is rhosq.p_value
    assert not hasattr(rhosq, "n")  # sample_size's alias on the command line names an input
    with pytest.raises(TypeError, match="unexpected keyword argument 'rsquare'"):
        rhosq.cdf(rsquare=0.3, n=20, predictors=2, rho2=0.1)
    with pytest.raises(TypeError, match="missing 1 required keyword-only argument: 'rho2'"):
        rhosq.cdf(0.3, n=20, predictors=2)
