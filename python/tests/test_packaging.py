"""The package as users install it: a wheel built offline against the
system's setuptools and pybind11, installed into a fresh virtual
environment and into a directory of its own, each importing and computing;
and the source tree as it was before."""

import os
import subprocess
import sys

from conftest import REPOSITORY

SOURCE = REPOSITORY / "python"


def run(*command, env=None, cwd=None):
    done = subprocess.run([str(c) for c in command], env=env, cwd=cwd, capture_output=True,
                          text=True)
    assert done.returncode == 0, f"{command}:\n{done.stdout}\n{done.stderr}"
    return done.stdout


def source_state():
    """What git says of python/, ignored files included, or else every path under it."""
    if (REPOSITORY / ".git").exists():
        return run("git", "-C", REPOSITORY, "status", "--porcelain", "--ignored", "--", "python")
    return sorted(str(p.relative_to(SOURCE)) for p in SOURCE.rglob("*"))


def test_wheel_installs_into_a_virtual_environment_and_a_directory(tmp_path):
    before = source_state()
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    env.setdefault("RHOSQ_BUILD_JOBS", "4")
    pip = ["-m", "pip", "--disable-pip-version-check", "--no-input"]
    run(sys.executable, *pip, "wheel", "--no-build-isolation", "--no-index", "--no-deps",
        "--wheel-dir", tmp_path / "wheels", SOURCE, env=env)
    wheels = list((tmp_path / "wheels").glob("rhosq-*.whl"))
    assert len(wheels) == 1

    ask = ("import rhosq; print(rhosq.__file__); "
           "print(round(rhosq.cdf(0.4, n=40, predictors=3, rho2=0.2), 5))")
    run(sys.executable, "-m", "venv", "--system-site-packages", tmp_path / "env", env=env)
    python = tmp_path / "env" / "bin" / "python"
    run(python, *pip, "install", "--no-index", wheels[0], env=env)  # NumPy: the system's
    where, value = run(python, "-c", ask, env=env, cwd=tmp_path).split()
    assert where.startswith(str(tmp_path / "env")) and value == "0.89286"

    run(sys.executable, *pip, "install", "--no-index", "--no-deps", "--root-user-action=ignore",
        "--target", tmp_path / "site", wheels[0], env=env)
    where, value = run(sys.executable, "-c", ask, env=dict(env, PYTHONPATH=str(tmp_path / "site")),
                       cwd=tmp_path).split()
    assert where.startswith(str(tmp_path / "site")) and value == "0.89286"

    assert source_state() == before
    assert not (SOURCE / "build").exists() and not list(SOURCE.glob("*.egg-info"))
