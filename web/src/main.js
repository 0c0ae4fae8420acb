// The page: one form per question, checked as the user types, answered by
// the form's own worker (so that a long computation in one form leaves the
// others usable), its state kept in the page's address: one entry of the
// browser's history per question asked, so that Back returns to the one
// before and its answer.  Escape cancels the computation in view.

import { drawChart, pngOfSvg } from "./charts.js";
import { EXACT_LARGEST_K, EXACT_LARGEST_N, MAX_ROWS, METHODS, PARAMS, QUESTIONS, TABLE_DIGITS,
         check, fieldText, labelOf, rowCells, toCsv } from "./questions.js";
import { general } from "./format.js";

const TYPING_PAUSE_MS = 350;     // a computation starts when typing pauses this long
const PROGRESS_DELAY_MS = 250;   // progress shows for computations longer than this
const SHOWN_ROWS = 2000;         // table rows drawn on the page (CSV holds them all)

const HINTS = {
  n: `a whole number above k + 1, e.g. 100 (at most ${EXACT_LARGEST_N} with the exact method); ` +
     "a list 50,100 or a range 20:300:10",
  predictors: `a whole number, e.g. 4 (at most ${EXACT_LARGEST_K} with the exact method)`,
  nvar: "the criterion included, instead of k, e.g. 5",
  rsq: "between 0 and 1, e.g. 0.25",
  conf: "e.g. 0.9; empty: 0.95",
  rho2: "at least 0, below 1, e.g. 0.15; a list 0.1,0.15,0.2",
  rho2_null: "empty: 0",
  alpha: "e.g. 0.01; empty: 0.05",
  power: "e.g. 0.9; empty: 0.8",
  p: "between 0 and 1, e.g. 0.95",
};
const CDF_RSQ_HINT = "any number, e.g. 0.4";

// The everyday question of each form, for its Example button.
const EXAMPLES = {
  interval: { n: "100", predictors: "4", rsq: "0.25" },
  power: { n: "80", predictors: "3", rho2: "0.15" },
  n: { predictors: "5", rho2: "0.13", power: "0.8" },
  quantile: { n: "30", predictors: "4", rho2: "0", p: "0.95" },
  cdf: { n: "40", predictors: "3", rho2: "0.2", rsq: "0.4" },
  pvalue: { n: "100", predictors: "4", rsq: "0.25" },
};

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

function inputField(q, param) {
  const id = `${q}-${param}`;
  const about = PARAMS[param];
  const hint = q === "cdf" && param === "rsq" ? CDF_RSQ_HINT : HINTS[param];
  const input = el("input", {
    id, name: param, type: "text", inputmode: "decimal", autocomplete: "off", spellcheck: "false",
    "aria-describedby": `${id}-hint ${id}-error`,
    placeholder: about.fallback !== undefined ? String(about.fallback) : false,
  });
  const label = param === "nvar" ? "or number of variables k + 1" : labelOf(q, param);
  return el("div", { class: "field", "data-param": param },
    el("label", { for: id }, label, " ", el("code", { class: "option", text: about.option })),
    input,
    el("p", { class: "hint", id: `${id}-hint`, text: hint }),
    el("p", { class: "error", id: `${id}-error`, "aria-live": "polite" }));
}

