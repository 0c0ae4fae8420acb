"""The calculator in a real browser: headless Chromium driven by Selenium
against the built site on a local server (127.0.0.1, a free port).

The page is made from the library's description of every question: each
question has its tab and its form, whose example it answers, and, where
the build has the command-line tool, its description is the tool's
`rhosq questions --format json`.  Each form is loaded through its address
and through typing; the answers are compared with the everyday questions'
known values and, where the build has the command-line tool, with its
output for a table of requests (the page's CSV with `rhosq ... --format
csv`, its table with `--digits 6`).  Bad input (the form's words beside the field), the order
of a grid's rows, the charts (the test's densities against the beta
distribution, a table's chart against its values, both models' power, the
expected width against n, their downloads), a long computation that leaves the page
usable and can be cancelled (also by Escape), Back and Forward, the page
opened from disk, its layout on a phone and a desktop, and the browser's
console are checked too; screenshots at desktop and phone width are saved
for a person to look at.

    test_web.py --site build/web --screenshots DIR [--rhosq PATH]
"""

import argparse
import csv
import functools
import http.server
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from xml.etree import ElementTree

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ARGS = None
SERVER = None
DRIVER = None
BASE = ""
WAIT_S = 60
# Fields whose last bits differ from the native build's, gathered over the
# comparisons with the command-line tool and reported at the end.
LAST_BITS = {}
TIMES_MS = {}

# The everyday questions: the address, the form's inputs as typed (in the
# library's order: the observation or probability, n, predictors, the
# population values, the levels), and the known values (to the five
# decimals given).
EVERYDAY = [
    ("interval", {"rsq": "0.25", "n": "100", "predictors": "4"},
     {"lower": 0.08831, "upper": 0.37921}),
    ("power", {"n": "80", "predictors": "3", "rho2": "0.15"}, {"power": 0.86652}),
    ("sample_size", {"predictors": "5", "rho2": "0.13", "power": "0.8"}, {"n": 95}),
    ("quantile", {"p": "0.95", "n": "30", "predictors": "4", "rho2": "0"}, {"quantile": 0.30623}),
    ("cdf", {"rsq": "0.4", "n": "40", "predictors": "3", "rho2": "0.2"}, {"cdf": 0.89286}),
]

# A table of requests for the comparison with the command-line tool: grids,
# defaults changed, the batch and fast methods, statuses that are not ok.
REQUESTS = [
    ("interval", {"rsq": "0.05,0.3,0.9", "n": "30,100,1000", "predictors": "1:3", "conf": "0.9"}),
    ("interval", {"rsq": "0,1", "n": "12", "predictors": "2"}),
    ("power", {"n": "20:200:30", "predictors": "3", "rho2": "0.1,0.2", "alpha": "0.01"}),
    ("power", {"n": "60", "predictors": "2", "rho2": "0.3", "rho2_null": "0.1"}),
    ("power", {"n": "50,500", "predictors": "6", "rho2": "0.05"}, "fast"),
    ("sample_size", {"predictors": "1,5,10", "rho2": "0.02,0.13,0.5", "power": "0.9"}),
    ("sample_size", {"predictors": "3", "rho2": "0.2", "rho2_null": "0.05", "alpha": "0.01"}),
    ("quantile", {"p": "0.05,0.5,0.99", "n": "30,300", "predictors": "4", "rho2": "0,0.3"}),
    ("cdf", {"rsq": "-0.1,0,0.4,1,1.2", "n": "40", "predictors": "3", "rho2": "0.2"}),
    ("cdf", {"rsq": "0.1:0.9:0.2", "n": "25", "predictors": "2", "rho2": "0.4"}, "fast"),
    ("p_value", {"rsq": "0.001,0.25,0.9", "n": "100,2000", "predictors": "4"}),
    ("p_value", {"rsq": "0.25", "n": "100", "predictors": "4", "rho2_null": "0.05"}),
    ("interval", {"rsq": "0.02", "n": "5000", "predictors": "10", "conf": "0.99"}),
    ("power", {"n": "40", "predictors": "2", "rho2": "0"}),
    ("quantile", {"p": "0.999", "n": "100", "predictors": "4", "rho2": "0.25"}, "fast"),
    ("interval", {"rsq": "0.02,0.3", "n": "30,100", "predictors": "2"}, "batch"),
    ("sample_size", {"predictors": "5", "rho2": "0.02,0.13", "power": "0.8"}, "batch"),
    ("moments", {"n": "10,50", "predictors": "3", "rho2": "0,0.2"}),
    ("logsf", {"rsq": "0.5,0.99", "n": "400", "predictors": "3", "rho2": "0.2"}),
]


def query(question, inputs, method="exact"):
    parts = [f"command={question}"] + [f"{k}={v}" for k, v in inputs.items()]
    if method != "exact":
        parts.append(f"method={method}")
    return "index.html?" + "&".join(parts)


def rhosq_line(question, inputs, method="exact"):
    line = [question]
    for k, v in inputs.items():
        line += ["--" + k.replace("_", "-"), v]
    return line + ([] if method == "exact" else ["--method", method])


def have_rhosq():
    return ARGS.rhosq and os.access(ARGS.rhosq, os.X_OK)


def run_rhosq(line):
    return subprocess.run([ARGS.rhosq] + line, capture_output=True, text=True, timeout=300)


# ---- the page ----

def section(question):
    return DRIVER.find_element(By.CSS_SELECTOR, f'section[data-question="{question}"]')


def wait_done(question, timeout=WAIT_S):
    result = section(question).find_element(By.CSS_SELECTOR, ".result")
    WebDriverWait(DRIVER, timeout).until(
        lambda d: "done" in result.get_attribute("class").split())
    return result


def open_page(address, question=None, timeout=WAIT_S):
    DRIVER.get(BASE + address)
    return wait_done(question, timeout) if question else None


def columns(question):
    """The names of the shown table's columns, in order."""
    return DRIVER.execute_script(
        "return [...arguments[0].querySelectorAll('table.results thead th')].map(th => th.textContent)",
        section(question))


def table(question):
    """The shown table as a list of {column: text}."""
    rows = DRIVER.execute_script("""
        const t = arguments[0].querySelector('table.results');
        if (!t) return null;
        const names = [...t.querySelectorAll('thead th')].map(th => th.textContent);
        return [...t.querySelectorAll('tbody tr')].map(tr =>
            Object.fromEntries([...tr.cells].map((td, i) => [names[i], td.textContent])));
    """, section(question))
    return rows


def page_csv(question):
    return section(question).find_element(By.CSS_SELECTOR, ".csv-text").get_attribute("textContent")


def result_text(question):
    return section(question).find_element(By.CSS_SELECTOR, ".result").get_attribute("textContent")


def type_into(question, inputs, method="exact"):
    """Types the inputs into the form (emptying every field first), as a
    person would, then presses Enter."""
    form = section(question).find_element(By.TAG_NAME, "form")
    for field in form.find_elements(By.CSS_SELECTOR, "input[type=text]"):
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.DELETE)
    last = None
    for name, value in inputs.items():
        last = form.find_element(By.CSS_SELECTOR, f'input[name="{name}"]')
        last.send_keys(value)
    form.find_element(By.CSS_SELECTOR, f'input[name=method][value="{method}"]').click()
    last.send_keys(Keys.ENTER)


