// The forms' checks, rows, columns and cells, made from the library's
// description of every question (lib.questions(), see bindings.cpp): what
// the user typed is read by the library's grid reader, each value checked
// by the library's domain of its input, each row by the library's check,
// and every number written by the library's number_text, so that a form,
// its address, its `rhosq` command line and its table agree with the
// command-line tool.  A message names the field by its label on the form
// and gives the library's rule ("Observed R²: must be between 0 and 1").

import { csvField } from "./format.js";

// The most rows the page computes for one form.
export const MAX_ROWS = 10000;
export const TABLE_DIGITS = 6;
const LARGEST_WHOLE = 2 ** 53;

// The page's own words: its limit on rows.
const tooManyRows = (rows) =>
  `would give ${rows} rows; this page computes at most ${MAX_ROWS} (the rhosq command line ` +
  "takes more)";

// The question of a name or an alias; undefined if there is none.
export function findQuestion(description, name) {
  return description.questions.find((q) => q.name === name || q.aliases.includes(name));
}

// A value of an input as the library names it: a whole number in all its
// digits, any other in its shortest decimal.
export function inputText(lib, input, value) {
  const whole = input.whole && Number.isInteger(value) && Math.abs(value) < LARGEST_WHOLE;
  return whole ? lib.number_text(value, 17) : lib.number_text(value, 0);
}

// The hint below a field: its meaning, its domain's rule for the method,
// its default.
export function hintOf(lib, input, method) {
  const fallback = input.default === null ? "" : `; empty: ${inputText(lib, input, input.default)}`;
  return `${input.meaning}: ${lib.domain_rule(input.domain, method, 0)}${fallback}`;
}

// The option of an input on the command line: rho2_null is --rho2-null.
export const optionOf = (input) => "--" + input.name.replace(/_/g, "-");

// Checks what a form holds.  `texts` maps each input's name to what the
// user typed ("" for nothing).  Returns {errors, rows, columns, command,
// query}: errors maps an input's name ("method" for the method, "grid" for
// the whole table) to its message, which begins with the field's label;
// when there is none, rows holds the rows of the grid (arrays of values in
// the question's order of inputs), the first input varying slowest.
export function check(lib, question, texts, method) {
  const errors = {};
  const say = (input, rule, bad, count) =>
    `${input.label}: ${rule}` + (count > 1 ? ` (not ${inputText(lib, input, bad)})` : "");

  const complaint = lib.check(question.name, [], method);
  if (complaint && complaint.input < 0) errors.method = complaint.rule;

  const axes = [];   // {input, values, text}, in the question's order
  for (const input of question.inputs) {
    const text = (texts[input.name] || "").trim();
    if (text === "") {
      if (input.default === null) errors[input.name] = `${input.label} is required`;
      else axes.push({ input, values: [input.default], text });
      continue;
    }
    const parsed = lib.parse_values(text, MAX_ROWS);
    if (parsed.error) {
      errors[input.name] = `${input.label}: ${parsed.error}`;
    } else if (parsed.count > MAX_ROWS) {
      errors[input.name] = `${input.label}: ${tooManyRows(parsed.count)}`;
    } else {
      const bad = parsed.values.find((v) => !lib.in_domain(input.domain, v, method, 0));
      if (bad === undefined) {
        axes.push({ input, values: parsed.values, text });
      } else {
        errors[input.name] = say(input, "must be " + lib.domain_rule(input.domain, method, 0), bad,
                                 parsed.values.length);
      }
    }
  }
  const rows = axes.reduce((product, axis) => product * axis.values.length, 1);
  if (Object.keys(errors).length === 0 && rows > MAX_ROWS) {
    errors.grid = "The table " + tooManyRows(rows);
  }
  if (Object.keys(errors).length) return { errors };

  const grid = [];
  for (let row = 0; row < rows; ++row) {
    const values = new Array(axes.length);
    let rest = row;
    for (let a = axes.length - 1; a >= 0; --a) {
      const axis = axes[a].values;
      values[a] = axis[rest % axis.length];
      rest = Math.floor(rest / axis.length);
    }
    grid.push(values);
  }
  // The rules between inputs (a sample size for its predictors), row by row.
  for (const values of grid) {
    const found = lib.check(question.name, values, method);
    if (found) {
      const input = question.inputs[found.input];
      if (!input) return { errors: { method: found.message } };
      return { errors: { [input.name]: say(input, found.rule, found.value,
                                           axes[found.input].values.length) } };
    }
  }

  // The command line and the address: the given inputs in the form's order.
  const words = ["rhosq", question.name];
  const query = new URLSearchParams({ command: question.name });
  for (const axis of axes) {
    if (axis.text === "") continue;
    words.push(optionOf(axis.input), /^[-+\w.:,]+$/.test(axis.text) ? axis.text : `'${axis.text}'`);
    query.set(axis.input.name, axis.text);
  }
  if (method !== "exact") {
    words.push("--method", method);
    query.set("method", method);
  }
  return { errors: {}, rows: grid, columns: columnsOf(question), command: words.join(" "),
           query: query.toString() };
}

// The columns of a question's table: its inputs, results, status and
// message; each {name, kind: "input" | "integer" | "real" | "text", whole}.
export function columnsOf(question) {
  return [
    ...question.inputs.map((i) => ({ name: i.name, kind: "input", whole: i.whole, input: i })),
    ...question.results.map((r) => ({ name: r.name, kind: r.whole ? "integer" : "real",
                                      whole: r.whole })),
    { name: "status", kind: "text" },
    { name: "message", kind: "text" },
  ];
}

// A result's value where it is valid, otherwise null.
export const validValue = (result) =>
  result.status === "ok" && !Number.isNaN(result.value) ? result.value : null;

// The cells of a computed row: its inputs, its results (null where not
// valid), its status and message.
export function rowCells(values, answer) {
  return [...values, ...answer.results.map(validValue), answer.status, answer.message];
}

// The text of one field, as the command-line tool writes it: inputs in
// full, results with `digits` significant digits (null: in full), "-"
// (table) or "" (CSV) where a result is not valid.
export function fieldText(lib, column, cell, digits) {
  if (cell === null || cell === undefined) return digits === null ? "" : "-";
  if (column.kind === "text") return String(cell).replace(/[\r\n\t]/g, " ");
  if (column.whole && Number.isInteger(cell) && Math.abs(cell) < LARGEST_WHOLE) {
    return lib.number_text(cell, 17);
  }
  if (column.kind === "input" || digits === null) return lib.number_text(cell, 0);
  return lib.number_text(cell, digits);
}

// The rows as the command-line tool's `--format csv`: a header, then the
// results in full.
export function toCsv(lib, columns, rows) {
  const lines = [columns.map((c) => c.name).join(",")];
  for (const cells of rows) {
    lines.push(cells.map((cell, i) => csvField(fieldText(lib, columns[i], cell, null))).join(","));
  }
  return lines.join("\n") + "\n";
}
