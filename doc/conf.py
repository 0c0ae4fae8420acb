# Sphinx configuration of the rhosq documentation, built by `make docs`
# into build/docs/html.  The pages are Markdown (MyST); the Python reference
# comes from the package's docstrings (the Makefile puts a built package on
# the path), the R reference from the package's Rd pages, the gallery from
# rhosq.plot at build time.

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(HERE / "_ext"))

project = "rhosq"
copyright = "the rhosq authors (MIT licence)"
release = (ROOT / "VERSION").read_text().split()[0]
version = release

extensions = [
    "myst_parser",
    "sphinx.ext.autodoc",
    "sphinx.ext.doctest",
    "matplotlib.sphinxext.plot_directive",
    "rd_reference",
    "questions_reference",
]
source_suffix = {".md": "markdown", ".rst": "restructuredtext"}
exclude_patterns = ["_ext"]

myst_heading_anchors = 3

autodoc_member_order = "bysource"
autodoc_default_options = {"members": True, "undoc-members": False}

# The doctests print what the guide shows, digit for digit.
doctest_global_setup = "import rhosq"

plot_formats = [("png", 96)]
plot_html_show_formats = False
plot_html_show_source_link = False
plot_include_source = True

# The questions' reference: the description the built tool prints.
import os
rhosq_tool = os.environ.get("RHOSQ_TOOL", str(ROOT / "build" / "release" / "cli" / "rhosq"))

# The R reference: the package's Rd pages, converted when the site is built.
rd_directory = str(ROOT / "r" / "man")

html_theme = "sphinx_rtd_theme"
html_title = f"rhosq {release}"
html_show_sourcelink = False
html_copy_source = False
html_static_path = ["_static"]
html_css_files = ["wrap-tables.css"]