def console_errors():
    return [e for e in DRIVER.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]


def close(a, b, rel=1e-9):
    return abs(a - b) <= rel * max(abs(a), abs(b), 1e-300)


def read_csv(text):
    return list(csv.DictReader(io.StringIO(text)))


class PageTest(unittest.TestCase):
    def tearDown(self):
        errors = console_errors()
        self.assertEqual(errors, [], "the browser's console has errors or warnings")

    def compare_with_tool(self, question, inputs, method="exact"):
        """The page's CSV against `rhosq --format csv`, and its table against
        `--format csv --digits 6`, column by column: every column of the page
        (the inputs in the library's order, the results, status and message)
        is the tool's column of that name, row by row; the tool may show
        more (nvar beside predictors)."""
        line = rhosq_line(question, inputs, method)
        full = run_rhosq(line + ["--format", "csv"])
        shown = run_rhosq(line + ["--format", "csv", "--digits", "6"])
        self.assertEqual(full.returncode, 0, full.stderr)
        expected, got = read_csv(full.stdout), read_csv(page_csv(question))
        self.assertEqual(len(got), len(expected), "rows")
        self.assertTrue(set(got[0]) <= set(expected[0]), f"{line}: columns {list(got[0])}, the "
                        f"tool's {list(expected[0])}")
        for want, have in zip(expected, got):
            want = without_refined(want)
            for column, value in have.items():
                if value == want[column]:
                    continue
                try:
                    a, b = float(want[column]), float(value)
                except ValueError:
                    self.fail(f"{line} {column}: {value!r}, the tool {want[column]!r}")
                self.assertTrue(close(a, b), f"{line} {column}: {b!r}, the tool {a!r}")
                LAST_BITS.setdefault(f"{question}.{column}", []).append(abs(a - b) / abs(a))
        for want, have in zip(read_csv(shown.stdout), table(question)):
            want = without_refined(want)
            for column, value in have.items():
                empty = "" if column in ("status", "message") else "-"
                self.assertEqual(value, want[column] or empty, f"{line} {column} as shown")


def without_refined(row):
    """A row of the tool with the mark of the refining search left out of its
    status: the tool adds it to the library's status ("ok (refined)"), the
    page shows the library's status as it is (both show the library's
    message, which names the refined results: "lower: refined")."""
    row = dict(row)
    row["status"] = row["status"].replace(" (refined)", "")
    return row


class Everyday(PageTest):
    def check_known(self, question, known):
        rows = table(question)
        self.assertEqual(len(rows), 1)
        row = rows[0]
        self.assertEqual(row["status"], "ok")
        for column, value in known.items():
            self.assertAlmostEqual(float(row[column]), value, delta=0.5e-5, msg=column)
        headline = section(question).find_element(By.CSS_SELECTOR, ".headline").text
        self.assertTrue(headline, "a one-row answer has its sentence")

    def test_through_the_address(self):
        for question, inputs, known in EVERYDAY:
            with self.subTest(question=question):
                result = open_page(query(question, inputs), question)
                self.check_known(question, known)
                cold = float(result.get_attribute("data-ms"))
                section(question).find_element(By.CSS_SELECTOR, "button[type=submit]").click()
                warm = float(wait_done(question).get_attribute("data-ms"))
                TIMES_MS[question] = (cold, warm)
                self.check_known(question, known)
                command = section(question).find_element(By.CSS_SELECTOR, ".command").text
                self.assertEqual(command, "rhosq " + " ".join(rhosq_line(question, inputs)))
                if have_rhosq():
                    self.compare_with_tool(question, inputs)

    def test_through_typing(self):
        open_page("index.html")
        for question, inputs, known in EVERYDAY:
            with self.subTest(question=question):
                DRIVER.find_element(By.CSS_SELECTOR, f'nav a[data-question="{question}"]').click()
                type_into(question, inputs)
                wait_done(question)
                self.check_known(question, known)
                # The address now holds the question.
                self.assertEqual(DRIVER.current_url, BASE + query(question, inputs))

    def test_p_value_and_fast(self):
        # An alias in the address opens its question.
        open_page("index.html?command=pvalue&rsq=0.25&n=100&predictors=4", "p_value")
        # P(RSQUARE > r | RHO2 = 0) is the upper tail of Beta(k/2, (n-k-1)/2):
        # for k = 4 (a = 2, an integer) 1 - I_r(2, b) = (1 - r)^b (1 + b r).
        b = (100 - 5) / 2
        expected = (1 - 0.25) ** b * (1 + b * 0.25)
        value = float(read_csv(page_csv("p_value"))[0]["p_value"])
        self.assertTrue(close(value, expected, 1e-9), (value, expected))
        self.assertIn("command=p_value", DRIVER.current_url)
        # An address written with the number of variables, nvar = k + 1.
        open_page("index.html?command=n&nvar=6,7&rho2=0.13&rho2-null=0", "sample_size")
        self.assertEqual([(r["predictors"], r["n"]) for r in table("sample_size")][:1], [("5", "95")])
        self.assertIn("predictors=5%2C6", DRIVER.current_url)
        open_page(query("power", {"n": "80", "predictors": "3", "rho2": "0.15"}, "fast"), "power")
        self.assertAlmostEqual(float(table("power")[0]["power"]), 0.86652, delta=1e-3)
        self.assertTrue(section("power").find_element(By.CSS_SELECTOR, ".command").text
                        .endswith("--method fast"))

    def test_the_interval_reports_its_sentence(self):
        # F = (0.25 / 4) / (0.75 / 95) = 7.92 on 4 and 95 degrees of freedom;
        # the interval's ends above, to two decimals.
        open_page(query("interval", {"rsq": "0.25", "n": "100", "predictors": "4"}), "interval")
        report = section("interval").find_element(By.CSS_SELECTOR, ".report").text
        self.assertEqual(report, "R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]")
        open_page(query("interval", {"rsq": "0.25", "n": "100,200", "predictors": "4"}), "interval")
        self.assertEqual(section("interval").find_element(By.CSS_SELECTOR, ".report").text, "")


