"""Build of the rhosq Python package.

The extension module compiles the library's own sources where they lie in
the repository (no copy is kept here): the list is read from
src/library-sources.txt, the version from the repository's VERSION file.  The
repository is found from this file's place, or from RHOSQ_SOURCE_DIR when
the package directory was copied elsewhere (pip builds in place since pip
21.3, so a plain `pip install ./python` needs neither).

Nothing is built in the source tree: the objects and the metadata go to
RHOSQ_BUILD_DIR where that is set (kept, for the next build), else to a
temporary directory removed when the build ends.
"""

import ast
import atexit
import os
import shutil
import tempfile
from pathlib import Path

import sysconfig

import pybind11
from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = Path(os.environ.get("RHOSQ_SOURCE_DIR", HERE.parent)).resolve()
SOURCES_LIST = ROOT / "src" / "library-sources.txt"
if not SOURCES_LIST.is_file():
    raise SystemExit(
        f"rhosq: the library's sources are not at {ROOT} (no src/library-sources.txt); "
        "install from the repository's python/ directory or set RHOSQ_SOURCE_DIR")


def library_sources():
    """The library's sources relative to the repository root, one a line in
    src/library-sources.txt (the CMake build checks the list against its
    own)."""
    return [line.strip() for line in SOURCES_LIST.read_text().splitlines() if line.strip()]


def relative(path):
    """A path from this directory, as setuptools wants its sources."""
    return os.path.relpath(ROOT / path, HERE)


VERSION = (ROOT / "VERSION").read_text().split()[0]

if os.environ.get("RHOSQ_BUILD_DIR"):
    BUILD_DIR = os.path.abspath(os.environ["RHOSQ_BUILD_DIR"])
else:
    BUILD_DIR = tempfile.mkdtemp(prefix="rhosq-build-")
    atexit.register(shutil.rmtree, BUILD_DIR, True)

core = Pybind11Extension(
    "rhosq._core",
    sources=["ext/core.cpp"] + [relative(s) for s in library_sources()],
    include_dirs=[relative("include"), relative("src")],
    define_macros=[("RHOSQ_VERSION_STRING", f'"{VERSION}"'), ("RHOSQ_STATIC", None)],
    # A header's change rebuilds the module.
    depends=[relative(h) for pattern in ("src/**/*.h", "include/**/*.h*")
             for h in sorted(ROOT.glob(pattern))],
    # The same bits as the native build: no FMA contraction, no fast-math.
    extra_compile_args=["-ffp-contract=off", "-fno-fast-math",
                        "-Wall", "-Wextra", "-Wpedantic", "-Wshadow",
                        # warnings for our code only, not for pybind11's and Python's headers
                        "-isystem", pybind11.get_include(),
                        "-isystem", sysconfig.get_paths()["include"]],
    cxx_std=20,
)

ParallelCompile("RHOSQ_BUILD_JOBS", default=min(8, os.cpu_count() or 1)).install()

setup(
    name="rhosq",
    version=VERSION,
    description="Exact inference on the squared multiple correlation (RHO2, RSQUARE)",
    packages=["rhosq"],
    ext_modules=[core],
    long_description=ast.get_docstring(ast.parse((HERE / "rhosq" / "__init__.py").read_text())),
    long_description_content_type="text/plain",
    python_requires=">=3.9",
    # Against the system's NumPy (Debian's python3-numpy) install with
    # --no-deps, as the Makefile does for --target.
    install_requires=["numpy"],
    extras_require={"plot": ["matplotlib"]},
    zip_safe=False,
    options={"build": {"build_base": BUILD_DIR}, "egg_info": {"egg_base": BUILD_DIR}},
)
