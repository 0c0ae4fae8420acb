"""The R package's Rd pages as part of a Sphinx page.

The directive ``rd-reference`` converts every ``*.Rd`` file of the
directory named by the configuration value ``rd_directory`` into HTML with
R's own converter (``R CMD Rdconv -t html``), the package's overview page
first, and puts the body of each into the page.  A topic of the package
named in code links to its page within the page.
"""

import html
import re
import subprocess
from pathlib import Path

from docutils import nodes
from sphinx.errors import ExtensionError
from sphinx.util.docutils import SphinxDirective


def rd_to_html(rd_file):
    """The HTML body of one Rd page, as R writes it."""
    converted = subprocess.run(["R", "CMD", "Rdconv", "-t", "html", str(rd_file)],
                               capture_output=True, text=True)
    if converted.returncode != 0 or converted.stderr.strip():
        raise ExtensionError(f"R CMD Rdconv {rd_file.name}: {converted.stderr.strip()}")
    body = re.search(r"<body[^>]*>(.*)</body>", converted.stdout, re.S)
    if not body:
        raise ExtensionError(f"R CMD Rdconv {rd_file.name}: no HTML body")
    return body.group(1)


def local_links(body, topics):
    """Each topic of these pages named as code (``\\code{\\link{prsq}}``, which
    R writes as ``<code>prsq</code>`` outside a package library) links to its
    page's section."""
    def link(match):
        topic = match.group(1)
        if topic not in topics:
            return match.group(0)
        return f'<a href="#{topics[topic]}"><code>{topic}</code></a>'
    return re.sub(r"<code>([\w.]+)</code>", link, body)


def aliases(rd_file):
    """The \\name and \\alias entries of an Rd file."""
    text = rd_file.read_text()
    return re.findall(r"\\(?:name|alias)\{([^}]*)\}", text)


class RdReference(SphinxDirective):
    has_content = False

    def run(self):
        directory = Path(self.config.rd_directory)
        pages = sorted(directory.glob("*.Rd"), key=lambda p: (not p.stem.endswith("-package"), p.stem))
        if not pages:
            raise self.error(f"no Rd pages in {directory}")
        topics = {}
        for page in pages:
            self.env.note_dependency(str(page))
            for alias in aliases(page):
                topics[alias] = f"rd-{page.stem}"
        parts = []
        for page in pages:
            body = local_links(rd_to_html(page), topics)
            parts.append(f'<section class="rd-page" id="rd-{html.escape(page.stem)}">{body}</section>')
        return [nodes.raw("", "\n".join(parts), format="html")]


def setup(app):
    app.add_config_value("rd_directory", "", "env")
    app.add_directive("rd-reference", RdReference)
    return {"version": "1", "parallel_read_safe": True, "parallel_write_safe": True}