class Usable(PageTest):
    def active(self):
        return DRIVER.execute_script(
            "const a = document.activeElement;"
            "return [a.tagName, a.name || '', a.dataset.question || '', a.textContent];")

    def tab_to(self, test, limit=40):
        for _ in range(limit):
            if test(self.active()):
                return
            DRIVER.switch_to.active_element.send_keys(Keys.TAB)
        self.fail(f"the keyboard never reached the element; last {self.active()}")

    def test_keyboard_only(self):
        open_page("index.html")
        self.tab_to(lambda a: a[2] == "sample_size")   # the link to the sample-size form
        DRIVER.switch_to.active_element.send_keys(Keys.ENTER)
        self.tab_to(lambda a: a[0] == "INPUT" and a[1] == "predictors")
        for text in ["5", Keys.TAB, "0.13"]:
            DRIVER.switch_to.active_element.send_keys(text)
        DRIVER.switch_to.active_element.send_keys(Keys.ENTER)
        wait_done("sample_size")
        self.assertEqual(table("sample_size")[0]["n"], "95")

    def test_copies(self):
        DRIVER.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": BASE.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        open_page(query("power", {"n": "80,90", "predictors": "3", "rho2": "0.15"}), "power")
        paste = """
            const done = arguments[arguments.length - 1];
            navigator.clipboard.readText().then(done, e => done('failed: ' + e));"""
        power = section("power")
        power.find_element(By.CSS_SELECTOR, "button.copy-csv").click()
        WebDriverWait(DRIVER, 5).until(lambda d: power.find_element(By.CSS_SELECTOR, ".copied").text)
        copied = DRIVER.execute_async_script(paste)
        self.assertEqual(copied, page_csv("power"))
        self.assertEqual([r["n"] for r in read_csv(copied)], ["80", "90"])
        power.find_element(By.CSS_SELECTOR, "button.copy-command").click()
        WebDriverWait(DRIVER, 5).until(lambda d: DRIVER.execute_async_script(paste).startswith("rhosq"))
        self.assertEqual(DRIVER.execute_async_script(paste),
                         "rhosq power --n 80,90 --predictors 3 --rho2 0.15")

    def test_every_input_has_a_label(self):
        open_page("index.html")
        unlabelled = DRIVER.execute_script("""
            return [...document.querySelectorAll('input')].filter(i =>
                !(i.labels && i.labels.length && i.labels[0].textContent.trim())).map(i => i.id);
        """)
        self.assertEqual(unlabelled, [])

    def test_nothing_from_another_host(self):
        open_page(query("interval", {"n": "100", "predictors": "4", "rsq": "0.25"}), "interval")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_pixels("interval") > 2000)
        loaded = DRIVER.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertTrue(loaded)
        self.assertEqual([u for u in loaded if not u.startswith(BASE)], [])
        pattern = re.compile(r"""(src|href)\s*=\s*["']?https?:|import[^;]*["']https?:""")
        for folder, _, files in os.walk(ARGS.site):
            for name in files:
                if name.endswith((".html", ".js", ".css")) and "vendor" not in folder:
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        self.assertIsNone(pattern.search(f.read()), name)


def in_library(script):
    """The value of `script` run with the page's library as `lib`."""
    return DRIVER.execute_async_script(f"""
        const done = arguments[arguments.length - 1];
        import('./rhosq.js').then(m => m.default()).then(lib => done({script}));
    """)


class Library(PageTest):
    # The library names a rejected value by its shortest decimal, in plain
    # decimals from 1e-4 to below 1e15 and in the exponent form beyond; the
    # WebAssembly build brings its own to_chars for the digits.
    REJECTED = [
        ("1.5", "1.5"), ("-0.0001", "-0.0001"), ("1e22", "1e+22"),
        ("123456789012", "123456789012"), ("-Math.pow(2, -24)", "-5.960464477539063e-08"),
        ("1.0000000000000002", "1.0000000000000002"), ("-1e-7", "-1e-07"),
    ]

    def test_messages_name_the_value(self):
        open_page("index.html")
        values = "[" + ",".join(v for v, _ in self.REJECTED) + "]"
        messages = in_library(f"{values}.map(v => lib.check('cdf', [0.4, 40, 3, v], 'exact').message)")
        self.assertEqual(messages, [f"rho2 = {text}: must be at least 0 and below 1"
                                    for _, text in self.REJECTED])
        answer = in_library("lib.ask('cdf', [0.4, 40, 3, 1.5], 'exact', undefined)")
        self.assertEqual((answer["status"], answer["message"]),
                         ("invalid argument", "rho2 = 1.5: must be at least 0 and below 1"))

    def test_number_formats(self):
        # %g's rounding of the exact binary value: 0.125 and 2.5 are ties
        # that go to the even digit, 0.15 is a little below its decimal.
        open_page("index.html")
        cases = [(0.125, 2, "0.12"), (2.5, 1, "2"), (0.15, 1, "0.1"), (1e-5, 6, "1e-05"),
                 (123456.5, 6, "123456"), (1234567, 6, "1.23457e+06"), (1e7, 17, "10000000"),
                 (0.1, 0, "0.1"), (1e7, 0, "10000000"), (1e-5, 0, "1e-05"), (-0.0, 0, "-0")]
        texts = in_library("[" + ",".join(f"lib.number_text({x!r}, {d})" for x, d, _ in cases) + "]")
        self.assertEqual(texts, [t for _, _, t in cases])
        self.assertEqual(in_library("[Infinity, -Infinity, NaN].map(x => lib.number_text(x, 6))"),
                         ["inf", "-inf", "nan"])


class Description(PageTest):
    """Every question of the library has its tab and its form, made from the
    description; its example answers with the table's columns in the
    library's order."""

    def description(self):
        open_page("index.html")
        return in_library("lib.questions()")

    def test_the_tools_description(self):
        if not have_rhosq():
            self.skipTest(f"no command-line tool at {ARGS.rhosq}")
        tool = run_rhosq(["questions", "--format", "json"])
        if tool.returncode != 0:
            self.skipTest("this command-line tool has no questions --format json")
        self.assertEqual(self.description(), json.loads(tool.stdout))

    def test_every_question_has_a_form_that_answers_its_example(self):
        description = self.description()
        names = [q["name"] for q in description["questions"]]
        tabs = DRIVER.execute_script(
            "return [...document.querySelectorAll('nav a')].map(a => a.dataset.question)")
        self.assertEqual(tabs, names)
        for question in description["questions"]:
            with self.subTest(question=question["name"]):
                name = question["name"]
                DRIVER.find_element(By.CSS_SELECTOR, f'nav a[data-question="{name}"]').click()
                form = section(name)
                self.assertEqual(form.find_element(By.TAG_NAME, "h2").text, question["title"])
                fields = form.find_elements(By.CSS_SELECTOR, ".field")
                self.assertEqual([f.get_attribute("data-param") for f in fields],
                                 [i["name"] for i in question["inputs"]])
                for field, given in zip(fields, question["inputs"]):
                    self.assertTrue(field.find_element(By.TAG_NAME, "label").text
                                    .startswith(given["label"]))
                    self.assertTrue(field.find_element(By.CSS_SELECTOR, ".hint").text
                                    .startswith(given["meaning"] + ": "))
                form.find_element(By.CSS_SELECTOR, "button.example").click()
                wait_done(name)
                rows = table(name)
                self.assertEqual(len(rows), 1)
                self.assertEqual(columns(name), [i["name"] for i in question["inputs"]] +
                                 [r["name"] for r in question["results"]] + ["status", "message"])
                self.assertEqual(rows[0]["status"], "ok", rows[0]["message"])
                for given in question["inputs"]:
                    if given["name"] in question["example"]:
                        self.assertEqual(float(rows[0][given["name"]]),
                                         question["example"][given["name"]])


