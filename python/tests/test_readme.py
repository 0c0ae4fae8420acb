"""The README's Python example prints what the README shows."""

import contextlib
import io
import re

from conftest import REPOSITORY


def test_readme_example_prints_as_shown(tmp_path, monkeypatch):
    readme = (REPOSITORY / "README.md").read_text()
    section = readme.split("\n## Python\n", 1)[1].split("\n## ", 1)[0]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shown = re.search(r"\nprints\n\n((?:    .*\n)+)", section).group(1)
    expected = "".join(line[4:] + "\n" for line in shown.splitlines())
    monkeypatch.chdir(tmp_path)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "README.md", "exec"), {})
    assert printed.getvalue() == expected
    assert (tmp_path / "power.png").read_bytes().startswith(b"\x89PNG")
