"""Plots of power, intervals and the distribution of RSQUARE (matplotlib).

Each function draws on a new Figure (through matplotlib.pyplot, so that
``plt.show()`` and notebooks show it) and returns it; save it with
``fig.savefig("power.png")``.  The design is given as ``predictors=`` or
``nvar=``, as everywhere in rhosq.

The density of RSQUARE is drawn as the derivative of the library's
distribution function, taken by central differences (second order,
numpy.gradient) on the plotting grid of 601 points between the 0.05% and
99.95% points of the distributions shown.  It is for the eye: the exact
series is accurate to about 1e-9 absolute, so the differences carry about
1e-9 / (grid step) of noise, far below a line's width.
"""

import numpy as np

import rhosq

__all__ = ["power_curve", "interval", "distribution"]

_GRID_POINTS = 601
_TAIL = 0.0005  # the grid spans the central 99.9% of each distribution


def _pyplot():
    import matplotlib.pyplot as plt  # only when a plot is asked for
    return plt


def _predictors_text(predictors, nvar):
    k = predictors if predictors is not None else nvar - 1
    return f"{k} predictor{'' if k == 1 else 's'}"


def _grid(n, design, rho2s, method, include=()):
    """Points from the lowest 0.05% point to the highest 99.95% point of
    RSQUARE over the population values `rho2s`, and the points in `include`."""
    rho2s = np.asarray(rho2s, dtype=float)
    low = rhosq.quantile(_TAIL, n=n, rho2=rho2s, method=method, **design)
    high = rhosq.quantile(1 - _TAIL, n=n, rho2=rho2s, method=method, **design)
    ends = np.concatenate([np.ravel(low), np.ravel(high), np.ravel(include)])
    ends = ends[np.isfinite(ends)]
    start, stop = ends.min(), ends.max()
    pad = 0.03 * (stop - start)
    return np.linspace(max(0.0, start - pad), min(1.0, stop + pad), _GRID_POINTS)


def _density(r, cdf):
    """The density from the distribution function on the grid r."""
    return np.gradient(cdf, r, axis=-1)