class Tables(PageTest):
    def test_grid_rows_in_order(self):
        open_page(query("power", {"n": "20:40:10", "predictors": "2", "rho2": "0.1,0.2"}), "power")
        rows = table("power")
        self.assertEqual([(r["n"], r["rho2"]) for r in rows],
                         [("20", "0.1"), ("20", "0.2"), ("30", "0.1"), ("30", "0.2"),
                          ("40", "0.1"), ("40", "0.2")])
        powers = [float(r["power"]) for r in rows]
        self.assertLess(powers[0], powers[2])   # more cases, more power
        self.assertLess(powers[0], powers[1])   # larger RHO2, more power
        csv_rows = read_csv(page_csv("power"))
        self.assertEqual([r["n"] for r in csv_rows], ["20", "20", "30", "30", "40", "40"])
        # A decimal range steps exactly: 0.1:0.5:0.1 gives 0.1, 0.2, ..., 0.5.
        open_page(query("cdf", {"n": "40", "predictors": "3", "rho2": "0.2", "rsq": "0.1:0.5:0.1"}),
                  "cdf")
        self.assertEqual([r["rsq"] for r in table("cdf")], ["0.1", "0.2", "0.3", "0.4", "0.5"])

    def test_not_valid_is_not_a_number(self):
        # A perfect fit has no finite upper end.
        open_page(query("interval", {"n": "20", "predictors": "2", "rsq": "1"}), "interval")
        row = table("interval")[0]
        self.assertEqual(row["upper"], "-")
        self.assertEqual(row["status"], "range edge")
        self.assertIn("upper", row["message"])
        self.assertEqual(read_csv(page_csv("interval"))[0]["upper"], "")

    def test_against_the_command_line_tool(self):
        if not have_rhosq():
            self.skipTest(f"no command-line tool at {ARGS.rhosq}")
        for request in REQUESTS:
            question, inputs = request[0], request[1]
            method = request[2] if len(request) > 2 else "exact"
            with self.subTest(line=" ".join(rhosq_line(question, inputs, method))):
                open_page(query(question, inputs, method), question)
                self.compare_with_tool(question, inputs, method)


class BadInput(PageTest):
    # The form's words, beside the field: its label, then the library's rule;
    # the command-line tool refuses the same requests (but for the page's own
    # cap on rows).
    CASES = [
        ("interval", {"rsq": "1.3", "n": "100", "predictors": "4"}, "rsq",
         "Observed R²: must be between 0 and 1"),
        ("interval", {"rsq": "0.3", "n": "5", "predictors": "4"}, "n",
         "Sample size n: must be a whole number from 6 to 10000000 (at least predictors + 2)"),
        ("interval", {"rsq": "0.3", "n": "10,20", "predictors": "1,12"}, "n",
         "Sample size n: must be a whole number from 14 to 10000000 (at least predictors + 2) "
         "(not 10)"),
        ("power", {"n": "80", "predictors": "3", "rho2": "0,3x"}, "rho2",
         "Population ρ²: must be a number, a list (0.1,0.2) or a range (from:to:step)"),
        ("power", {"n": "80", "predictors": "3", "rho2": "0.1", "alpha": "1"}, "alpha",
         "Significance level α: must be above 0 and below 1"),
        ("power", {"n": "80", "predictors": "3", "rho2": "0.1,0.5,1"}, "rho2",
         "Population ρ²: must be at least 0 and below 1 (not 1)"),
        ("sample_size", {"predictors": "2.5", "rho2": "0.1"}, "predictors",
         "Predictors k: must be a whole number from 1 to 1000"),
        ("cdf", {"rsq": "0.2", "n": "30:10:5", "predictors": "4", "rho2": "0.1"}, "n",
         "Sample size n: the step of a range must lead from its start to its end"),
        ("p_value", {"rsq": "0.25", "n": "100"}, "predictors", "Predictors k is required"),
        ("cdf", {"n": "40", "predictors": "3", "rho2": "0.2"}, "rsq", "R² is required"),
        ("power", {"n": "1:20000", "predictors": "3", "rho2": "0.1"}, "n",
         "Sample size n: would give 20000 rows; this page computes at most 10000 (the rhosq "
         "command line takes more)"),
        ("power", {"n": "3:202", "predictors": "1", "rho2": "0:0.99:0.01"}, "grid",
         "The table would give 20000 rows; this page computes at most 10000 (the rhosq command "
         "line takes more)"),
    ]
    # The exact method's domain: n up to 10^7, k up to 1000; the other
    # methods take larger designs (not computed here: they are long).
    EXACT_LIMITS = [
        ({"n": "10000001", "predictors": "3", "rho2": "0.1"}, "n",
         "Sample size n: must be a whole number from predictors + 2 to 10000000"),
        ({"n": "5000", "predictors": "1001", "rho2": "0.1"}, "predictors",
         "Predictors k: must be a whole number from 1 to 1000"),
    ]

    def error_text(self, question, field):
        selector = {"method": f"#{question}-method-error", "grid": ".grid-error"}.get(
            field, f'.field[data-param="{field}"] .error')
        return section(question).find_element(By.CSS_SELECTOR, selector).text

    def invalid_fields(self, question):
        return DRIVER.execute_script("""
            return [...arguments[0].querySelectorAll('input[aria-invalid=true]')].map(i => i.name);
        """, section(question))

    def assert_no_result(self, question):
        result = section(question).find_element(By.CSS_SELECTOR, ".result")
        self.assertIsNone(table(question))
        self.assertEqual(result.find_element(By.CSS_SELECTOR, ".headline").text, "")
        self.assertFalse(any(c.isdigit() for c in result.text), result.text)

    def test_messages_while_typing(self):
        open_page("index.html")
        for question, inputs, field, message in self.CASES:
            with self.subTest(message=message):
                DRIVER.find_element(By.CSS_SELECTOR, f'nav a[data-question="{question}"]').click()
                type_into(question, inputs)
                WebDriverWait(DRIVER, 5).until(lambda d: self.error_text(question, field))
                self.assertEqual(self.error_text(question, field), message)
                marked = set() if field == "grid" else {field}
                self.assertEqual(set(self.invalid_fields(question)), marked)
                if field != "grid":
                    # The message is the field's description, beside it.
                    described = DRIVER.execute_script("""
                        const input = arguments[0].querySelector('input[name="' + arguments[1] + '"]');
                        return input.getAttribute('aria-describedby').split(' ').map(
                            id => document.getElementById(id).textContent);""",
                        section(question), field)
                    self.assertIn(message, described)
                time.sleep(0.5)   # past the pause after typing: still nothing computed
                self.assert_no_result(question)
                if have_rhosq() and "this page computes" not in message:
                    tool = run_rhosq(rhosq_line(question, inputs))
                    self.assertEqual((tool.returncode, tool.stdout), (2, ""), tool.stderr)

    def test_the_exact_methods_domain(self):
        open_page("index.html?command=power")
        for inputs, field, message in self.EXACT_LIMITS:
            with self.subTest(message=message):
                type_into("power", inputs)
                WebDriverWait(DRIVER, 5).until(lambda d: self.error_text("power", field))
                self.assertEqual(self.error_text("power", field), message)
                self.assert_no_result("power")
                # The batch method takes the design: no message.
                section("power").find_element(By.CSS_SELECTOR, 'input[name=method][value="batch"]').click()
                WebDriverWait(DRIVER, 5).until(lambda d: not self.error_text("power", field))
                DRIVER.switch_to.active_element.send_keys(Keys.ESCAPE)
        # The hints give the rules of the method chosen.
        hint = section("power").find_element(By.ID, "power-n-hint")
        self.assertEqual(hint.text, "number of cases: a whole number from predictors + 2 to 2147483647")
        section("power").find_element(By.CSS_SELECTOR, 'input[name=method][value="exact"]').click()
        self.assertEqual(hint.text, "number of cases: a whole number from predictors + 2 to 10000000")
        self.assertIn("at most 10000 rows", section("power").find_element(By.CSS_SELECTOR, "form").text)
        note = DRIVER.find_element(By.ID, "limits").text
        for limit in ["n is a whole number from predictors + 2 to 10000000",
                      "k a whole number from 1 to 1000", "at most 10000 rows"]:
            self.assertIn(limit, note)

    def test_a_question_of_the_exact_method_only(self):
        open_page(query("pdf", {"rsq": "0.4", "n": "40", "predictors": "3", "rho2": "0.2"}, "batch"))
        WebDriverWait(DRIVER, 5).until(lambda d: self.error_text("pdf", "method"))
        self.assertEqual(self.error_text("pdf", "method"), "pdf is computed by the exact method only")
        self.assert_no_result("pdf")
        section("pdf").find_element(By.CSS_SELECTOR, 'input[name=method][value="exact"]').click()
        wait_done("pdf")
        self.assertEqual(self.error_text("pdf", "method"), "")
        self.assertEqual(table("pdf")[0]["status"], "ok")

    def test_an_answer_goes_when_an_input_turns_bad(self):
        open_page(query("power", {"n": "80", "predictors": "3", "rho2": "0.15"}), "power")
        self.assertEqual(len(table("power")), 1)
        field = section("power").find_element(By.CSS_SELECTOR, 'input[name="rho2"]')
        field.send_keys("5")   # 0.155 is still valid ...
        field.send_keys(Keys.HOME, "1")   # ... 10.155 is not
        WebDriverWait(DRIVER, 5).until(lambda d: self.error_text("power", "rho2"))
        self.assertEqual(self.error_text("power", "rho2"),
                         "Population ρ²: must be at least 0 and below 1")
        self.assert_no_result("power")
        self.assertEqual(field.get_attribute("aria-invalid"), "true")

    def test_the_address_with_bad_input(self):
        open_page(query("interval", {"n": "100", "predictors": "4", "rsq": "1.3"}))
        WebDriverWait(DRIVER, 5).until(lambda d: self.error_text("interval", "rsq"))
        self.assertEqual(self.error_text("interval", "rsq"), "Observed R²: must be between 0 and 1")
        self.assert_no_result("interval")


