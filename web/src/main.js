// The page: one form per question of the library's description (its tab,
// its fields, its table, made from lib.questions()), checked as the user
// types by the library's rules, answered by
// the form's own worker (so that a long computation in one form leaves the
// others usable), its state kept in the page's address: one entry of the
// browser's history per question asked, so that Back returns to the one
// before and its answer.  Escape cancels the computation in view.

import createRhosq from "../rhosq.js";
import { drawChart, pngOfSvg } from "./charts.js";
import { MAX_ROWS, TABLE_DIGITS, check, fieldText, findQuestion, hintOf, inputText, optionOf,
         rowCells, toCsv, validValue } from "./questions.js";

const TYPING_PAUSE_MS = 350;     // a computation starts when typing pauses this long
const PROGRESS_DELAY_MS = 250;   // progress shows for computations longer than this
const SHOWN_ROWS = 2000;         // table rows drawn on the page (CSV holds them all)

// The methods in the form's words; a method the page does not know yet is
// shown by its name.
const METHOD_WORDS = {
  exact: "exact mixture (default)",
  batch: "batch program's series",
  fast: "fast noncentral-F approximation",
};

let lib = null;           // the library, compiled to WebAssembly
let description = null;   // lib.questions()

const el = (tag, attributes = {}, ...children) => {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === "text") node.textContent = value;
    else if (value !== false && value !== undefined) node.setAttribute(key, value === true ? "" : value);
  }
  node.append(...children);
  return node;
};

const forms = {};
let active = null;

// ---- building a form ----

function inputField(question, input) {
  const id = `${question.name}-${input.name}`;
  const field = el("input", {
    id, name: input.name, type: "text", inputmode: "decimal", autocomplete: "off",
    spellcheck: "false", "aria-describedby": `${id}-hint ${id}-error`,
    placeholder: input.default === null ? false : inputText(lib, input, input.default),
  });
  return el("div", { class: "field", "data-param": input.name },
    el("label", { for: id }, input.label, " ", el("code", { class: "option", text: optionOf(input) })),
    field,
    el("p", { class: "hint", id: `${id}-hint`, text: hintOf(lib, input, "exact") }),
    el("p", { class: "error", id: `${id}-error`, "aria-live": "polite" }));
}

// The hints follow the method: its domains' rules.
function showHints(state) {
  const method = methodOf(state);
  for (const input of state.question.inputs) {
    state.form.querySelector(`#${state.q}-${input.name}-hint`).textContent = hintOf(lib, input, method);
  }
}

// The inputs of a question's example ({rsq: 0.25, n: 100}) as a form's texts.
function exampleTexts(question) {
  const values = {};
  for (const input of question.inputs) {
    const value = question.example[input.name];
    if (value !== undefined) values[input.name] = inputText(lib, input, value);
  }
  return values;
}

