"""The library's random variates of RSQUARE through the function made from
its description: the bits of tests/data/variates.tsv (computed there
independently of the library), whole inputs beyond 32 bits (seeds and draws
up to 2^53 - 1)."""

import numpy as np

import rhosq


def test_variates_are_the_streams_bits():
    got = rhosq.variate(n=50, predictors=3, rho2=0.2, seed=7, draw=np.array([1, 2, 1000]))
    assert [x.hex() for x in got] == ["0x1.05b68fdb6a036p-1", "0x1.5d53a7ce6177cp-4",
                                      "0x1.70105d87f51bbp-3"]
    largest = 2**53 - 1
    assert rhosq.variate(n=10000000, predictors=1000, rho2=0.999, seed=largest,
                         draw=largest).hex() == "0x1.ff7cd7c241ac2p-1"
    assert rhosq.variate(n=50, predictors=3, rho2=0.2, seed=7) == got[0]