def chart_pixels(question):
    """The number of pixels of the form's chart canvas that are not blank."""
    return DRIVER.execute_script("""
        const c = arguments[0].querySelector('.chart canvas');
        if (!c) return 0;
        const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let inked = 0;
        for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) inked++;
        return inked;
    """, section(question))


class Charts(PageTest):
    def test_charts_are_drawn(self):
        for question, inputs in [
                ("power", {"n": "80", "predictors": "3", "rho2": "0.1,0.15"}),
                ("sample_size", {"predictors": "5", "rho2": "0.13"}),
                ("interval", {"rsq": "0.25", "n": "100", "predictors": "4"}),
                ("quantile", {"p": "0.95", "n": "30", "predictors": "4", "rho2": "0"}),
                ("isf", {"q": "0.05", "n": "30", "predictors": "4", "rho2": "0"}),
                ("cdf", {"rsq": "0.4", "n": "40", "predictors": "3", "rho2": "0.2"}),
                ("p_value", {"rsq": "0.25", "n": "100", "predictors": "4"}),
                ("moments", {"n": "50", "predictors": "3", "rho2": "0.2"})]:
            with self.subTest(question=question):
                open_page(query(question, inputs), question)
                WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_pixels(question) > 2000)
                legend = section(question).find_element(By.CSS_SELECTOR, ".chart").text
                self.assertIn("ρ²", legend)

    def test_no_chart_without_an_answer(self):
        open_page(query("interval", {"n": "20", "predictors": "2", "rsq": "1"}), "interval")
        self.assertEqual(chart_pixels("interval"), 0)


class LongComputation(PageTest):
    # The interval for RSQUARE = 0.9 from a million cases or more sums long
    # series by the batch method: each row takes 15 s or more here, the three
    # about a minute.
    LONG = {"n": "1000000,1500000,2000000", "predictors": "4", "rsq": "0.9"}
    # What the progress says, in words: the row, then the search and its step.
    WORDS = re.compile(r"^Working… [1-3] of 3 rows\. (Searching for the (lower end|upper end|"
                       r"one-sided lower bound)… \(step \d+\)|Summing the series… \(part \d+\))$")

    def test_the_page_stays_usable_and_cancel_ends_it(self):
        open_page(query("interval", self.LONG, "batch"))
        interval = section("interval")
        progress = interval.find_element(By.CSS_SELECTOR, ".progress-text")
        WebDriverWait(DRIVER, 20).until(lambda d: "step" in progress.text)
        self.assertRegex(progress.text, self.WORDS)
        first = progress.text
        # Another form answers meanwhile, and the page's own thread is free.
        DRIVER.find_element(By.CSS_SELECTOR, 'nav a[data-question="power"]').click()
        started = time.monotonic()
        type_into("power", {"n": "80", "predictors": "3", "rho2": "0.15"})
        wait_done("power", 20)
        self.assertLess(time.monotonic() - started, 15)
        self.assertEqual(table("power")[0]["power"], "0.866517")
        self.assertEqual(interval.get_attribute("aria-busy"), "true", "still computing")
        # Back to the interval: its progress has moved on; cancel it.
        DRIVER.find_element(By.CSS_SELECTOR, 'nav a[data-question="interval"]').click()
        WebDriverWait(DRIVER, 20).until(lambda d: progress.text != first)
        self.assertRegex(progress.text, self.WORDS)
        interval.find_element(By.CSS_SELECTOR, "button.cancel").click()
        status = interval.find_element(By.CSS_SELECTOR, ".status")
        WebDriverWait(DRIVER, 5).until(lambda d: "Cancelled" in status.text)
        self.assertRegex(status.text, r"^Cancelled \([0-2] of 3 rows computed\)\.$")
        self.assertIsNone(table("interval"))
        self.assertFalse(interval.find_element(By.CSS_SELECTOR, "button.cancel").is_displayed())
        self.assertFalse(interval.find_element(By.CSS_SELECTOR, ".progress").is_displayed())
        self.assertEqual(interval.find_element(By.CSS_SELECTOR, ".headline").text, "")
        # The form answers again, from a new worker.
        type_into("interval", {"n": "100", "predictors": "4", "rsq": "0.25"})
        wait_done("interval")
        self.assertEqual(table("interval")[0]["lower"], "0.0883124")

    def test_escape_cancels(self):
        open_page(query("interval", {"n": "2000000", "predictors": "4", "rsq": "0.9"}, "batch"))
        interval = section("interval")
        progress = interval.find_element(By.CSS_SELECTOR, ".progress-text")
        WebDriverWait(DRIVER, 20).until(lambda d: "step" in progress.text)
        self.assertRegex(progress.text, r"^Searching for the lower end… \(step \d+\)$")
        DRIVER.switch_to.active_element.send_keys(Keys.ESCAPE)
        status = interval.find_element(By.CSS_SELECTOR, ".status")
        WebDriverWait(DRIVER, 5).until(lambda d: status.text == "Cancelled.")
        self.assertEqual(interval.get_attribute("aria-busy"), "false")
        self.assertIsNone(table("interval"))


def beta_pdf(x, a, b):
    return math.exp((a - 1) * math.log(x) + (b - 1) * math.log1p(-x) -
                    (math.lgamma(a) + math.lgamma(b) - math.lgamma(a + b)))


