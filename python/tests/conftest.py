"""Shared fixtures: the library's own answers, and the Agg backend for plots."""

import os
import subprocess
from pathlib import Path

import matplotlib
import pytest

matplotlib.use("Agg")

REPOSITORY = Path(__file__).resolve().parents[2]
DEFAULT_TOOL = REPOSITORY / "build" / "release" / "tests" / "python" / "library_values"


@pytest.fixture(scope="session")
def library():
    """library(requests) -> for each request line (see
    tests/python/library_values.cpp) the list of (value, status code,
    refined) answers, from the C++ library itself."""
    tool = Path(os.environ.get("RHOSQ_LIBRARY_VALUES", DEFAULT_TOOL))
    if not tool.is_file():
        pytest.skip(f"the library's answers need {tool} (make build, or set RHOSQ_LIBRARY_VALUES)")

    def answers(requests):
        done = subprocess.run([str(tool)], input="\n".join(requests) + "\n", text=True,
                              capture_output=True, check=True)
        lines = done.stdout.splitlines()
        assert len(lines) == len(requests)
        result = []
        for line in lines:
            fields = line.split()
            result.append([(float(fields[i]), int(fields[i + 1]), fields[i + 2] == "1")
                           for i in range(0, len(fields), 3)])
        return result

    return answers
