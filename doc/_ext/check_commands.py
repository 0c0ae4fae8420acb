"""Runs the command-line examples of the documentation and compares their output.

    check_commands.py TOOL_DIRECTORY PAGE.md...

An example is a ```console block: each line starting with "$ " is a command,
the lines up to the next command its output (standard output and standard
error together, as a terminal shows them).  Every command that calls rhosq
runs in bash from the repository's root, with TOOL_DIRECTORY first on the
PATH, and must print what the page shows, line for line; blanks at the ends
of lines and empty lines at the end do not count.  Commands that do not call
rhosq are not run.  Prints one line per example that differs and exits 1 if
any does.
"""

import difflib
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONSOLE_BLOCK = re.compile(r"^```console\n(.*?)^```", re.S | re.M)
CALLS_RHOSQ = re.compile(r"(^|[|;&]\s*)rhosq\b")


def examples(page):
    """(line of the command, command, shown output) of every console block."""
    text = page.read_text()
    for block in CONSOLE_BLOCK.finditer(text):
        first_line = text.count("\n", 0, block.start(1)) + 1
        command = None
        for offset, line in enumerate(block.group(1).splitlines()):
            if line.startswith("$ "):
                if command:
                    yield command
                command = (first_line + offset, line[2:], [])
            elif command:
                command[2].append(line)
        if command:
            yield command


def normal(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def main(tool_directory, pages):
    environment = dict(os.environ, PATH=f"{Path(tool_directory).resolve()}:{os.environ['PATH']}")
    failures = checked = 0
    for page in map(Path, pages):
        for line, command, shown in examples(page):
            if not CALLS_RHOSQ.search(command):
                continue
            checked += 1
            run = subprocess.run(["bash", "-c", command + " 2>&1"], cwd=ROOT, env=environment,
                                 capture_output=True, text=True, timeout=60)
            printed = normal(run.stdout.splitlines())
            if printed != normal(shown):
                failures += 1
                print(f"{page}:{line}: {command}: the output differs from the page's")
                for line_of_difference in difflib.unified_diff(
                        normal(shown), printed, "shown", "printed", lineterm="", n=1):
                    print(line_of_difference)
    print(f"{checked} command-line examples checked, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
