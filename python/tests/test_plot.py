"""The plots render (Agg) and show what they say."""

import io

import matplotlib.pyplot as plt
import numpy as np

import rhosq
import rhosq.plot

PNG = b"\x89PNG\r\n\x1a\n"


def png_of(fig):
    buffer = io.BytesIO()
    fig.savefig(buffer, format="png")
    plt.close(fig)
    return buffer.getvalue()


def test_power_curve_marks_the_chosen_sample_sizes():
    fig = rhosq.plot.power_curve(n=range(20, 301), predictors=5, rho2=[0.13, 0.25], power=0.8)
    ax = fig.axes[0]
    labels = [text.get_text() for text in ax.get_legend().get_texts()]
    assert labels[:2] == ["wanted power 0.8", "ρ² = 0.13: n = 95"]
    for (curve, marker), label in zip([ax.lines[1:3], ax.lines[3:5]], labels[1:]):
        n, power = curve.get_xdata(), curve.get_ydata()
        [chosen] = marker.get_xdata()
        assert label.endswith(f"n = {chosen:.0f}") and len(n) == 281
        assert power[n == chosen] > 0.8 and power[n == chosen - 1] <= 0.8
    assert png_of(fig).startswith(PNG)


def test_interval_shades_the_tails_beyond_the_observed_value():
    fig = rhosq.plot.interval(rsq=0.25, n=100, predictors=4, conf=0.95)
    ax = fig.axes[0]
    assert "[0.0883, 0.3792]" in ax.get_title()
    lower, upper = ax.lines[0], ax.lines[1]
    for line, end in ((lower, 0.0883117), (upper, 0.3792095)):
        r, density = line.get_xdata(), line.get_ydata()
        area = np.trapz(density, r)   # the grid holds 99.9% of each distribution
        assert 0.998 < area < 1.0005
        tail = r >= 0.25 if line is lower else r <= 0.25
        assert abs(np.trapz(density[tail], r[tail]) - 0.025) < 2e-3
    assert png_of(fig).startswith(PNG)


def test_interval_of_a_perfect_fit_shows_only_the_observed_value():
    fig = rhosq.plot.interval(rsq=1.0, n=30, predictors=2)
    ax = fig.axes[0]
    assert len(ax.lines) == 1 and "[none, none]" in ax.get_title()
    assert png_of(fig).startswith(PNG)


def test_distribution_draws_cdf_and_density():
    fig = rhosq.plot.distribution(n=40, nvar=4, rho2=[0.0, 0.2, 0.5])
    cdf_axes, density_axes = fig.axes
    assert len(cdf_axes.lines) == len(density_axes.lines) == 3
    r = cdf_axes.lines[1].get_xdata()
    assert np.array_equal(cdf_axes.lines[1].get_ydata(),
                          rhosq.cdf(r, n=40, nvar=4, rho2=0.2))
    assert png_of(fig).startswith(PNG)
