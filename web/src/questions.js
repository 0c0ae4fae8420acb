// The six questions, their inputs and the checks of what the user typed:
// the command-line tool's names, domains, grids and columns, so that a
// form, its URL, its `rhosq` command line and its table agree.  A message
// names the field by its label on the form ("Number of cases n: must be a
// whole number above k + 1 = 5"), not by the tool's option.

import { csvField, general, shortest } from "./format.js";

// The most rows the page computes for one form.
export const MAX_ROWS = 10000;
const MAX_INT = 2147483647;
export const TABLE_DIGITS = 6;
// The exact method's domain (the batch and fast methods take any design).
export const EXACT_LARGEST_N = 10000000;
export const EXACT_LARGEST_K = 1000;

// The library's methods, as the command line names them.
export const METHODS = ["exact", "batch", "fast"];

// The words of the messages, after the field's label.
const TEXT = {
  rsq: "must be between 0 and 1",
  rsq_any: "must be a finite number",
  rho2: "must be at least 0 and less than 1",
  probability: "must be greater than 0 and less than 1",
  n: (nvar) => `must be a whole number above k + 1 = ${nvar}`,
  n_largest: `must be at most ${MAX_INT}`,
  n_exact: `must be at most ${EXACT_LARGEST_N} with the exact method (the batch and fast ` +
           "methods take more)",
  predictors: "must be a whole number, at least 1",
  nvar: "must be a whole number, at least 2",
  malformed_grid: "must be a number, a list (0.1,0.2) or a range (from:to:step)",
  zero_step: "the step of a range must not be 0",
  wrong_step: "the step of a range must lead from its start to its end",
  too_many_rows: (rows) => `would give ${rows} rows; this page computes at most ${MAX_ROWS} ` +
                           "(the rhosq command line takes more)",
  required: "required",
  predictors_and_nvar: "give k or k + 1, not both",
  predictors_or_nvar: "required: give k (or k + 1)",
};

const isWhole = (x, low, high) => Number.isInteger(x) && x >= low && x <= high;
const DOMAINS = {
  rsq: (x) => x >= 0 && x <= 1,
  rsq_any: (x) => Number.isFinite(x),
  rho2: (x) => x >= 0 && x < 1,
  probability: (x) => x > 0 && x < 1,
  predictors: (x) => isWhole(x, 1, MAX_INT - 1),
  nvar: (x) => isWhole(x, 2, MAX_INT),
};

// The field's label as its form shows it.
export function labelOf(questionName, param) {
  return questionName === "cdf" && param === "rsq" ? "Point rsq of RSQUARE" : PARAMS[param].label;
}

// The inputs: the option, the column (and the URL's name), whether whole,
// the value when not given, a label and the domain.
export const PARAMS = {
  n: { option: "--n", column: "n", whole: true, label: "Number of cases n" },
  predictors: { option: "--predictors", column: "predictors", whole: true,
                label: "Number of predictors k", domain: "predictors" },
  nvar: { option: "--nvar", column: "nvar", whole: true,
          label: "Number of variables k + 1", domain: "nvar" },
  rsq: { option: "--rsq", column: "rsq", label: "Observed RSQUARE", domain: "rsq" },
  conf: { option: "--conf", column: "conf", fallback: 0.95, label: "Confidence level",
          domain: "probability" },
  rho2: { option: "--rho2", column: "rho2", label: "Population RHO2", domain: "rho2" },
  rho2_null: { option: "--rho2-null", column: "rho2_null", url: "rho2-null", fallback: 0,
               label: "RHO2 under the null hypothesis", domain: "rho2" },
  alpha: { option: "--alpha", column: "alpha", fallback: 0.05, label: "Significance level alpha",
           domain: "probability" },
  power: { option: "--power", column: "power", fallback: 0.8, label: "Wanted power",
           domain: "probability" },
  p: { option: "--p", column: "p", label: "Probability p = P(RSQUARE ≤ point)",
       domain: "probability" },
};
for (const [name, about] of Object.entries(PARAMS)) {
  about.name = name;
  about.url = about.url || name;
}

// One result of a row: a value and its status, as the library gives them.
const words = (v) => v.status + (v.refined ? " (refined)" : "");
const single = (v) => ({ results: [v.status === "ok" ? v.value : null], status: words(v),
                         message: v.message });