def beta_cdf(x, a, b, steps=4000):
    """I_x(a, b) by Simpson's rule in t = sqrt(u), smooth for a >= 1/2."""
    top = math.sqrt(x)
    h = top / steps
    f = lambda t: 0.0 if t == 0 else beta_pdf(t * t, a, b) * 2 * t
    total = f(0) + f(top) + sum((4 if i % 2 else 2) * f(i * h) for i in range(1, steps))
    return total * h / 3


def area(xs, ys):
    """The trapezoid rule over the points where y is given."""
    pts = [(x, y) for x, y in zip(xs, ys) if y is not None]
    return sum((x1 - x0) * (y0 + y1) / 2 for (x0, y0), (x1, y1) in zip(pts, pts[1:]))


def chart_data(question, kind):
    return DRIVER.execute_script(
        "const f = arguments[0].querySelector('figure[data-kind=\"' + arguments[1] + '\"]');"
        "return f ? f.chartData : null;", section(question), kind)


class TestDensities(PageTest):
    def test_null_and_alternative_with_the_power_shaded(self):
        # n = 80, k = 3, RHO2 = 0.15 against 0: power 0.86652.  Under the null
        # RSQUARE is Beta(k/2, (n-k-1)/2) = Beta(1.5, 38).
        open_page(query("power", {"n": "80", "predictors": "3", "rho2": "0.15"}), "power")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_data("power", "test"))
        data = chart_data("power", "test")
        x = data["x"]
        null, alternative, shaded = (s["y"] for s in data["series"])
        self.assertEqual(len(x), 201)
        for i in range(0, 201, 25):
            self.assertTrue(close(null[i], beta_pdf(x[i], 1.5, 38), 1e-10), (x[i], null[i]))
        critical = data["mark"]["value"]
        self.assertAlmostEqual(beta_cdf(critical, 1.5, 38), 0.95, delta=1e-8)
        # Shaded: the alternative's density from the critical value on, whose
        # area is the power; the null's area there is alpha.
        self.assertEqual([y is not None for y in shaded], [v >= critical for v in x])
        self.assertEqual([y for y in shaded if y is not None],
                         [y for v, y in zip(x, alternative) if v >= critical])
        self.assertAlmostEqual(area(x, shaded), 0.86652, delta=2e-3)
        self.assertAlmostEqual(area([v for v in x if v >= critical],
                                    [y for v, y in zip(x, null) if v >= critical]), 0.05, delta=2e-3)
        self.assertAlmostEqual(area(x, alternative), 1, delta=2e-3)
        self.assertIn("power 0.8665", data["series"][2]["label"])
        legend = section("power").find_element(By.CSS_SELECTOR, 'figure[data-kind="test"]').text
        self.assertIn("critical value", DRIVER.execute_script(
            "return arguments[0].querySelector('figure[data-kind=test] .chart').getAttribute('aria-label')",
            section("power")))
        self.assertIn("under the alternative, ρ² = 0.15", legend)


def csv_column(question, name):
    return [float(row[name]) if row[name] else None for row in read_csv(page_csv(question))]


def chart_hint(question):
    return DRIVER.execute_script(
        "const p = arguments[0].querySelector('.chart-hint'); return p ? p.textContent : null;",
        section(question))


class GridCharts(PageTest):
    """A question without a chart of its own draws its table: the points of
    its curves are the table's values in full."""

    def test_one_input_varies(self):
        # Listed out of order: the curve runs along the sorted values.
        open_page(query("estimate", {"rsq": "0.3,0.1,0.2", "n": "100", "predictors": "4"}), "estimate")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_data("estimate", "grid"))
        self.assertEqual(len(section("estimate").find_elements(By.CSS_SELECTOR, "figure")), 1)
        data = chart_data("estimate", "grid")
        self.assertEqual(data["x"], [0.1, 0.2, 0.3])
        self.assertEqual(data["labels"], ["Observed R²", "the results (see the legend)"])
        order = [1, 2, 0]   # the table's row of each point
        for series, name in zip(data["series"], ["adjusted", "olkin_pratt", "median_unbiased",
                                                 "maximum_likelihood"]):
            with self.subTest(result=name):
                self.assertTrue(series["label"].startswith(name + ": "))
                self.assertFalse(series["step"])
                column = csv_column("estimate", name)
                self.assertEqual(series["y"], [column[i] for i in order])
        # The adjusted R² by its closed form, 1 - (1 - r)(n - 1)/(n - k - 1).
        for r, y in zip(data["x"], data["series"][0]["y"]):
            self.assertTrue(close(y, 1 - (1 - r) * 99 / 95, 1e-12), (r, y))
        self.assertGreater(chart_pixels("estimate"), 2000)

    def test_two_inputs_vary(self):
        # A curve per n, the slower field, each along RHO2.
        open_page(query("median", {"n": "20,40", "predictors": "3", "rho2": "0.1,0.3,0.2"}), "median")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_data("median", "grid"))
        data = chart_data("median", "grid")
        self.assertEqual(data["x"], [0.1, 0.2, 0.3])
        self.assertEqual([s["label"] for s in data["series"]],
                         ["Sample size n = 20", "Sample size n = 40"])
        column = csv_column("median", "median")
        self.assertEqual(data["series"][0]["y"], [column[0], column[2], column[1]])
        self.assertEqual(data["series"][1]["y"], [column[3], column[5], column[4]])

    def test_whole_results_are_steps_on_their_own_chart(self):
        inputs = {"predictors": "5", "rho2": "0.2,0.3", "omega": "0.3"}
        open_page(query("assurance_size", inputs), "assurance_size")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: len(section("assurance_size").find_elements(
            By.CSS_SELECTOR, "figure[data-kind=grid]")) == 2)
        figures = DRIVER.execute_script(
            "return [...arguments[0].querySelectorAll('figure')].map(f => f.chartData)",
            section("assurance_size"))
        whole, real = figures
        self.assertEqual(whole["labels"], ["Population ρ²", "n, n_below"])
        self.assertTrue(all(s["step"] for s in whole["series"]))
        self.assertEqual(whole["series"][0]["y"], csv_column("assurance_size", "n"))
        self.assertEqual(real["labels"], ["Population ρ²", "assurance_at_n, assurance_below"])
        self.assertFalse(any(s["step"] for s in real["series"]))

    def test_what_there_is_nothing_to_draw_says(self):
        for question, inputs, hint in [
                ("mode", {"n": "40", "predictors": "3", "rho2": "0.2"},
                 "Give a list or a range in one field to draw a chart."),
                ("mode", {"n": "30,40", "predictors": "2,3", "rho2": "0.1,0.2"},
                 "A chart draws a table over one or two fields (this one varies Sample size n, "
                 "Predictors k, Population ρ²)."),
                ("mode", {"n": "21,22,23,24,25,26,27", "predictors": "3", "rho2": "0.1,0.2"},
                 "A chart draws a curve for each value of Sample size n: at most 6 (not 7); give "
                 "fewer, or a list in one field.")]:
            with self.subTest(inputs=inputs):
                open_page(query(question, inputs), question)
                WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_hint(question))
                self.assertEqual(chart_hint(question), hint)
                self.assertEqual(chart_pixels(question), 0)
        # A question with a chart of its own draws it from one row.
        open_page(query("cdf", {"rsq": "0.4", "n": "40", "predictors": "3", "rho2": "0.2"}), "cdf")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_data("cdf", "distribution"))
        self.assertIsNone(chart_hint("cdf"))