function buildForm(question) {
  const q = question.name;
  const section = el("section", { class: "question", "data-question": q, "aria-labelledby": `h-${q}`,
                                  hidden: true },
    el("h2", { id: `h-${q}`, tabindex: "-1", text: question.title }),
    el("p", { class: "explain", text: question.help }));
  const form = el("form", { novalidate: true, "aria-label": question.title });
  const fields = el("div", { class: "fields" });
  for (const input of question.inputs) fields.append(inputField(question, input));
  const methods = el("fieldset", { class: "method" }, el("legend", { text: "Method" }));
  for (const value of description.methods) {
    methods.append(el("label", {},
      el("input", { type: "radio", name: "method", value, checked: value === "exact" }), " ",
      METHOD_WORDS[value] || value));
  }
  methods.append(el("p", { class: "error", id: `${q}-method-error`, "aria-live": "polite" }));
  fields.append(methods);
  const buttons = el("div", { class: "buttons" },
    el("button", { type: "submit", text: "Compute" }),
    el("button", { type: "button", class: "example", text: "Example" }),
    el("button", { type: "button", class: "cancel", hidden: true, text: "Cancel" }));
  form.append(fields, el("p", { class: "error grid-error", "aria-live": "polite" }), buttons,
              el("p", { class: "hint limits",
                        text: `A table has at most ${MAX_ROWS} rows (the product of the fields' ` +
                              "numbers of values). Escape cancels a computation." }));

  const result = el("div", { class: "result" },
    el("div", { class: "progress", hidden: true },
      el("progress", { "aria-label": "progress of the computation" }),
      el("span", { class: "progress-text" })),
    el("p", { class: "headline", "aria-live": "polite" }),
    el("p", { class: "report", "aria-live": "polite" }),
    el("p", { class: "status", "aria-live": "polite" }),
    el("div", { class: "table-wrap", tabindex: "0", role: "region", "aria-label": "results table" }),
    el("div", { class: "charts" }),
    el("div", { class: "copies", hidden: true },
      el("p", { class: "command-line" }, el("span", { text: "Command line: " }), el("code", { class: "command" })),
      el("button", { type: "button", class: "copy-command", text: "Copy command line" }),
      el("button", { type: "button", class: "copy-csv", text: "Copy as CSV" }),
      el("span", { class: "copied", "aria-live": "polite" }),
      el("details", { class: "csv" }, el("summary", { text: "Show CSV" }), el("pre", { class: "csv-text" }))));
  section.append(form, result);
  document.querySelector("main").append(section);
  document.querySelector("nav ul").append(el("li", {},
    el("a", { href: `?command=${q}`, "data-question": q, title: question.title,
              text: q.replace(/_/g, " ") })));

  const state = { q, question, section, form, result, worker: null, job: 0, running: false,
                  touched: new Set(), timer: null, progressTimer: null, plots: [], answers: [],
                  check: null, reveal: false };
  forms[q] = state;

  form.addEventListener("input", (event) => {
    if (event.target.name && event.target.name !== "method") state.touched.add(event.target.name);
    refresh(state, false);
  });
  form.addEventListener("change", (event) => {
    if (event.target.name === "method") {
      showHints(state);
      refresh(state, false);
    } else {
      typingEntry = false;   // a field left after typing: that question stays in the history
    }
  });
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    for (const input of question.inputs) state.touched.add(input.name);
    refresh(state, true, "push");
  });
  buttons.querySelector(".example").addEventListener("click", () => {
    fill(state, exampleTexts(question), "exact");
    refresh(state, true, "push");
  });
  buttons.querySelector(".cancel").addEventListener("click", () => cancel(state));
  result.querySelector(".copy-command").addEventListener("click", () =>
    copy(state, result.querySelector(".command").textContent, "command line copied"));
  result.querySelector(".copy-csv").addEventListener("click", () =>
    copy(state, result.querySelector(".csv-text").textContent, "CSV copied"));
}

function texts(state) {
  const out = {};
  for (const input of state.form.querySelectorAll("input[type=text]")) out[input.name] = input.value;
  return out;
}

const methodOf = (state) => state.form.querySelector("input[name=method]:checked").value;

function fill(state, values, method) {
  for (const input of state.form.querySelectorAll("input[type=text]")) {
    input.value = values[input.name] ?? "";
    if (input.value !== "") state.touched.add(input.name);
  }
  const known = description.methods.includes(method) ? method : "exact";
  state.form.querySelector(`input[name=method][value=${known}]`).checked = true;
  showHints(state);
}

async function copy(state, text, done) {
  const note = state.result.querySelector(".copied");
  try {
    await navigator.clipboard.writeText(text);
    note.textContent = done;
  } catch {
    note.textContent = "copying is not allowed here: select the text instead";
  }
}

// ---- checking and computing ----