// Several values of one row: "ok" when all are, otherwise the status of the
// first that is not; the message names, for each status and message, the
// values that have it ("upper, bound: range edge: ...").
function several(parts) {
  const answer = { results: [], status: "", message: "" };
  const notes = [];
  const note = (name, what) => {
    const same = notes.find((n) => n.what === what);
    if (same) same.names += ", " + name;
    else notes.push({ names: name, what });
  };
  for (const [name, v] of parts) {
    answer.results.push(v.status === "ok" ? v.value : null);
    if (v.status !== "ok") {
      if (!answer.status) answer.status = v.status;
      note(name, v.status + (v.message ? ": " + v.message : ""));
    } else if (v.refined) {
      note(name, "refined");
    }
  }
  if (!answer.status) answer.status = notes.length ? "ok (refined)" : "ok";
  answer.message = notes.map((n) => n.names + ": " + n.what).join("; ");
  return answer;
}

// Each question: its inputs in the order of the columns (predictors and
// nvar included), its result columns, and how the library answers one row
// (`lib` is the WebAssembly module, `method` "exact", "batch" or "fast", `progress`
// the progress function).
export const QUESTIONS = {
  interval: {
    title: "Confidence interval for RHO2",
    summary: "confidence interval and lower bound for RHO2 from an observed RSQUARE",
    inputs: ["n", "predictors", "nvar", "rsq", "conf"],
    results: ["lower", "upper", "bound", "p_value"],
    rsqDomain: "rsq",
    answer: (lib, r, method, progress) => {
      const ci = lib.interval(r.rsq, r.n, r.nvar, r.conf, method, progress);
      return several([["lower", ci.lower], ["upper", ci.upper], ["bound", ci.bound],
                      ["p_value", ci.p_level]]);
    },
  },
  power: {
    title: "Power",
    summary: "power of the test of RHO2 = rho2-null",
    inputs: ["n", "predictors", "nvar", "rho2", "rho2_null", "alpha"],
    results: ["power"],
    rsqDomain: "rsq",
    answer: (lib, r, method, progress) =>
      single(lib.power(r.n, r.nvar, r.rho2, r.alpha, r.rho2_null, method, progress)),
  },
  n: {
    title: "Sample size",
    summary: "smallest sample size that reaches a wanted power",
    inputs: ["predictors", "nvar", "rho2", "rho2_null", "alpha", "power"],
    results: ["n", "power_at_n", "n_below", "power_below"],
    integerResults: ["n", "n_below"],
    rsqDomain: "rsq",
    answer: (lib, r, method, progress) => {
      const s = lib.sample_size(r.nvar, r.rho2, r.alpha, r.power, r.rho2_null, method, progress);
      const ok = s.status === "ok";
      return { results: ok ? [s.n, s.power, s.n_below, s.power_below] : [null, null, null, null],
               status: words(s), message: s.message };
    },
  },
  quantile: {
    title: "Percentage point",
    summary: "percentage point of RSQUARE",
    inputs: ["n", "predictors", "nvar", "rho2", "p"],
    results: ["quantile"],
    rsqDomain: "rsq",
    answer: (lib, r, method, progress) =>
      single(lib.quantile(r.p, r.rho2, r.n, r.nvar, method, progress)),
  },
  cdf: {
    title: "Distribution function",
    summary: "distribution function of RSQUARE",
    inputs: ["n", "predictors", "nvar", "rho2", "rsq"],
    results: ["cdf"],
    rsqDomain: "rsq_any",
    answer: (lib, r, method, progress) =>
      single(lib.cdf(r.rsq, r.rho2, r.n, r.nvar, method, progress)),
  },
  pvalue: {
    title: "p-value",
    summary: "p-value of an observed RSQUARE under RHO2 = 0",
    inputs: ["n", "predictors", "nvar", "rsq"],
    results: ["p_value"],
    rsqDomain: "rsq",
    answer: (lib, r, method, progress) =>
      single(lib.p_value(r.rsq, r.n, r.nvar, method, progress)),
  },
};

class InputError extends Error {}
const complaint = (text) => new InputError(text);

// A number in decimal notation: an optional sign, digits with an optional
// point, an optional exponent; nothing else (no blanks, no decimal comma).
export function parseNumber(text) {
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text)) return null;
  return Number(text);
}

function decimals(text) {
  if (/[eE]/.test(text)) return -1;
  const point = text.indexOf(".");
  return point < 0 ? 0 : text.length - point - 1;
}

const cRound = (x) => (x < 0 ? -Math.round(-x) : Math.round(x));

