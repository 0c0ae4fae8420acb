"""Arguments: broadcasting, the types of the answers, masks, and the errors."""

import datetime
import fractions
import os
import subprocess
import sys
import warnings

import numpy as np
import pytest

import rhosq


def test_scalars_give_python_floats_and_arrays_the_broadcast_shape():
    assert type(rhosq.cdf(0.3, n=20, predictors=2, rho2=0.1)) is float
    assert type(rhosq.cdf(np.float64(0.3), n=np.int64(20), predictors=2, rho2=0.1)) is float
    got = rhosq.cdf([[0.1, 0.2, 0.3]], n=[[20], [40]], predictors=2, rho2=0.1)
    assert isinstance(got, np.ndarray) and got.shape == (2, 3)
    assert rhosq.power(n=np.arange(10, 20).reshape(2, 5), predictors=[1, 2, 3, 4, 5],
                       rho2=0.2).shape == (2, 5)
    assert rhosq.cdf(np.empty((0, 3)), n=20, predictors=2, rho2=0.1).shape == (0, 3)


def test_full_answers_have_the_shape_of_the_values():
    r = rhosq.quantile([0.1, 0.5, 0.9], n=30, predictors=[[1], [2]], rho2=0.2, full=True)
    assert r.value.shape == r.status.shape == r.reason.shape == (2, 3)
    assert set(r.status.ravel()) <= {"ok", "ok (refined)"} and set(r.reason.ravel()) == {""}
    ci = rhosq.interval([0.1, 0.2], n=50, predictors=3, full=True)
    assert all(field.value.shape == (2,) for field in ci)
    s = rhosq.sample_size(predictors=[2, 3], rho2=0.2, full=True)
    assert s.n.shape == s.status.shape == (2,) and (s.n == s.n_below + 1).all()
    one = rhosq.p_value(0.3, n=40, nvar=4, full=True)
    assert isinstance(one.value, float) and one.status == "ok" and one.reason == ""


def test_nvar_and_predictors_are_the_same_design():
    assert rhosq.cdf(0.3, n=20, predictors=2, rho2=0.1) == rhosq.cdf(0.3, n=20, nvar=3, rho2=0.1)
    assert rhosq.sample_size(nvar=6, rho2=0.13) == rhosq.sample_size(predictors=5, rho2=0.13)


def test_threads_give_the_bits_of_one_thread():
    rsq = np.linspace(0, 1, 3001)
    p = np.linspace(0.01, 0.99, 40)
    threads = rhosq.get_num_threads()
    try:
        rhosq.set_num_threads(1)
        one = rhosq.cdf(rsq, n=30, predictors=3, rho2=0.25), rhosq.quantile(p, n=30, predictors=3,
                                                                            rho2=0.25)
        rhosq.set_num_threads(7)
        many = rhosq.cdf(rsq, n=30, predictors=3, rho2=0.25), rhosq.quantile(p, n=30, predictors=3,
                                                                             rho2=0.25)
    finally:
        rhosq.set_num_threads(threads)
    assert all(np.array_equal(a, b) for a, b in zip(one, many))
    assert many[1][7] == rhosq.quantile(p[7], n=30, predictors=3, rho2=0.25)


def call(function, **changes):
    arguments = dict(call.defaults[function])
    arguments.update(changes)
    positional = [arguments.pop(name) for name in ("rsq", "p", "q") if name in arguments]
    return getattr(rhosq, function)(*positional, **arguments)


call.defaults = {
    "cdf": dict(rsq=0.3, n=20, predictors=2, rho2=0.1),
    "pdf": dict(rsq=0.3, n=20, predictors=2, rho2=0.1),
    "quantile": dict(p=0.5, n=20, predictors=2, rho2=0.1),
    "isf": dict(q=0.5, n=20, predictors=2, rho2=0.1),
    "interval": dict(rsq=0.3, n=20, predictors=2, conf=0.95),
    "power": dict(n=20, predictors=2, rho2=0.1, alpha=0.05, rho2_null=0.0),
    "sample_size": dict(predictors=2, rho2=0.1, power=0.8),
    "p_value": dict(rsq=0.3, n=20, predictors=2),
}