function showErrors(state, errors) {
  const { q, form } = state;
  for (const field of form.querySelectorAll(".field")) {
    const param = field.dataset.param;
    const message = state.touched.has(param) ? errors[param] || "" : "";
    field.querySelector(".error").textContent = message;
    field.querySelector("input").setAttribute("aria-invalid", message ? "true" : "false");
  }
  form.querySelector(`#${q}-method-error`).textContent = errors.method || "";
  form.querySelector(".grid-error").textContent = errors.grid || "";
}

// Whether the current history entry holds a question still being typed
// (replaced as the typing goes on) rather than one asked.
let typingEntry = false;

// Writes a question's address into the history: "push" adds an entry (a
// question asked: Enter, Compute, Example, a question's tab), "typing"
// replaces the entry of the question being typed or adds one, "replace"
// rewrites the entry the page was opened or restored with.
function record(query, how) {
  const address = "?" + query;
  if (location.search === address) {
    if (how === "push") typingEntry = false;
    return;
  }
  if (how === "replace" || (how === "typing" && typingEntry)) history.replaceState(null, "", address);
  else history.pushState(null, "", address);
  typingEntry = how === "typing";
}

// Checks the form; when valid, writes the address (`how`, see record) and
// (after a pause in typing, or at once) computes; when not, shows no result
// at all and leaves the address at the last question asked.
function refresh(state, immediate, how = "typing") {
  const checked = check(lib, state.question, texts(state), methodOf(state));
  showErrors(state, checked.errors);
  const valid = Object.keys(checked.errors).length === 0;
  if (!valid) {
    clearTimeout(state.timer);
    stop(state);
    clearResult(state, "");
    state.check = null;
    return;
  }
  const write = () => { if (state === active) record(checked.query, how); };
  // The same question again (a radio button's input and change events):
  // its computation, waiting or done, stands.
  if (!immediate && state.check && state.check.query === checked.query) return;
  clearTimeout(state.timer);
  state.check = checked;
  if (immediate) {
    write();
    compute(state, checked);
  } else {
    state.timer = setTimeout(() => { write(); compute(state, checked); }, TYPING_PAUSE_MS);
  }
}

function clearResult(state, status) {
  const r = state.result;
  for (const plot of state.plots) {
    plot.stopResizing();
    plot.destroy();
  }
  state.plots = [];
  r.querySelector(".headline").textContent = "";
  r.querySelector(".report").textContent = "";
  r.querySelector(".status").textContent = status;
  r.querySelector(".status").classList.remove("bad");
  r.querySelector(".table-wrap").replaceChildren();
  r.querySelector(".charts").replaceChildren();
  r.querySelector(".copies").hidden = true;
  r.querySelector(".csv-text").textContent = "";
  r.querySelector(".copied").textContent = "";
  r.classList.remove("done");
}

function newWorker(state) {
  const worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
  worker.onmessage = (event) => receive(state, event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    finish(state, "failed: the computation could not run (" + (event.message || "worker error") + ")");
  };
  return worker;
}

// Ends a running computation: its worker is ended (a busy worker reads no
// message), and a new one starts when the next computation does.
function stop(state) {
  if (!state.running) return;
  state.worker.terminate();
  state.worker = null;
  state.running = false;
  setBusy(state, false);
}

// Cancelled while the rows were computed, no row shows (they show all at
// once); while the chart was, the rows stay and the chart is left out.
function cancel(state) {
  if (!state.running) return;
  const done = state.answers.filter(Boolean).length;
  const total = state.check.rows.length;
  stop(state);
  const status = state.result.querySelector(".status");
  if (done === total) {
    status.textContent += " Cancelled: the chart is left out.";
  } else {
    state.result.querySelector(".headline").textContent = "";
    status.textContent = total > 1 ? `Cancelled (${done} of ${total} rows computed).` : "Cancelled.";
  }
  state.result.classList.add("done");
}

