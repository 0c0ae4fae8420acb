"""Ctrl-C: a long call ends soon after SIGINT with KeyboardInterrupt, and
the interpreter's lock is released while it computes."""

import signal
import subprocess
import sys

import pytest

# A child process on two threads: a second Python thread ticks while the
# call computes (it could not with the lock held); after the interrupt the
# child answers once more.  cdf(0.4, n=40, predictors=3, rho2=0.2) is
# 0.8928587... (the library's worked example).
CHILD = """
import threading, time
import numpy as np
import rhosq

def tick():
    while True:
        time.sleep(0.05)
        print("tick", flush=True)

rhosq.set_num_threads(2)
print("computing", flush=True)
threading.Thread(target=tick, daemon=True).start()
try:
    {call}
except KeyboardInterrupt:
    print("interrupted", round(rhosq.cdf(0.4, n=40, predictors=3, rho2=0.2), 5), flush=True)
else:
    print("finished", flush=True)
"""

# Each call runs for minutes: the interval at rsq = 0.999999 with the batch
# series for more than two, each cdf at n = 10**6 about 0.3 s with no
# progress report inside it.  The child must end well within this bound.
ENDS_WITHIN_SECONDS = 10


@pytest.mark.parametrize("call", [
    # one search on the calling thread, stopped inside the library
    "rhosq.interval(0.999999, n=100, predictors=4, method='batch')",
    # one block of values on the calling thread, stopped between them
    "rhosq.cdf(np.full(200, 0.9), n=10**6, nvar=5, rho2=0.99, method='batch')",
    # searches on worker threads
    "rhosq.interval(np.full(4, 0.999999), n=100, predictors=4, method='batch')",
    # blocks of values on worker threads
    "rhosq.cdf(np.full(2000, 0.9), n=10**6, nvar=5, rho2=0.99, method='batch')",
])
def test_ctrl_c_ends_a_long_call_with_keyboard_interrupt(call):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(call=call)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "computing\n"
        for _ in range(3):
            assert child.stdout.readline() == "tick\n"
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=ENDS_WITHIN_SECONDS)
    finally:
        child.kill()
        child.wait()
    assert "interrupted 0.89286\n" in out and "finished" not in out, err
    assert child.returncode == 0, err