class ModelCharts(PageTest):
    def test_fixed_beside_random_predictors(self):
        open_page(query("power_fixed", {"n": "80", "predictors": "3", "rho2": "0.15"}), "power_fixed")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_data("power_fixed", "power"))
        data = chart_data("power_fixed", "power")
        fixed, random = data["series"]
        self.assertEqual(fixed["label"], "fixed predictors, ρ² = 0.15")
        self.assertEqual(random["label"], "random predictors, ρ² = 0.15")
        at = data["x"].index(80)
        self.assertEqual(fixed["y"][at], csv_column("power_fixed", "power")[0])
        self.assertAlmostEqual(random["y"][at], 0.866517, delta=5e-7)   # the question power
        # The fixed model's power lies above the random model's where it is
        # neither alpha nor 1.
        pairs = [(f, r) for f, r in zip(fixed["y"], random["y"]) if 0.06 < r < 0.999]
        self.assertGreater(len(pairs), 10)
        self.assertTrue(all(f > r for f, r in pairs), pairs)

    def test_the_sample_size_marked_on_both_curves(self):
        inputs = {"predictors": "5", "rho2": "0.13", "power": "0.8"}
        open_page(query("sample_size_fixed", inputs), "sample_size_fixed")
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_data("sample_size_fixed", "power"))
        data = chart_data("sample_size_fixed", "power")
        n = int(table("sample_size_fixed")[0]["n"])
        self.assertEqual(data["marks"], [{"n": n}])
        self.assertEqual(data["wanted"], 0.8)
        fixed, random = (s["y"] for s in data["series"])
        self.assertGreaterEqual(fixed[data["x"].index(n)], 0.8)
        self.assertLess(random[data["x"].index(n)], 0.8)

    def test_expected_width_with_the_target_marked(self):
        inputs = {"predictors": "5", "rho2": "0.25", "omega": "0.2"}
        open_page(query("precision_size", inputs), "precision_size")
        WebDriverWait(DRIVER, 2 * WAIT_S).until(lambda d: chart_data("precision_size", "width"))
        data = chart_data("precision_size", "width")
        row = read_csv(page_csv("precision_size"))[0]
        n = int(row["n"])
        self.assertEqual(data["omega"], 0.2)
        self.assertEqual(data["marks"], [{"n": n}])
        (curve,) = data["series"]
        self.assertEqual(curve["label"], "ρ² = 0.25")
        self.assertEqual(curve["y"][data["x"].index(n)], float(row["width_at_n"]))
        # The curve crosses the target at the size found.
        self.assertTrue(all(w > 0.2 for v, w in zip(data["x"], curve["y"]) if v < n and w is not None))
        self.assertTrue(all(w <= 0.2 for v, w in zip(data["x"], curve["y"]) if v >= n and w is not None))
        self.assertIn("the target width 0.2 marked", DRIVER.execute_script(
            "return arguments[0].querySelector('figure[data-kind=width] .chart').getAttribute('aria-label')",
            section("precision_size")))

    def test_expected_width_at_the_sizes_asked(self):
        inputs = {"n": "100", "predictors": "5", "rho2": "0.25"}
        open_page(query("expected_width", inputs), "expected_width")
        WebDriverWait(DRIVER, 2 * WAIT_S).until(lambda d: chart_data("expected_width", "width"))
        data = chart_data("expected_width", "width")
        self.assertEqual((data["marks"], data["omega"]), ([{"n": 100}], None))
        self.assertEqual((data["x"][0], data["x"][-1]), (7, 200))
        self.assertEqual(data["series"][0]["y"][data["x"].index(100)],
                         csv_column("expected_width", "expected_width")[0])


class Downloads(PageTest):
    def test_each_chart_as_png_and_svg(self):
        folder = tempfile.mkdtemp(prefix="rhosq-web-downloads-")
        try:
            DRIVER.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": folder})
            charts = [
                ("power", {"n": "80", "predictors": "3", "rho2": "0.15"}, "test",
                 [("rhosq-power-power-curve", ["n = 80", "ρ² = 0.15"]),
                  ("rhosq-power-test-densities", ["critical value 0.09712", "power 0.8665"])]),
                ("power_fixed", {"n": "80", "predictors": "3", "rho2": "0.15"}, "power",
                 [("rhosq-power_fixed-power-curve", ["fixed predictors, ρ² = 0.15",
                                                     "random predictors, ρ² = 0.15"])]),
                ("precision_size", {"predictors": "5", "rho2": "0.25", "omega": "0.2"}, "width",
                 [("rhosq-precision_size-expected-width", ["target ω = 0.2",
                                                           "expected width of the interval"])]),
                ("mode", {"n": "10,20,40", "predictors": "3", "rho2": "0.2"}, "grid",
                 [("rhosq-mode-mode", ["Sample size n", "mode: the point of largest density"])]),
                ("assurance_size", {"predictors": "5", "rho2": "0.2,0.3", "omega": "0.3"}, "grid",
                 [("rhosq-assurance_size-n", ["Population ρ²", "n: the smallest sample size"]),
                  ("rhosq-assurance_size-assurance_at_n", ["assurance_at_n: P(W <= omega) at n"])]),
            ]
            for question, inputs, last, expected in charts:
                open_page(query(question, inputs), question)
                WebDriverWait(DRIVER, 2 * WAIT_S).until(lambda d: chart_data(question, last))
                figures = section(question).find_elements(By.CSS_SELECTOR, "figure.chart-figure")
                self.assertEqual(len(figures), len(expected))
                for figure, (name, texts) in zip(figures, expected):
                    with self.subTest(chart=name):
                        figure.find_element(By.CSS_SELECTOR, "button.download-svg").click()
                        figure.find_element(By.CSS_SELECTOR, "button.download-png").click()
                        svg_path, png_path = (os.path.join(folder, name + e) for e in (".svg", ".png"))
                        WebDriverWait(DRIVER, 10).until(
                            lambda d: os.path.exists(svg_path) and os.path.exists(png_path))
                        root = ElementTree.parse(svg_path).getroot()
                        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                        words = " ".join(t.text or "" for t in root.iter("{http://www.w3.org/2000/svg}text"))
                        for text in texts:
                            self.assertIn(text, words)
                        curves = [p for p in root.iter("{http://www.w3.org/2000/svg}path")]
                        self.assertTrue(curves)
                        for curve in curves:   # every point inside the drawing
                            numbers = [float(v) for v in re.findall(r"-?[\d.]+", curve.get("d"))]
                            self.assertTrue(all(0 <= v <= float(root.get("width")) for v in numbers[0::2]))
                            self.assertTrue(all(0 <= v <= float(root.get("height")) for v in numbers[1::2]))
                            if name == "rhosq-assurance_size-n":   # steps: level, then upright
                                points = list(zip(numbers[0::2], numbers[1::2]))
                                self.assertTrue(all(x0 == x1 or y0 == y1
                                                    for (x0, y0), (x1, y1) in zip(points, points[1:])))
                        with open(png_path, "rb") as f:
                            png = f.read()
                        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                        width, height = struct.unpack(">II", png[16:24])
                        self.assertEqual((width, height),
                                         (2 * int(root.get("width")), 2 * int(root.get("height"))))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class FromDisk(PageTest):
    def test_says_how_to_serve_it(self):
        DRIVER.get("file://" + os.path.abspath(os.path.join(ARGS.site, "index.html")))
        note = DRIVER.find_element(By.ID, "from-disk")
        WebDriverWait(DRIVER, 5).until(lambda d: note.is_displayed())
        self.assertIn("make serve-web", note.text)
        self.assertIn("python3 -m http.server", note.text)
        self.assertFalse(DRIVER.find_element(By.TAG_NAME, "main").is_displayed())

    def test_served_it_says_nothing(self):
        open_page(query("power", {"n": "80", "predictors": "3", "rho2": "0.15"}), "power")
        self.assertFalse(DRIVER.find_element(By.ID, "from-disk").is_displayed())