function setBusy(state, busy) {
  clearTimeout(state.progressTimer);
  state.form.querySelector(".cancel").hidden = !busy;
  state.section.setAttribute("aria-busy", busy ? "true" : "false");
  const progress = state.result.querySelector(".progress");
  if (!busy) progress.hidden = true;
  else state.progressTimer = setTimeout(() => { progress.hidden = false; }, PROGRESS_DELAY_MS);
}

function compute(state, checked) {
  stop(state);
  clearResult(state, "Computing…");
  state.job += 1;
  state.answers = new Array(checked.rows.length);
  if (!state.worker) state.worker = newWorker(state);
  state.running = true;
  setBusy(state, true);
  const r = state.result;
  r.querySelector("progress").removeAttribute("value");
  r.querySelector(".progress-text").textContent = "Starting…";
  // Each word unbroken, so that a narrow screen wraps between options.
  const words = checked.command.split(" ").map((word) => el("span", { class: "word", text: word }));
  r.querySelector(".command").replaceChildren(...words.flatMap((w, i) => (i ? [" ", w] : [w])));
  state.worker.postMessage({ job: state.job, question: state.q, rows: checked.rows,
                             method: methodOf(state), chart: true });
}

function receive(state, message) {
  if (message.type === "ready") return;   // the page has shown the version
  if (message.job !== state.job || !state.running) return;
  const r = state.result;
  if (message.type === "progress") {
    const bar = r.querySelector("progress");
    if (message.rows > 1) {
      bar.max = message.rows;
      bar.value = message.row;
    }
    // "Working… 3 of 40 rows. Searching for the lower end… (step 5)"
    const rows = message.rows > 1 && message.row < message.rows
      ? `Working… ${message.row + 1} of ${message.rows} rows. ` : "";
    r.querySelector(".progress-text").textContent = rows + message.text;
  } else if (message.type === "row") {
    state.answers[message.index] = message.answer;
    const total = state.answers.length, next = message.index + 1;
    if (total > 1 && next < total) {
      r.querySelector("progress").max = total;
      r.querySelector("progress").value = next;
      r.querySelector(".progress-text").textContent = `Working… ${next + 1} of ${total} rows.`;
    }
    if (message.index === state.answers.length - 1) showTable(state);
  } else if (message.type === "report") {
    r.querySelector(".report").textContent = message.text;
  } else if (message.type === "chart") {
    showChart(state, message.index, message.data);
  } else if (message.type === "done") {
    state.running = false;
    setBusy(state, false);
    r.classList.add("done");
    r.dataset.ms = message.ms.toFixed(3);
  } else if (message.type === "failed") {
    finish(state, "failed: the library could not be loaded (" + message.message + ")");
  }
}

function finish(state, status) {
  stop(state);
  if (state.worker) state.worker.terminate();
  state.worker = null;
  state.running = false;
  setBusy(state, false);
  clearResult(state, "Status: " + status);
  state.result.classList.add("done");
}

// ---- showing results ----

// One line for a one-row answer: each valid result by its name, its
// meaning in the line's title.
function headline(state, answer) {
  const columns = state.check.columns.filter((c) => c.kind === "real" || c.kind === "integer");
  const parts = [];
  answer.results.forEach((result, i) => {
    const value = validValue(result);
    if (value !== null) parts.push(`${columns[i].name} = ${fieldText(lib, columns[i], value, TABLE_DIGITS)}`);
  });
  return parts.length ? parts.join(", ") + "." : "";
}