// The values of an inclusive range from:to:step; plain decimals step in
// exact decimal arithmetic, so 0.1:0.5:0.1 gives the doubles nearest 0.1,
// 0.2, ..., 0.5.
function appendRange(fromText, toText, stepText, values) {
  const from = parseNumber(fromText), to = parseNumber(toText);
  const step = stepText === "" ? 1 : parseNumber(stepText);
  if (from === null || to === null || step === null || !Number.isFinite(from) ||
      !Number.isFinite(to) || !Number.isFinite(step)) {
    throw complaint(TEXT.malformed_grid);
  }
  if (step === 0) throw complaint(TEXT.zero_step);
  if ((to - from) / step < 0) throw complaint(TEXT.wrong_step);
  const places = Math.max(decimals(fromText), decimals(toText), decimals(stepText));
  const exact = decimals(fromText) >= 0 && decimals(toText) >= 0 && decimals(stepText) >= 0 &&
                places <= 15;
  const tooMany = (count) => count + values.length > MAX_ROWS;
  if (exact) {
    const scale = Number("1e" + places);
    const first = cRound(from * scale), last = cRound(to * scale), stride = cRound(step * scale);
    const limit = 9007199254740992;
    if (Math.abs(first) < limit && Math.abs(last) < limit && Math.abs(stride) < limit &&
        stride !== 0) {
      const count = Math.floor((last - first) / stride) + 1;
      if (tooMany(count)) throw complaint(TEXT.too_many_rows(count));
      for (let i = 0; i < count; ++i) values.push((first + i * stride) / scale);
      return;
    }
  }
  const count = Math.floor(((to - from) / step) * (1 + 1e-12)) + 1;
  if (tooMany(count)) throw complaint(TEXT.too_many_rows(count));
  for (let i = 0; i < count; ++i) values.push(from + i * step);
}

// The values of a grid field in the order written: a number, a list
// ("0.1,0.2"), an inclusive range ("20:300:10", "from:to" steps by 1), or a
// list of numbers and ranges.
export function parseValues(text) {
  const values = [];
  for (const item of text.split(",")) {
    const parts = item.split(":");
    if (parts.length === 1) {
      const value = parseNumber(item);
      if (value === null) throw complaint(TEXT.malformed_grid);
      values.push(value);
    } else if (parts.length === 2 || (parts.length === 3 && parts[2] !== "")) {
      appendRange(parts[0], parts[1], parts.length === 3 ? parts[2] : "", values);
    } else {
      throw complaint(TEXT.malformed_grid);
    }
    if (values.length > MAX_ROWS) throw complaint(TEXT.too_many_rows(values.length));
  }
  return values;
}

const domainOf = (question, param) =>
  param === "rsq" ? question.rsqDomain : PARAMS[param].domain;

