"""The reference of every question, made from the library's own description.

The directive ``questions-reference`` runs the command-line tool named by the
configuration value ``rhosq_tool`` (``rhosq questions --format json``, the
description from which every front end is made) and writes, for each
question, its title, what it answers, a table of its inputs (name, meaning,
the rule of its domain with the exact method and with the batch and fast
methods, default) and a table of its results, then the statuses it may end
with.  Nothing of it is written by hand, so the tables are those of the
library that the site was built with.
"""

import json
import subprocess

from docutils import nodes
from docutils.statemachine import StringList
from sphinx.errors import ExtensionError
from sphinx.util.docutils import SphinxDirective


def description(tool):
    listed = subprocess.run([tool, "questions", "--format", "json"], capture_output=True, text=True)
    if listed.returncode != 0:
        raise ExtensionError(f"{tool} questions --format json: {listed.stderr.strip()}")
    return json.loads(listed.stdout)


def cell(text):
    return str(text).replace("|", "\\|").replace("\n", " ")


def table(header, rows):
    """A Markdown table, as the pages are Markdown (MyST)."""
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(cell(value) for value in row) + " |" for row in rows]
    return lines + [""]


def rule(described, domain, method):
    return described["domains"][domain][method]


def question_text(described, question):
    name = question["name"]
    aliases = ", ".join(f"`{alias}`" for alias in question["aliases"])
    lines = [f"## {name}", "", f"**{question['title']}.** {question['help']}", ""]
    if aliases:
        lines += [f"Also named {aliases}.", ""]
    if question["exact_only"]:
        lines += ["Computed by the exact method only.", ""]
    inputs = []
    for entry in question["inputs"]:
        exact = rule(described, entry["domain"], "exact")
        batch = rule(described, entry["domain"], "batch")
        default = "" if entry["default"] is None else f"{entry['default']:g}"
        inputs.append([f"`{entry['name']}`", entry["meaning"], exact,
                       "" if batch == exact else batch, default])
    lines += table(["input", "meaning", "domain (exact)", "domain (batch, fast)", "default"], inputs)
    results = [[f"`{entry['name']}`", entry["meaning"], "whole number" if entry["whole"] else "number"]
               for entry in question["results"]]
    lines += table(["result", "meaning", "kind"], results)
    example = " ".join(f"{key}={value}" for key, value in question["example"].items())
    lines += [f"Statuses: {', '.join(question['statuses'])}. Example: `{example}`.", ""]
    return lines


class QuestionsReference(SphinxDirective):
    has_content = False

    def run(self):
        described = description(self.config.rhosq_tool)
        summary = [[f"[{q['name']}](#{q['name']})", ", ".join(q["aliases"]),
                    " ".join(i["name"] for i in q["inputs"]),
                    " ".join(r["name"] for r in q["results"]), q["title"]]
                   for q in described["questions"]]
        lines = table(["question", "also", "inputs", "results", "what it answers"], summary)
        for question in described["questions"]:
            lines += question_text(described, question)
        container = nodes.section()
        container.document = self.state.document
        self.state.nested_parse(StringList(lines, source="rhosq questions"), self.content_offset,
                                container, match_titles=True)
        return container.children


def setup(app):
    app.add_config_value("rhosq_tool", "rhosq", "env")
    app.add_directive("questions-reference", QuestionsReference)
    return {"parallel_read_safe": True}
