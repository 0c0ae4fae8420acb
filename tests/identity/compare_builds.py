#!/usr/bin/python3
"""Runs two builds of the batch program on every request file of a folder
and compares, byte for byte, what they leave: QZ.OUT, standard output,
standard error and the exit status.  Each run has a fresh directory; every
third one starts with an earlier QZ.OUT in it.  Runs go in parallel.  Then
compares every bit of the series routines' results on the folder's
values.txt (series_values of both builds).

usage: compare_builds.py PLAIN_BUILD LEVERED_BUILD DIR [JOBS]
(the build folders hold multi/multi and tests/identity/series_values)
Exit status 0 when everything is the same in both builds.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 300
EARLIER_RESULT = b" earlier result\r\n"


def run(multi, request, earlier):
    work = tempfile.mkdtemp(prefix="qz-identity-")
    try:
        shutil.copyfile(request, os.path.join(work, "QZ.INP"))
        if earlier:
            with open(os.path.join(work, "QZ.OUT"), "wb") as f:
                f.write(EARLIER_RESULT)
        try:
            done = subprocess.run([multi], cwd=work, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=TIMEOUT_SECONDS)
            status, out, err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired:
            status, out, err = "timeout", b"", b""
        result = os.path.join(work, "QZ.OUT")
        qz_out = open(result, "rb").read() if os.path.exists(result) else None
        return {"QZ.OUT": qz_out, "stdout": out, "stderr": err, "exit status": status}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def compare(plain, levered, request, index):
    earlier = index % 3 == 0
    a = run(plain, request, earlier)
    b = run(levered, request, earlier)
    differs = [key for key in a if a[key] != b[key]]
    if a["exit status"] == "timeout":
        differs.append("timeout")
    return request, differs, a["exit status"]


def compare_values(plain_tool, levered_tool, values, jobs):
    """The lines of values.txt whose results differ; the chunks go in parallel."""
    lines = open(values).read().splitlines(keepends=True)
    chunks = [lines[i:i + 200] for i in range(0, len(lines), 200)]

    def outputs(chunk):
        text = "".join(chunk).encode()
        a = subprocess.run([plain_tool], input=text, capture_output=True, timeout=TIMEOUT_SECONDS)
        b = subprocess.run([levered_tool], input=text, capture_output=True, timeout=TIMEOUT_SECONDS)
        if a.returncode != 0 or b.returncode != 0 or a.stderr or b.stderr:
            return [f"a run of series_values failed: {chunk[0].strip()} ..."]
        return [f"{line.strip()}: {x} / {y}" for line, x, y in
                zip(chunk, a.stdout.decode().splitlines(), b.stdout.decode().splitlines()) if x != y] + \
               ([] if len(a.stdout.splitlines()) == len(chunk) == len(b.stdout.splitlines())
                else [f"missing results near {chunk[0].strip()}"])

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return len(lines), [d for found in pool.map(outputs, chunks) for d in found]


def main():
    plain_build, levered_build, folder = (os.path.abspath(arg) for arg in sys.argv[1:4])
    plain = os.path.join(plain_build, "multi", "multi")
    levered = os.path.join(levered_build, "multi", "multi")
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count() or 2
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".inp"))
    failures = 0
    statuses = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for request, differs, status in pool.map(
                lambda item: compare(plain, levered, item[1], item[0]), enumerate(files)):
            statuses[status] = statuses.get(status, 0) + 1
            if differs:
                failures += 1
                print(f"DIFFERS {request}: {', '.join(differs)}")
    print(f"{len(files)} request files, exit statuses {statuses}, {failures} differ")

    tool = os.path.join("tests", "identity", "series_values")
    count, differs = compare_values(os.path.join(plain_build, tool), os.path.join(levered_build, tool),
                                    os.path.join(folder, "values.txt"), jobs)
    for line in differs:
        print(f"DIFFERS {line}")
    print(f"{count} direct calls of the series routines, {len(differs)} differ")
    return 1 if failures or differs or not files or not count else 0


if __name__ == "__main__":
    sys.exit(main())