function showTable(state) {
  const { check: checked, answers, result: r, question } = state;
  const columns = checked.columns;
  const rows = checked.rows.map((values, i) => rowCells(values, answers[i]));
  const table = el("table", { class: "results" });
  table.append(el("thead", {}, el("tr", {}, ...columns.map((c) =>
    el("th", { scope: "col", class: c.kind, text: c.name })))));
  const body = el("tbody");
  for (const cells of rows.slice(0, SHOWN_ROWS)) {
    body.append(el("tr", {}, ...cells.map((cell, i) =>
      el("td", { class: columns[i].kind + (cell === null ? " none" : ""),
                 title: cell === null ? "not valid: see the status" : false,
                 text: fieldText(lib, columns[i], cell, TABLE_DIGITS) }))));
  }
  table.append(body);
  r.querySelector(".table-wrap").replaceChildren(table);
  if (rows.length > SHOWN_ROWS) {
    r.querySelector(".table-wrap").append(el("p", { class: "note",
      text: `The first ${SHOWN_ROWS} of ${rows.length} rows; the CSV holds them all.` }));
  }
  const allOk = answers.every((a) => a.status === "ok");
  let status;
  if (answers.length === 1) {
    const a = answers[0];
    status = "Status: " + a.status + (a.message ? " (" + a.message + ")" : "");
    const line = r.querySelector(".headline");
    line.textContent = headline(state, a);
    line.title = question.results.map((x) => `${x.name}: ${x.meaning}`).join("; ");
  } else {
    const bad = answers.filter((a) => a.status !== "ok").length;
    status = `Status: ${rows.length} rows, ` + (allOk ? "all ok" : `${bad} not valid (see the status column)`);
  }
  r.querySelector(".status").textContent = status;
  r.querySelector(".status").classList.toggle("bad", !allOk);
  r.querySelector(".csv-text").textContent = toCsv(lib, columns, rows);
  r.querySelector(".copies").hidden = false;
  reveal(state);
}

// The files of a kind of chart; a table's charts are named by their first
// result.
const CHART_NAMES = { power: "power-curve", distribution: "density", test: "test-densities",
                      width: "expected-width" };

function chartDescription(data) {
  if (data.description) return data.description;
  if (data.kind === "width") {
    return "Expected width of the interval against the number of cases, " +
           data.series.map((s) => s.label).join(", ") +
           (data.omega === null ? "" : ", the target width " + data.omega + " marked");
  }
  const labels = data.series.map((s) => s.label).join(", ");
  if (data.kind === "power") return "Power against the number of cases, " + labels;
  if (data.kind === "test") {
    return "Densities of RSQUARE under the null and the alternative, " + data.mark.label +
           " marked, the power shaded";
  }
  return "Density of RSQUARE, " + labels + ", " + data.mark.label + " marked";
}

// Saves a Blob as a file of the given name, through a link clicked.
function save(blob, name) {
  const address = URL.createObjectURL(blob);
  const link = el("a", { href: address, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), 10000);
}

// The charts in the order of the worker's plans, each with its buttons
// to download it as PNG and SVG, or a hint where there is none to draw.
function showChart(state, index, data) {
  if (!data) return;
  const charts = state.result.querySelector(".charts");
  if (data.kind === "hint") {
    charts.append(el("p", { class: "hint chart-hint", text: data.text }));
    return;
  }
  const holder = el("div", { class: "chart", role: "img", "aria-label": chartDescription(data) });
  const name = `rhosq-${state.q}-${data.name ?? CHART_NAMES[data.kind]}`;
  const png = el("button", { type: "button", class: "download-png", text: "Download PNG" });
  const svg = el("button", { type: "button", class: "download-svg", text: "Download SVG" });
  const figure = el("figure", { class: "chart-figure", "data-index": index, "data-kind": data.kind },
                    holder, el("div", { class: "chart-downloads" }, png, svg));
  const later = [...charts.children].find((f) => Number(f.dataset.index) > index);
  figure.chartData = data;   // the points drawn, for whoever inspects the page
  charts.insertBefore(figure, later || null);
  const plot = drawChart(holder, data);
  state.plots.push(plot);
  svg.addEventListener("click", () =>
    save(new Blob([plot.svg()], { type: "image/svg+xml" }), name + ".svg"));
  png.addEventListener("click", () => pngOfSvg(plot.svg()).then(
    (blob) => save(blob, name + ".png"),
    (error) => { png.textContent = "PNG failed: " + error.message; }));
}