@pytest.mark.parametrize("function, changes, message", [
    ("cdf", dict(rho2=1.0), "rho2 = 1: must be at least 0 and below 1"),
    ("cdf", dict(rsq=float("nan")), "rsq = nan: must be a number"),
    ("cdf", dict(n=3), "n = 3: must be a whole number from 4 to 10000000 (at least predictors + 2)"),
    ("cdf", dict(n=20.5), "n = 20.5: must be a whole number from 4 to 10000000"),
    ("cdf", dict(n=3e9), "n = 3000000000: must be a whole number from 4 to 10000000"),
    ("cdf", dict(n=3e9, method="batch"), "n = 3000000000: must be a whole number from 4 to 2147483647"),
    ("cdf", dict(predictors=0), "predictors = 0: must be a whole number from 1 to 1000"),
    ("cdf", dict(predictors=2.5), "predictors = 2.5: must be a whole number from 1 to 1000"),
    # nvar= is said with the number of predictors it stands for.
    ("cdf", dict(predictors=None, nvar=1),
     "nvar = 1 (predictors = 0): must be a whole number from 1 to 1000"),
    ("power", dict(predictors=None, nvar=1002),
     "nvar = 1002 (predictors = 1001): must be a whole number from 1 to 1000"),
    ("cdf", dict(predictors=None, nvar=3, n=3),
     "nvar = 3 (predictors = 2): n = 3: must be a whole number from 4 to 10000000"),
    ("cdf", dict(method="batch", rho2=-0.5), "rho2 = -0.5: must be at least 0 and below 1"),
    ("pdf", dict(method="fast"), "pdf is computed by the exact method only"),
    ("quantile", dict(p=1.0), "p = 1: must be above 0 and below 1"),
    ("isf", dict(q=-0.5), "q = -0.5: must be above 0 and below 1"),
    ("interval", dict(rsq=1.5), "rsq = 1.5: must be between 0 and 1"),
    ("interval", dict(conf=0.0), "conf = 0: must be above 0 and below 1"),
    ("power", dict(alpha=2), "alpha = 2: must be above 0 and below 1"),
    ("power", dict(rho2_null=-1e-3), "rho2_null = -0.001: must be at least 0 and below 1"),
    ("sample_size", dict(power=0), "power = 0: must be above 0 and below 1"),
    ("sample_size", dict(predictors=200000), "predictors = 200000: must be a whole number from 1 to 1000"),
    ("p_value", dict(rsq=-0.1), "rsq = -0.1: must be between 0 and 1"),
])
def test_an_element_outside_its_domain_is_nan_with_a_warning_naming_it(function, changes,
                                                                        message):
    """Each bad value once as the only element, once beside a good one:
    the good element is computed as on its own, the bad one is NaN with
    status "invalid argument" and the message, and one warning names it."""
    with pytest.warns(RuntimeWarning) as warned:
        alone = first_answer(call(function, **changes), function)
    assert len(warned) == 1 and message in str(warned[0].message)
    assert warned[0].filename == __file__
    assert np.isnan(alone)
    if "method" in changes:
        return
    paired = {name: None if bad is None else [call.defaults[function].get(name, 3), bad]
              for name, bad in changes.items()}
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # full=True says it in the statuses
        both = first_answer(call(function, **paired, full=True), function)
    value, status, reason = (both.n, both.status, both.reason) if function == "sample_size" \
        else both
    good = first_answer(call(function), function)
    assert np.array_equal(value, [good, np.nan], equal_nan=True)
    assert status[1] == "invalid argument" and message in reason[1]


def first_answer(answer, function):
    return answer[0] if function == "interval" else answer


@pytest.mark.parametrize("changes, message", [
    (dict(nvar=3), "predictors= or as nvar="),
    (dict(predictors=None), "predictors= or as nvar="),
    (dict(method="slow"), "method = 'slow': must be 'exact', 'batch' or 'fast'"),
    (dict(rsq=[0.1, 0.2], n=[20, 30, 40]), "do not broadcast"),
    (dict(n=[[20], [20, 30]]), "n = [[20], [20, 30]]: must be a whole number"),
])
def test_usage_and_shape_errors_raise_value_error(changes, message):
    with pytest.raises(ValueError) as raised:
        call("cdf", **changes)
    assert message in str(raised.value)


@pytest.mark.parametrize("function, changes, message", [
    ("cdf", dict(rsq=np.datetime64("2020-01-01")),
     "rsq = numpy.datetime64('2020-01-01'): must be a number, not datetime64"),
    ("cdf", dict(rho2=datetime.datetime(2020, 1, 1)),
     "rho2 = datetime.datetime(2020, 1, 1, 0, 0): must be a number, not datetime"),
    ("power", dict(n=datetime.timedelta(days=20)),
     "n = datetime.timedelta(days=20): must be a whole number, not timedelta"),
    ("interval", dict(conf=np.array([1, 2], dtype="timedelta64[s]")),
     "conf: must be numbers, not values of type timedelta64[s]"),
    ("cdf", dict(rsq=np.zeros(2, dtype="f8,f8")),
     "rsq: must be numbers, not values of type [('f0', '<f8'), ('f1', '<f8')]"),
    ("quantile", dict(p=[0.5, None]), "p: must be numbers, not values of type object"),
    ("sample_size", dict(rho2=fractions.Fraction(1, 10)),
     "rho2 = Fraction(1, 10): must be a number, not Fraction"),
    ("cdf", dict(rsq=0.3 + 0j), "rsq = (0.3+0j): must be a number, not complex"),
    ("cdf", dict(rho2="0.1"), "rho2 = '0.1': must be a number, not str"),
    ("cdf", dict(n="20"), "n = '20': must be a whole number, not str"),
    ("p_value", dict(rsq=[b"0.3"]), "rsq: must be numbers, not values of type |S3"),
    ("cdf", dict(method=None), "method = None: must be 'exact', 'batch' or 'fast'"),
    ("interval", dict(method=2), "method = 2: must be 'exact', 'batch' or 'fast'"),
    ("power", dict(full="yes"), "full = 'yes': must be True or False"),
    ("p_value", dict(full=None), "full = None: must be True or False"),
])
def test_arguments_of_a_wrong_type_raise_type_error_naming_them(function, changes, message):
    with pytest.raises(TypeError) as raised:
        call(function, **changes)
    assert str(raised.value) == message