class History(PageTest):
    def shown(self, n):
        """The power the form shows once the address names n cases."""
        WebDriverWait(DRIVER, WAIT_S).until(lambda d: f"n={n}&" in d.current_url)
        wait_done("power")
        field = section("power").find_element(By.CSS_SELECTOR, 'input[name="n"]')
        self.assertEqual(field.get_attribute("value"), n)
        return table("power")[0]["power"]

    def entries(self):
        return DRIVER.execute_script("return history.length")

    def setUp(self):
        # A tab of its own: the browser keeps at most 50 entries of history.
        self.first_tab = DRIVER.current_window_handle
        DRIVER.switch_to.new_window("tab")

    def tearDown(self):
        super().tearDown()
        DRIVER.close()
        DRIVER.switch_to.window(self.first_tab)

    def test_back_returns_to_the_question_before(self):
        open_page(query("power", {"n": "80", "predictors": "3", "rho2": "0.15"}), "power")
        length = self.entries()
        type_into("power", {"n": "100", "predictors": "3", "rho2": "0.15"})
        at_100 = self.shown("100")
        self.assertEqual(self.entries(), length + 1)
        # Typed and left to compute: one entry, kept as the typing goes on.
        field = section("power").find_element(By.CSS_SELECTOR, 'input[name="n"]')
        field.send_keys(Keys.BACKSPACE, Keys.BACKSPACE, "2")
        self.shown("12")
        field.send_keys("0")
        at_120 = self.shown("120")
        self.assertEqual(self.entries(), length + 2)
        self.assertTrue(float(table("power")[0]["power"]) > float(at_100) > 0.866517)
        DRIVER.back()
        self.assertEqual(self.shown("100"), at_100)
        DRIVER.back()
        self.assertEqual(self.shown("80"), "0.866517")
        DRIVER.forward()
        DRIVER.forward()
        self.assertEqual(self.shown("120"), at_120)


class Layout(PageTest):
    def metrics(self, width, height, mobile):
        DRIVER.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})

    def tearDown(self):
        DRIVER.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        super().tearDown()

    def test_a_shared_link_on_a_phone_shows_the_answer(self):
        self.metrics(390, 844, True)
        open_page(query("interval", {"n": "100", "predictors": "4", "rsq": "0.25"}), "interval")
        box = DRIVER.execute_script("""
            const r = arguments[0].querySelector('.headline').getBoundingClientRect();
            return [r.top, r.bottom, window.innerHeight];""", section("interval"))
        self.assertGreaterEqual(box[0], 0)
        self.assertLessEqual(box[1], box[2])

    def test_a_wide_table_scrolls_in_its_own_box(self):
        self.metrics(1280, 900, False)
        open_page(query("interval", {"n": "30,1000", "predictors": "1:3", "rsq": "0.05,0.9,1"}),
                  "interval")
        page, wrap = DRIVER.execute_script("""
            const w = arguments[0].querySelector('.table-wrap');
            const e = document.documentElement;
            return [[e.scrollWidth, e.clientWidth],
                    [w.scrollWidth, w.clientWidth, w.getBoundingClientRect().right,
                     getComputedStyle(w).overflowX]];""", section("interval"))
        self.assertLessEqual(page[0], page[1], "the page scrolls sideways")
        self.assertGreater(wrap[0], wrap[1], "this table is wider than its box")
        self.assertLessEqual(wrap[2], page[1])
        self.assertEqual(wrap[3], "auto")


class Screenshots(PageTest):
    def shoot(self, name, width, height, mobile):
        DRIVER.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        try:
            open_page(query("interval", {"n": "100", "predictors": "4", "rsq": "0.25"}), "interval")
            WebDriverWait(DRIVER, WAIT_S).until(lambda d: chart_pixels("interval") > 2000)
            overflow = DRIVER.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0, f"the page is wider than a {width} px screen")
            full = DRIVER.execute_script("return document.documentElement.scrollHeight")
            DRIVER.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": full, "deviceScaleFactor": 1, "mobile": mobile})
            time.sleep(0.5)
            path = os.path.join(ARGS.screenshots, name)
            DRIVER.save_screenshot(path)
            print(f"screenshot: {path}")
        finally:
            DRIVER.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_desktop_and_phone(self):
        os.makedirs(ARGS.screenshots, exist_ok=True)
        self.shoot("desktop.png", 1280, 900, False)
        self.shoot("phone.png", 390, 844, True)


# ---- the setting ----

class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_browser():
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        sys.exit("test_web: chromium and chromedriver must be on PATH (make test-web-deps)")
    options = Options()
    options.binary_location = chromium
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,900"]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    profile = tempfile.mkdtemp(prefix="rhosq-web-profile-")
    options.add_argument("--user-data-dir=" + profile)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(options=options, service=Service(driver_path))
    return driver, profile


def main():
    global ARGS, SERVER, DRIVER, BASE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--rhosq", default="")
    parser.add_argument("tests", nargs="*", help="names of tests to run (default: all)")
    ARGS = parser.parse_args()
    if not os.path.isfile(os.path.join(ARGS.site, "index.html")):
        sys.exit(f"test_web: no site at {ARGS.site} (make web)")

    handler = functools.partial(Quiet, directory=os.path.abspath(ARGS.site))
    SERVER = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=SERVER.serve_forever, daemon=True).start()
    BASE = f"http://127.0.0.1:{SERVER.server_port}/"
    DRIVER, profile = start_browser()
    try:
        loader = unittest.TestLoader()
        module = sys.modules[__name__]
        suite = (loader.loadTestsFromNames(ARGS.tests, module) if ARGS.tests
                 else loader.loadTestsFromModule(module))
        result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    finally:
        DRIVER.quit()
        SERVER.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    if not have_rhosq():
        print(f"note: no command-line tool at {ARGS.rhosq!r}: compared with the known values only")
    if LAST_BITS:
        print("last bits: these fields differ from the command-line tool (glibc) in the last "
              "bits only (the browser's C library rounds some functions otherwise):")
        for field, errors in sorted(LAST_BITS.items()):
            print(f"  {field}: {len(errors)} value(s), relative difference up to {max(errors):.1e}")
    if TIMES_MS:
        print("time in the browser's worker, first call and again: " +
              ", ".join(f"{q} {a:.1f} and {b:.1f} ms" for q, (a, b) in TIMES_MS.items()))
    failed = len({test.id() for test, _ in result.failures + result.errors})
    passed = result.testsRun - failed - len(result.skipped)
    print(f"web: {passed} passed, {failed} failed, {len(result.skipped)} skipped")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