// After a question opened from a link, its answer in view (on a phone the
// form fills the first screen).
function reveal(state) {
  if (!state.reveal || state !== active) return;
  state.reveal = false;
  const answer = state.result.querySelector(".headline:not(:empty)") ||
                 state.result.querySelector(".status");
  const box = answer.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) {
    answer.scrollIntoView({ block: "start" });
  }
}

// ---- the address ----

function showQuestion(q) {
  active = forms[q];
  for (const state of Object.values(forms)) state.section.hidden = state !== active;
  for (const link of document.querySelectorAll("nav a")) {
    if (link.dataset.question === q) link.setAttribute("aria-current", "page");
    else link.removeAttribute("aria-current");
  }
}

// The texts of a question's inputs in an address, which may also be one
// written before: the inputs' names with hyphens (rho2-null), k for the
// predictors, or the number of variables nvar = k + 1 (its values less 1).
function addressValues(query, question) {
  const values = {};
  for (const input of question.inputs) {
    const value = query.get(input.name) ?? query.get(input.name.replace(/_/g, "-")) ??
                  (input.name === "predictors" ? query.get("k") : null);
    if (value !== null) values[input.name] = value;
  }
  const nvar = query.get("nvar");
  if (nvar !== null && values.predictors === undefined &&
      question.inputs.some((i) => i.name === "predictors")) {
    const parsed = lib.parse_values(nvar, MAX_ROWS);
    values.predictors = parsed.error || parsed.values.length === 0 ? nvar
      : parsed.values.map((v) => lib.number_text(v - 1, 17)).join(",");
  }
  return values;
}

// Fills the form the address names and answers it: when the page opens
// (the answer then scrolled into view) and when Back or Forward returns to
// an entry (the form as the entry has it, emptied where it names no value).
function load(restoring) {
  const query = new URLSearchParams(location.search);
  const question = findQuestion(description, query.get("command") ?? "") ?? description.questions[0];
  const state = forms[question.name];
  showQuestion(question.name);
  const values = addressValues(query, question);
  const method = query.has("fast") ? "fast" : query.get("method") ?? "exact";
  typingEntry = false;
  if (Object.keys(values).length) {
    fill(state, values, method);
    for (const input of question.inputs) state.touched.add(input.name);
    state.reveal = !restoring;
    refresh(state, true, "replace");
  } else {
    if (restoring) {
      fill(state, {}, "exact");
      state.touched.clear();
    }
    refresh(state, false, "replace");
  }
}

// The limits of the methods, in the library's rules.
function showLimits() {
  const rule = (domain, method) => lib.domain_rule(domain, method, 0);
  document.getElementById("limits").textContent =
    `Limits: with the exact method (the default) n is ${rule("sample_size", "exact")} and k ` +
    `${rule("predictors", "exact")}; with the batch and fast methods n is ` +
    `${rule("sample_size", "batch")}. This page computes a table of at most ${MAX_ROWS} rows; ` +
    "the rhosq program takes more.";
}

function start(library) {
  lib = library;
  description = lib.questions();
  document.getElementById("version").textContent =
    `The rhosq library ${lib.version()}, compiled to WebAssembly, running in your browser.`;
  showLimits();
  for (const question of description.questions) buildForm(question);
  for (const link of document.querySelectorAll("nav a")) {
    link.addEventListener("click", (event) => {
      event.preventDefault();
      const state = forms[link.dataset.question];
      showQuestion(state.q);
      const checked = check(lib, state.question, texts(state), methodOf(state));
      const query = Object.keys(checked.errors).length ? "command=" + state.q : checked.query;
      record(query, "push");
      state.section.querySelector("h2").focus();
    });
  }
  window.addEventListener("popstate", () => load(true));
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && active && active.running) {
      event.preventDefault();
      cancel(active);
    }
  });
  load(false);
}

createRhosq().then(start, (error) => {
  document.getElementById("version").textContent =
    "The library could not be loaded: " + String(error);
});