def _density_limit(density):
    """A top for the density axis that the pole at RSQUARE = 0 of one
    predictor does not flatten everything else to: the highest density
    beyond the grid's first 5%."""
    return 1.1 * np.nanmax(density[..., _GRID_POINTS // 20:])



def power_curve(*, n=range(20, 301), predictors=None, nvar=None, rho2, alpha=0.05, power=0.8,
                rho2_null=0.0, method="exact"):
    """Power against the sample size n, one line per population value in
    `rho2`, with the wanted `power` and the smallest n that reaches it
    (rhosq.sample_size) marked on each line.

    Example: power_curve(n=range(20, 301), predictors=3, rho2=[0.05, 0.1, 0.15])
    """
    design = dict(predictors=predictors, nvar=nvar)
    sizes = np.asarray(list(n) if not isinstance(n, np.ndarray) else n)
    rho2s = np.atleast_1d(np.asarray(rho2, dtype=float))
    curves = rhosq.power(n=sizes[None, :], rho2=rho2s[:, None], alpha=alpha, rho2_null=rho2_null,
                         method=method, **design)
    chosen = rhosq.sample_size(rho2=rho2s, alpha=alpha, power=power, rho2_null=rho2_null,
                               method=method, full=True, **design)
    plt = _pyplot()
    fig, ax = plt.subplots(figsize=(7, 4.5))
    ax.axhline(power, color="0.5", linestyle="--", linewidth=1, label=f"wanted power {power:g}")
    for r2, curve, size, reached in zip(rho2s, curves, chosen.n, chosen.power):
        found = np.isfinite(size)
        largest = "10000000" if method == "exact" else "150000"
        label = f"ρ² = {r2:g}: n = {int(size)}" if found else f"ρ² = {r2:g}: no n up to {largest}"
        (line,) = ax.plot(sizes, curve, label=label)
        if found and sizes.min() <= size <= sizes.max():
            ax.plot([size], [reached], "o", color=line.get_color())
            ax.vlines(size, 0, reached, colors=line.get_color(), linestyles=":", linewidth=1)
    null = "0" if rho2_null == 0 else f"{rho2_null:g}"
    ax.set(xlabel="sample size n", ylabel="power", ylim=(0, 1.02),
           title=f"Power of the test of ρ² = {null} "
                 f"({_predictors_text(predictors, nvar)}, α = {alpha:g})")
    ax.grid(alpha=0.3)
    ax.legend(loc="lower right")
    return fig


def interval(*, rsq, n, predictors=None, nvar=None, conf=0.95, method="exact"):
    """The distribution of RSQUARE at the ends of the confidence interval
    for RHO2 (rhosq.interval), with the observed rsq: at the lower end the
    probability above rsq is (1 - conf)/2, at the upper end the probability
    below it (shaded).  An end that is not valid (a perfect fit has no upper
    end) is left out.

    Example: interval(rsq=0.25, n=100, predictors=4, conf=0.95)
    """
    design = dict(predictors=predictors, nvar=nvar)
    ci = rhosq.interval(rsq, n=n, conf=conf, method=method, full=True, **design)
    ends = [(name, end.value) for name, end in (("lower", ci.lower), ("upper", ci.upper))
            if np.isfinite(end.value)]
    plt = _pyplot()
    fig, ax = plt.subplots(figsize=(7, 4.5))
    if ends:
        values = np.array([value for _, value in ends])
        r = _grid(n, design, values, method, include=[rsq])
        densities = _density(r, rhosq.cdf(r, n=n, rho2=values[:, None], method=method,
                                          **design))
        for (name, value), density in zip(ends, densities):
            (line,) = ax.plot(r, density, label=f"{name} end ρ² = {value:.4f}")
            tail = r >= rsq if name == "lower" else r <= rsq
            ax.fill_between(r, density, where=tail, color=line.get_color(), alpha=0.25)
        ax.set_ylim(0, _density_limit(densities))
    ax.axvline(rsq, color="black", linewidth=1.2, label=f"observed R² = {rsq:g}")
    shown = ", ".join(f"{value:.4f}" if np.isfinite(value) else "none"
                      for value in (ci.lower.value, ci.upper.value))
    ax.set(xlabel="R²", ylabel="density",
           title=f"{conf:.0%} interval for ρ²: [{shown}] "
                 f"(n = {n}, {_predictors_text(predictors, nvar)})")
    ax.grid(alpha=0.3)
    ax.legend()
    return fig


def distribution(*, n, predictors=None, nvar=None, rho2, method="exact"):
    """The distribution function and the density of RSQUARE, one line per
    population value in `rho2`.

    Example: distribution(n=40, predictors=3, rho2=[0, 0.2, 0.5])
    """
    design = dict(predictors=predictors, nvar=nvar)
    rho2s = np.atleast_1d(np.asarray(rho2, dtype=float))
    r = _grid(n, design, rho2s, method)
    cdfs = rhosq.cdf(r, n=n, rho2=rho2s[:, None], method=method, **design)
    densities = _density(r, cdfs)
    plt = _pyplot()
    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 4.2))
    for r2, cdf, density in zip(rho2s, cdfs, densities):
        left.plot(r, cdf, label=f"ρ² = {r2:g}")
        right.plot(r, density, label=f"ρ² = {r2:g}")
    left.set(xlabel="R²", ylabel="P(R² ≤ r)", ylim=(0, 1.02), title="distribution function")
    right.set(xlabel="R²", ylabel="density", ylim=(0, _density_limit(densities)), title="density")
    for ax in (left, right):
        ax.grid(alpha=0.3)
        ax.legend()
    fig.suptitle(f"R² for n = {n}, {_predictors_text(predictors, nvar)}")
    fig.tight_layout()
    return fig