// Checks what a form holds.  `texts` maps each input to what the user
// typed ("" for nothing).  Returns {errors, rows, columns, command, query}:
// errors maps an input (or "count" for the choice of predictors or nvar,
// "grid" for the whole) to its message, which begins with the field's
// label; when there is none, rows holds the requests (objects by input
// name) in the command-line tool's order, the option written first varying
// slowest.  With the exact method, n and k must lie in its domain.
export function check(questionName, texts, method) {
  const question = QUESTIONS[questionName];
  const errors = {};
  const given = (p) => (texts[p] || "").trim() !== "";
  const byNvar = given("nvar");
  if (byNvar && given("predictors")) {
    errors.count = "Predictors: " + TEXT.predictors_and_nvar;
  } else if (!byNvar && !given("predictors")) {
    errors.count = "Predictors: " + TEXT.predictors_or_nvar;
  }
  const countParam = byNvar ? "nvar" : "predictors";
  const derived = byNvar ? "predictors" : "nvar";
  // A message for a field; a field of several values names the bad one.
  const say = (param, text, bad, values) =>
    labelOf(questionName, param) + ": " + text +
    (bad !== undefined && values.length > 1 ? ` (not ${shortest(bad)})` : "");

  const axes = [];   // {param, values}, in the order of the columns
  for (const param of question.inputs) {
    if (param === derived) continue;
    const about = PARAMS[param];
    const text = (texts[param] || "").trim();
    let values;
    try {
      if (text !== "") {
        values = parseValues(text);
      } else if (about.fallback !== undefined) {
        values = [about.fallback];
      } else if (param === "predictors") {
        continue;   // reported as errors.count
      } else {
        throw complaint(TEXT.required);
      }
      if (param !== "n") {
        const domain = domainOf(question, param);
        const bad = values.find((v) => !DOMAINS[domain](v));
        if (bad !== undefined) {
          errors[param] = say(param, TEXT[domain], bad, values);
          continue;
        }
      }
      axes.push({ param, values, given: text !== "" });
    } catch (error) {
      if (!(error instanceof InputError)) throw error;
      errors[param] = say(param, error.message);
    }
  }
  const axisOf = (p) => axes.find((a) => a.param === p);
  const counts = axisOf(countParam);
  const nAxis = axisOf("n");
  const exact = method === "exact";
  if (counts && exact) {
    const largest = EXACT_LARGEST_K + (byNvar ? 1 : 0);
    const bad = counts.values.find((v) => v > largest);
    if (bad !== undefined) {
      errors[countParam] = say(countParam, `must be at most ${largest} with the exact method ` +
                                           "(the batch and fast methods take more)",
                               bad, counts.values);
    }
  }
  if (nAxis && counts && !errors.count && !errors[countParam]) {
    const mostVariables = Math.max(...counts.values) + (byNvar ? 0 : 1);
    const values = nAxis.values;
    let bad;
    if ((bad = values.find((v) => !isWhole(v, mostVariables + 1, Infinity))) !== undefined) {
      errors.n = say("n", TEXT.n(mostVariables), bad, values);
    } else if ((bad = values.find((v) => v > MAX_INT)) !== undefined) {
      errors.n = say("n", TEXT.n_largest, bad, values);
    } else if (exact && (bad = values.find((v) => v > EXACT_LARGEST_N)) !== undefined) {
      errors.n = say("n", TEXT.n_exact, bad, values);
    }
  }
  let rows = 1;
  for (const axis of axes) rows *= axis.values.length;
  if (Object.keys(errors).length === 0 && rows > MAX_ROWS) {
    errors.grid = "The table " + TEXT.too_many_rows(rows);
  }
  if (Object.keys(errors).length) return { errors };

  const requests = [];
  for (let row = 0; row < rows; ++row) {
    const request = {};
    let rest = row;
    for (let a = axes.length - 1; a >= 0; --a) {
      const values = axes[a].values;
      request[axes[a].param] = values[rest % values.length];
      rest = Math.floor(rest / values.length);
    }
    request[derived] = request[countParam] + (byNvar ? -1 : 1);
    requests.push(request);
  }

  // The command line and the query: the given inputs in the form's order.
  const words = ["rhosq", questionName];
  const query = new URLSearchParams({ command: questionName });
  for (const axis of axes) {
    if (!axis.given) continue;
    const text = texts[axis.param].trim();
    words.push(PARAMS[axis.param].option, /^[-+\w.:,]+$/.test(text) ? text : "'" + text + "'");
    query.set(PARAMS[axis.param].url, text);
  }
  if (method === "fast") {
    words.push("--fast");
    query.set("method", "fast");
  } else if (method === "batch") {
    words.push("--method", "batch");
    query.set("method", "batch");
  }
  return { errors: {}, rows: requests, columns: columnsOf(questionName),
           command: words.join(" "), query: query.toString() };
}

// The columns of a question's table: its inputs, results, status and
// message; each {name, kind: "input" | "integer" | "real" | "text"}.
export function columnsOf(questionName) {
  const question = QUESTIONS[questionName];
  const whole = question.integerResults || [];
  return [
    ...question.inputs.map((p) => ({ name: PARAMS[p].column, param: p, kind: "input",
                                     whole: !!PARAMS[p].whole })),
    ...question.results.map((r) => ({ name: r, kind: whole.includes(r) ? "integer" : "real" })),
    { name: "status", kind: "text" },
    { name: "message", kind: "text" },
  ];
}

// The cells of a computed row: inputs in full, results with `digits`
// significant digits (null: in full), not valid results empty (null).
export function rowCells(questionName, request, answer) {
  return [
    ...QUESTIONS[questionName].inputs.map((p) => request[p]),
    ...answer.results,
    answer.status,
    answer.message,
  ];
}

// The text of one field, as the command-line tool writes it: "-" (table)
// or "" (CSV) where a result is not valid.
export function fieldText(column, cell, digits) {
  if (cell === null || cell === undefined) return digits === null ? "" : "-";
  if (column.kind === "text") return String(cell).replace(/[\r\n\t]/g, " ");
  if (column.kind === "integer" || column.whole) return general(cell, 17);
  if (column.kind === "input" || digits === null) return shortest(cell);
  return general(cell, digits);
}

// The rows as the command-line tool's `--format csv`: a header, then the
// results in full.
export function toCsv(columns, rows) {
  const lines = [columns.map((c) => c.name).join(",")];
  for (const cells of rows) {
    lines.push(cells.map((cell, i) => csvField(fieldText(columns[i], cell, null))).join(","));
  }
  return lines.join("\n") + "\n";
}