function buildForm(section) {
  const q = section.dataset.question;
  const question = QUESTIONS[q];
  const form = el("form", { novalidate: true, "aria-label": question.title });
  const fields = el("div", { class: "fields" });
  for (const param of question.inputs) {
    if (param === "nvar") continue;
    if (param === "predictors") {
      const group = el("fieldset", { class: "count" },
        el("legend", { text: "Predictors" }),
        inputField(q, "predictors"), inputField(q, "nvar"),
        el("p", { class: "error", id: `${q}-count-error`, "aria-live": "polite" }));
      fields.append(group);
    } else {
      fields.append(inputField(q, param));
    }
  }
  const methods = el("fieldset", { class: "method" }, el("legend", { text: "Method" }));
  for (const [value, text] of [["exact", "exact mixture (default)"],
                               ["batch", "batch program's series"],
                               ["fast", "fast noncentral-F approximation"]]) {
    methods.append(el("label", {},
      el("input", { type: "radio", name: "method", value, checked: value === "exact" }), " ", text));
  }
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

  const state = { q, section, form, result, worker: null, job: 0, running: false, touched: new Set(),
                  timer: null, progressTimer: null, plots: [], answers: [], check: null,
                  reveal: false };
  forms[q] = state;

  form.addEventListener("input", (event) => {
    if (event.target.name && event.target.name !== "method") state.touched.add(event.target.name);
    refresh(state, false);
  });
  form.addEventListener("change", (event) => {
    if (event.target.name === "method") refresh(state, false);
    else typingEntry = false;   // a field left after typing: that question stays in the history
  });
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    for (const p of question.inputs) state.touched.add(p);
    refresh(state, true, "push");
  });
  buttons.querySelector(".example").addEventListener("click", () => {
    fill(state, EXAMPLES[q], "exact");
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
  const known = METHODS.includes(method) ? method : "exact";
  state.form.querySelector(`input[name=method][value=${known}]`).checked = true;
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
  const countTouched = state.touched.has("predictors") || state.touched.has("nvar");
  const countError = countTouched ? errors.count || "" : "";
  form.querySelector(`#${q}-count-error`).textContent = countError;
  if (countError) {
    for (const input of form.querySelectorAll("fieldset.count input")) {
      input.setAttribute("aria-invalid", "true");
      input.setAttribute("aria-describedby", `${input.id}-hint ${q}-count-error`);
    }
  }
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
  const checked = check(state.q, texts(state), methodOf(state));
  showErrors(state, checked.errors);
  clearTimeout(state.timer);
  const valid = Object.keys(checked.errors).length === 0;
  if (!valid) {
    stop(state);
    clearResult(state, "");
    state.check = null;
    return;
  }
  const write = () => { if (state === active) record(checked.query, how); };
  if (!immediate && state.check && state.check.query === checked.query) return;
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
  if (message.type === "ready") {
    document.getElementById("version").textContent =
      `The rhosq library ${message.version}, compiled to WebAssembly, running in your browser.`;
    return;
  }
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

const DIGITS = TABLE_DIGITS;
const num = (x) => general(x, DIGITS);

// One sentence for a one-row answer.
function headline(q, request, answer) {
  const [a, b, c, d] = answer.results;
  const valid = (x) => x !== null && x !== undefined;
  switch (q) {
    case "interval":
      if (!valid(a) || !valid(b)) return "";
      return `With ${Math.round(request.conf * 100 * 1e6) / 1e6}% confidence, RHO2 lies between ` +
             `${num(a)} and ${num(b)}` + (valid(c) ? `; one-sided lower bound ${num(c)}` : "") +
             (valid(d) ? `; p-value under RHO2 = 0: ${num(d)}.` : ".");
    case "power":
      return valid(a) ? `Power ${num(a)} with n = ${request.n} cases.` : "";
    case "n":
      return valid(a) ? `n = ${a} cases give power ${num(b)} (n = ${c}: ${num(d)}).` : "";
    case "quantile":
      return valid(a) ? `P(RSQUARE ≤ ${num(a)}) = ${request.p}.` : "";
    case "cdf":
      return valid(a) ? `P(RSQUARE ≤ ${request.rsq}) = ${num(a)}.` : "";
    case "pvalue":
      return valid(a) ? `P(RSQUARE > ${request.rsq}) = ${num(a)} when RHO2 = 0.` : "";
  }
  return "";
}

function showTable(state) {
  const { check: checked, answers, result: r, q } = state;
  const columns = checked.columns;
  const rows = checked.rows.map((request, i) => rowCells(q, request, answers[i]));
  const table = el("table", { class: "results" });
  table.append(el("thead", {}, el("tr", {}, ...columns.map((c) =>
    el("th", { scope: "col", class: c.kind, text: c.name })))));
  const body = el("tbody");
  for (const cells of rows.slice(0, SHOWN_ROWS)) {
    body.append(el("tr", {}, ...cells.map((cell, i) =>
      el("td", { class: columns[i].kind + (cell === null ? " none" : ""),
                 title: cell === null ? "not valid: see the status" : false,
                 text: fieldText(columns[i], cell, DIGITS) }))));
  }
  table.append(body);
  r.querySelector(".table-wrap").replaceChildren(table);
  if (rows.length > SHOWN_ROWS) {
    r.querySelector(".table-wrap").append(el("p", { class: "note",
      text: `The first ${SHOWN_ROWS} of ${rows.length} rows; the CSV holds them all.` }));
  }
  const statuses = answers.map((a) => a.status);
  const allOk = statuses.every((s) => s.startsWith("ok"));
  let status;
  if (answers.length === 1) {
    const a = answers[0];
    status = "Status: " + a.status + (a.message ? " (" + a.message + ")" : "");
    r.querySelector(".headline").textContent = headline(q, checked.rows[0], a);
  } else {
    const bad = statuses.filter((s) => !s.startsWith("ok")).length;
    status = `Status: ${rows.length} rows, ` + (allOk ? "all ok" : `${bad} not valid (see the status column)`);
  }
  r.querySelector(".status").textContent = status;
  r.querySelector(".status").classList.toggle("bad", !allOk);
  r.querySelector(".csv-text").textContent = toCsv(columns, rows);
  r.querySelector(".copies").hidden = false;
  reveal(state);
}

const CHART_NAMES = { power: "power-curve", distribution: "density", test: "test-densities" };

function chartDescription(data) {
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
// to download it as PNG and SVG.
function showChart(state, index, data) {
  if (!data) return;
  const charts = state.result.querySelector(".charts");
  const holder = el("div", { class: "chart", role: "img", "aria-label": chartDescription(data) });
  const name = `rhosq-${state.q}-${CHART_NAMES[data.kind]}`;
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

// Fills the form the address names and answers it: when the page opens
// (the answer then scrolled into view) and when Back or Forward returns to
// an entry (the form as the entry has it, emptied where it names no value).
function load(restoring) {
  const query = new URLSearchParams(location.search);
  const q = QUESTIONS[query.get("command")] ? query.get("command") : "interval";
  const state = forms[q];
  showQuestion(q);
  const values = {};
  for (const param of QUESTIONS[q].inputs) {
    const about = PARAMS[param];
    const value = query.get(about.url) ?? query.get(about.column) ??
                  (param === "predictors" ? query.get("k") : null);
    if (value !== null) values[param] = value;
  }
  const method = query.has("fast") ? "fast" : query.get("method") ?? "exact";
  typingEntry = false;
  if (Object.keys(values).length) {
    fill(state, values, method);
    for (const p of QUESTIONS[q].inputs) state.touched.add(p);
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

for (const section of document.querySelectorAll("section.question")) buildForm(section);
for (const link of document.querySelectorAll("nav a")) {
  link.addEventListener("click", (event) => {
    event.preventDefault();
    const state = forms[link.dataset.question];
    showQuestion(state.q);
    const checked = check(state.q, texts(state), methodOf(state));
    const query = Object.keys(checked.errors).length ? "command=" + state.q : checked.query;
    record(query, "push");
    state.section.querySelector("h2").focus();
  });
}
for (const h of document.querySelectorAll("section.question h2")) h.tabIndex = -1;
window.addEventListener("popstate", () => load(true));
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape" && active && active.running) {
    event.preventDefault();
    cancel(active);
  }
});
load(false);