def test_masked_elements_are_masked_in_the_answer_and_not_computed():
    rho2 = np.ma.masked_array([0.1, 1.5, 0.2], mask=[False, True, False])  # 1.5 would raise
    rsq = np.ma.masked_array([[0.3], [np.nan]], mask=[[False], [True]])  # and so would NaN
    got = rhosq.cdf(rsq, n=20, predictors=2, rho2=rho2)
    assert isinstance(got, np.ma.MaskedArray)
    assert got.mask.tolist() == [[False, True, False], [True, True, True]]
    assert got[0, 0] == rhosq.cdf(0.3, n=20, predictors=2, rho2=0.1)
    assert got[0, 2] == rhosq.cdf(0.3, n=20, predictors=2, rho2=0.2)
    power = rhosq.power(n=np.ma.masked_array([50, 2], mask=[False, True]),
                        predictors=np.ma.masked_array([3, 0], mask=[False, True]), rho2=0.2)
    assert power.mask.tolist() == [False, True]
    assert power[0] == rhosq.power(n=50, predictors=3, rho2=0.2)
    # A reason lands on its own element behind a masked one.
    rsq = np.ma.masked_array([0.3, 1.0, 0.5], mask=[True, False, False])
    ci = rhosq.interval(rsq, n=30, predictors=2, full=True)
    assert ci.upper.status.tolist() == [None, "range edge", "ok"]
    assert "perfect fit" in ci.upper.reason[1] and ci.upper.reason[2] == ""
    assert ci.p_value.value.mask.tolist() == [True, False, False]
    assert np.ma.is_masked(rhosq.cdf(np.ma.masked, n=20, predictors=2, rho2=0.1))
    single = rhosq.sample_size(predictors=np.ma.masked_array(2), rho2=0.1, full=True)
    assert isinstance(single.n, np.ma.MaskedArray) and single.n == rhosq.sample_size(predictors=2,
                                                                                     rho2=0.1)


def test_an_invalid_element_of_a_large_array_spoils_only_itself():
    rho2 = np.full(100000, 0.3)
    rho2[[54321, 70000]] = 1.25, np.nan
    n = np.full(100000, 40.0)
    n[99999] = 40.5
    with pytest.warns(RuntimeWarning, match=r"rhosq.cdf: 3 result\(s\) not valid \(NaN\): "
                                            r"rho2 = 1.25: must be at least 0 and below 1"):
        got = rhosq.cdf(0.5, n=n, predictors=3, rho2=rho2)
    assert np.flatnonzero(np.isnan(got)).tolist() == [54321, 70000, 99999]
    assert (got[:54321] == rhosq.cdf(0.5, n=40, predictors=3, rho2=0.3)).all()
    full = rhosq.cdf(0.5, n=n, predictors=3, rho2=rho2, full=True)
    assert full.reason[[54321, 70000, 99999]].tolist() == [
        "rho2 = 1.25: must be at least 0 and below 1",
        "rho2 = nan: must be at least 0 and below 1",
        "n = 40.5: must be a whole number from 5 to 10000000 (at least predictors + 2)"]
    assert set(full.status[:54321]) == {"ok"}


def test_answers_not_valid_are_nan_with_a_warning_or_a_status():
    arguments = dict(predictors=2, rho2=[0.3, 0.0001], power=0.99, method="batch")
    with pytest.warns(RuntimeWarning, match="1 result.*no sample size up to 150000") as warned:
        n = rhosq.sample_size(**arguments)
    assert warned[0].filename == __file__  # points at the caller
    assert n[0] > 0 and np.isnan(n[1])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        full = rhosq.sample_size(**arguments, full=True)
    assert full.status.tolist() == ["ok", "range edge"]
    assert full.reason[0] == "" and "150000" in full.reason[1]
    with pytest.warns(RuntimeWarning, match="perfect fit"):
        ci = rhosq.interval(1.0, n=30, predictors=2)
    assert np.isnan(ci.upper) and ci.p_value == 0


def test_threads_from_the_environment():
    code = "import rhosq; print(rhosq.get_num_threads())"
    environment = dict(os.environ, RHOSQ_NUM_THREADS="3")
    done = subprocess.run([sys.executable, "-c", code], env=environment, capture_output=True,
                          text=True, check=True)
    assert done.stdout == "3\n"
    environment["RHOSQ_NUM_THREADS"] = "many"
    done = subprocess.run([sys.executable, "-c", code], env=environment, capture_output=True,
                          text=True)
    assert done.returncode != 0 and "RHOSQ_NUM_THREADS = 'many'" in done.stderr
    for threads in (0, -1):
        with pytest.raises(ValueError, match=f"threads = {threads}: must be at least 1"):
            rhosq.set_num_threads(threads)
