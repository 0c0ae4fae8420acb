"""Every output format of the command-line tool read back by a real parser.

Runs one grid (with a row whose results are not valid) in table, csv, tsv
and json, reads them with Python's csv and json modules, and checks that
all four hold the same rows and columns: the same values in full in csv,
tsv and json, the same values to six significant digits in the table, and
no number where a result is not valid.

    formats_test.py PATH-TO-RHOSQ
"""
import csv
import io
import json
import re
import subprocess
import sys

PROGRAM = sys.argv[1]
GRID = ["interval", "--n", "10,100", "--predictors", "2", "--rsq", "0.25,1",
        "--conf", "0.9,0.95"]


def run(fmt):
    done = subprocess.run([PROGRAM, *GRID, "--format", fmt], capture_output=True,
                          text=True, check=True)
    assert done.stderr == "", done.stderr
    return done.stdout


def number(text):
    return None if text == "" else float(text)


def main():
    rows = json.loads(run("json"))
    assert len(rows) == 8, rows
    columns = list(rows[0])
    assert columns == ["n", "predictors", "nvar", "rsq", "conf", "lower", "upper",
                       "bound", "p_value", "status", "message"], columns
    results = ["lower", "upper", "bound", "p_value"]

    for fmt, delimiter in (("csv", ","), ("tsv", "\t")):
        table = list(csv.DictReader(io.StringIO(run(fmt)), delimiter=delimiter))
        assert len(table) == len(rows), fmt
        for got, want in zip(table, rows):
            assert list(got) == columns, (fmt, list(got))
            for column in columns:
                if column in ("status", "message"):
                    assert got[column] == want[column], (fmt, column, got, want)
                else:
                    assert number(got[column]) == want[column], (fmt, column, got, want)

    # The table: a heading, then one line per row, columns two blanks apart.
    lines = run("table").splitlines()
    assert re.split(r"\s{2,}", lines[0].strip()) == columns, lines[0]
    assert len(lines) == 1 + len(rows)
    for line, want in zip(lines[1:], rows):
        fields = re.split(r"\s{2,}", line.strip())
        for column, field in zip(columns, fields):
            value = want[column]
            if column in results:
                assert field == ("-" if value is None else "%.6g" % value), (column, field)
            elif column in ("status", "message"):
                assert field == value, (column, field)
            else:
                assert float(field) == value, (column, field)
        if not want["message"]:
            assert len(fields) == len(columns) - 1, fields

    invalid = [row for row in rows if row["rsq"] == 1]
    assert invalid and all(row["upper"] is None and row["status"] != "ok" for row in invalid)
    print("formats: %d rows read back alike from table, csv, tsv and json" % len(rows))


if __name__ == "__main__":
    main()
