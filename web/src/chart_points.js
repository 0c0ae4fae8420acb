// The points of a form's chart, computed in its worker with the library's
// answers to its questions (lib.ask, inputs in the library's one order).
//
// power: the power against n for each RHO2, from `first` to `last` cases,
//   at CURVE_POINTS sizes (whole numbers, the marked sizes among them).
// distribution: the density of RSQUARE for n cases at one or more RHO2
//   (the ends of an interval, the RHO2 of a point or of a p-value's null,
//   the mean marked for the moments), from the cdf's
//   differences over DENSITY_BINS bins of a range holding the marked value
//   and all but the outer 0.1% of the distributions.
// test: the densities of RSQUARE under the null (RHO2 = rho2-null) and the
//   alternative (RHO2) for the power question's n, from the library's pdf
//   at TEST_POINTS points (the exact method, the only one with a density),
//   the critical value (the null's 1 - alpha point) marked and the
//   alternative's density above it, whose area is the power, shaded.
// models: for the fixed-predictor questions, the power curve of the F test
//   with fixed predictors beside the power with random predictors (the
//   question power at rho2_null = 0) for each RHO2, on the same axes.
// width: the expected width of the interval for RHO2 against n for each
//   RHO2 (the planning value), at WIDTH_POINTS sizes, the marked sizes and
//   the target width omega marked.
// grid: any other question's table drawn as it is, without a computation:
//   each result against the one input that varies (a curve per value of a
//   second, slower one), the whole-number results as steps on a chart of
//   their own.
// A point whose call is not valid is null (a gap in the curve).

const CURVE_POINTS = 60;
const DENSITY_BINS = 160;
const TAIL = 0.0005;
const TEST_POINTS = 200;
const WIDTH_POINTS = 40;

const valid = (v) => (v.status === "ok" && !Number.isNaN(v.value) ? v.value : null);

// The first result of a question for one row of inputs; null where not valid.
const answerOf = (lib, question, inputs, method, progress) =>
  valid(lib.ask(question, inputs, method, progress).results[0]);
const digits4 = (lib, x) => lib.number_text(x, 4);

function curveSizes(first, last, marks, points = CURVE_POINTS) {
  const sizes = new Set(marks.filter((n) => n >= first && n <= last));
  for (let i = 0; i < points; ++i) {
    sizes.add(Math.round(first + ((last - first) * i) / (points - 1)));
  }
  return [...sizes].sort((a, b) => a - b);
}

function powerCurve(lib, plan, method, progress) {
  const first = plan.first;
  const last = Math.max(plan.last, first + 2);
  const x = curveSizes(first, last, plan.marks.map((m) => m.n));
  const random = (rho2) => x.map((n) => answerOf(lib, "power",
    [n, plan.predictors, rho2, plan.rho2_null, plan.alpha], method, progress));
  if (!plan.models) {
    const series = plan.rho2s.map((rho2) => ({ label: "ρ² = " + rho2, y: random(rho2) }));
    return { kind: "power", x, series, marks: plan.marks, wanted: plan.wanted };
  }
  const series = plan.rho2s.flatMap((rho2, i) => [
    { label: "fixed predictors, ρ² = " + rho2, color: i,
      y: x.map((n) => answerOf(lib, "power_fixed", [n, plan.predictors, rho2, plan.alpha], method,
                               progress)) },
    { label: "random predictors, ρ² = " + rho2, color: i, dash: true, y: random(rho2) },
  ]);
  return { kind: "power", models: true, x, series, marks: plan.marks, wanted: plan.wanted };
}

function widthCurve(lib, plan, method, progress) {
  const last = Math.max(plan.last, plan.first + 2);
  const x = curveSizes(plan.first, last, plan.marks.map((m) => m.n), WIDTH_POINTS);
  const series = plan.rho2s.map((rho2) => ({
    label: "ρ² = " + rho2,
    y: x.map((n) => answerOf(lib, "expected_width", [n, plan.predictors, rho2, plan.conf], method,
                             progress)),
  }));
  return { kind: "width", x, series, marks: plan.marks, omega: plan.omega };
}

function distribution(lib, plan, method, progress) {
  const rho2s = plan.curves.map((c) => c.rho2);
  const point = (p, rho2) => answerOf(lib, "quantile", [p, plan.n, plan.predictors, rho2], method,
                                   progress);
  const low = point(TAIL, Math.min(...rho2s));
  const high = point(1 - TAIL, Math.max(...rho2s));
  const marked = Math.min(1, Math.max(0, plan.mark.value));
  let from = low === null ? 0 : Math.min(low, marked);
  let to = high === null ? 1 : Math.max(high, marked);
  const pad = (to - from) * 0.05;
  from = Math.max(0, from - pad);
  to = Math.min(1, to + pad);
  const width = (to - from) / DENSITY_BINS;
  const edges = Array.from({ length: DENSITY_BINS + 1 }, (_, i) => from + i * width);
  const x = edges.slice(1).map((e) => e - width / 2);
  const series = plan.curves.map(({ label, rho2 }) => {
    const F = edges.map((r) => answerOf(lib, "cdf", [r, plan.n, plan.predictors, rho2], method,
                                     progress));
    return {
      label,
      y: x.map((_, i) => (F[i] === null || F[i + 1] === null ? null : (F[i + 1] - F[i]) / width)),
    };
  });
  return { kind: "distribution", x, series, mark: plan.mark };
}

function testDensities(lib, plan, progress) {
  const { n, predictors, rho2, rho2_null: rho2Null, alpha } = plan;
  const point = (p, r) => answerOf(lib, "quantile", [p, n, predictors, r], "exact", progress);
  const critical = point(1 - alpha, rho2Null);
  if (critical === null) return null;
  const low = point(TAIL, Math.min(rho2, rho2Null));
  const high = point(1 - TAIL, Math.max(rho2, rho2Null));
  let from = Math.min(low ?? 0, critical);
  let to = Math.max(high ?? 1, critical);
  const pad = (to - from) * 0.05;
  from = Math.max(0, from - pad);
  to = Math.min(1, to + pad);
  const step = (to - from) / TEST_POINTS;
  const x = Array.from({ length: TEST_POINTS }, (_, i) => from + (i + 0.5) * step);
  x.push(critical);
  x.sort((a, b) => a - b);
  const density = (r) => x.map((at) => answerOf(lib, "pdf", [at, n, predictors, r], "exact", progress));
  const nullY = density(rho2Null);
  const altY = density(rho2);
  // A density without bound at 0 (k = 1) would flatten the rest: the
  // scale ends a little above the highest point past the first two.
  const shown = [...nullY.slice(2), ...altY.slice(2)].filter((y) => y !== null && Number.isFinite(y));
  const top = shown.length ? 1.1 * Math.max(...shown) : null;
  const power = plan.power === null ? "" : " " + digits4(lib, plan.power);
  return {
    kind: "test", x, yTop: top,
    series: [
      { label: `under the null, ρ² = ${rho2Null}`, y: nullY },
      { label: `under the alternative, ρ² = ${rho2}`, y: altY },
      { label: `power${power}: the area above the critical value`, fill: true,
        y: altY.map((y, i) => (x[i] >= critical ? y : null)) },
    ],
    mark: { value: critical, label: "critical value " + digits4(lib, critical) },
  };
}

const MAX_CURVES = 6;
const MAX_GRID_CURVES = 8;
const MAX_MARKS = 4;
const LARGEST_N = 150000;   // the sample-size search's limit

const distinct = (values) => [...new Set(values)].slice(0, MAX_CURVES);
const same = (a, b, keys) => keys.every((k) => a[k] === b[k]);

// The questions drawn as the density of RSQUARE at a point: the point is
// the input rsq, or else the question's first result.
const AT_A_POINT = ["quantile", "isf", "cdf", "sf", "pdf", "logcdf", "logsf", "logpdf", "p_value",
                    "moments"];

// The questions with a chart of their own; every other one has the grid's.
const SPECIAL = [...AT_A_POINT, "interval", "power", "sample_size", "power_fixed",
                 "sample_size_fixed", "expected_width", "precision_size"];

// What to draw for the rows of a request (objects by the names of the
// inputs) and their answers (lib.ask's) to a question of the library's
// description: a list of plans, perhaps empty.
// The density at the first valid row of an interval (at both ends), of a
// point of the distribution, a p-value (at RHO2 = rho2_null) or the
// moments (the mean marked), the value marked; the power curves of the
// rows that share the first row's design but for RHO2 and n (power) or
// RHO2 (sample size), from predictors + 2 cases on with up to MAX_MARKS
// sizes marked, or over the span of a longer list of sizes; for power also
// the densities of the test at the first valid row; for the fixed-predictor
// model the power of both models; the expected width of the interval
// against n in the same way; for any other question the grid's charts.
export function chartPlans(lib, described, rows, answers) {
  const question = described.name;
  const values = answers.map((a) => a.results.map(valid));
  if (!SPECIAL.includes(question)) return gridCharts(lib, described, rows, values);
  const plan = chartPlan(lib, question, rows, values);
  if (question !== "power") return plan ? [plan] : [];
  const i = values.findIndex((v) => v[0] !== null);
  const test = i < 0 ? null : { kind: "test", n: rows[i].n, predictors: rows[i].predictors,
                                rho2: rows[i].rho2, rho2_null: rows[i].rho2_null,
                                alpha: rows[i].alpha, power: values[i][0] };
  return [plan, test].filter(Boolean);
}

function chartPlan(lib, question, rows, values) {
  const text = (x) => lib.number_text(x, 0);
  if (question === "interval") {
    const i = values.findIndex((v) => v[0] !== null && v[1] !== null);
    if (i < 0) return null;
    const [lower, upper] = values[i];
    return { kind: "distribution", n: rows[i].n, predictors: rows[i].predictors,
             curves: [{ label: `at ρ² = lower end (${digits4(lib, lower)})`, rho2: lower },
                      { label: `at ρ² = upper end (${digits4(lib, upper)})`, rho2: upper }],
             mark: { value: rows[i].rsq, label: "observed " + text(rows[i].rsq) } };
  }
  if (AT_A_POINT.includes(question)) {
    const i = values.findIndex((v) => v[0] !== null);
    if (i < 0) return null;
    const r = rows[i];
    const rho2 = question === "p_value" ? r.rho2_null : r.rho2;
    let mark;
    if (question === "moments") {
      mark = { value: values[i][0], label: "mean " + digits4(lib, values[i][0]) };
    } else if ("rsq" in r) {
      mark = { value: r.rsq, label: (question === "p_value" ? "observed " : "rsq ") + text(r.rsq) };
    } else {
      const level = "p" in r ? r.p : r.q;
      mark = { value: values[i][0], label: `${text(level)} point ${digits4(lib, values[i][0])}` };
    }
    return { kind: "distribution", n: r.n, predictors: r.predictors, mark,
             curves: [{ label: `density of RSQUARE at ρ² = ${text(rho2)}`, rho2 }] };
  }
  if (question === "expected_width" || question === "precision_size") {
    return widthPlan(rows, values, question === "precision_size");
  }
  // The fixed-predictor model tests RHO2 = 0; both models' curves per RHO2.
  const models = question.endsWith("_fixed");
  const asks = models ? question.replace(/_fixed$/, "") : question;
  const keys = ["predictors", "alpha", ...(models ? [] : ["rho2_null"]),
                ...(asks === "power" ? [] : ["power"])];
  const group = rows.map((r, i) => [r, values[i]]).filter(([r]) => same(r, rows[0], keys));
  const rho2s = distinct(group.map(([r]) => r.rho2)).slice(0, models ? MAX_CURVES / 2 : MAX_CURVES);
  const base = { kind: "power", predictors: rows[0].predictors, alpha: rows[0].alpha,
                 rho2_null: models ? 0 : rows[0].rho2_null, rho2s, models };
  if (asks === "power") {
    // A few sizes are marked; a range of sizes is the curve's span.
    const ns = [...new Set(group.map(([r]) => r.n))];
    const marks = ns.length <= MAX_MARKS ? ns.map((n) => ({ n })) : [];
    return { ...base, marks, wanted: null,
             first: marks.length ? base.predictors + 2 : Math.min(...ns),
             last: Math.min(LARGEST_N, marks.length ? 2 * Math.max(...ns) : Math.max(...ns)) };
  }
  const found = distinct(group.filter(([, v]) => v[0] !== null).map(([, v]) => v[0]));
  if (!found.length) return null;
  return { ...base, marks: found.slice(0, MAX_MARKS).map((n) => ({ n })), wanted: rows[0].power,
           first: base.predictors + 2,
           last: Math.min(LARGEST_N, Math.ceil(1.5 * Math.max(...found))) };
}

// The expected width against n, for the rows that share the first row's
// predictors and level (and target width): like the power curve, the sizes
// of a few rows marked (expected_width) or the sizes found marked and the
// target omega (precision_size).
function widthPlan(rows, values, found) {
  const keys = ["predictors", "conf", ...(found ? ["omega"] : [])];
  const group = rows.map((r, i) => [r, values[i]]).filter(([r]) => same(r, rows[0], keys));
  const base = { kind: "width", predictors: rows[0].predictors, conf: rows[0].conf,
                 rho2s: distinct(group.map(([r]) => r.rho2)), first: rows[0].predictors + 2 };
  if (!found) {
    const ns = [...new Set(group.map(([r]) => r.n))];
    const marks = ns.length <= MAX_MARKS ? ns.map((n) => ({ n })) : [];
    return { ...base, marks, omega: null, first: marks.length ? base.first : Math.min(...ns),
             last: Math.min(LARGEST_N, marks.length ? 2 * Math.max(...ns) : Math.max(...ns)) };
  }
  const sizes = distinct(group.filter(([, v]) => v[0] !== null).map(([, v]) => v[0]));
  if (!sizes.length) return null;
  return { ...base, marks: sizes.slice(0, MAX_MARKS).map((n) => ({ n })), omega: rows[0].omega,
           last: Math.min(LARGEST_N, Math.ceil(1.5 * Math.max(...sizes))) };
}

const hint = (text) => [{ kind: "hint", text }];

// The grid's charts of a question: the input that varies (the last one of
// those that do, the fastest of the table) across, each numeric result a
// curve; with two inputs varying, a curve per value of the slower one (at
// most MAX_CURVES values), and the first result of a chart alone where
// every result would make more than MAX_GRID_CURVES curves.  The whole-
// number results (sample sizes) are steps on one chart, the others curves
// on another, each against its own scale; the y axis names up to two
// results, the legend each with its meaning.  A hint says what to give where
// there is nothing to draw.  A value that is not finite (a logarithm's
// -inf) is a gap.
function gridCharts(lib, question, rows, values) {
  const text = (x) => lib.number_text(x, 0);
  const varying = question.inputs.filter((input) => new Set(rows.map((r) => r[input.name])).size > 1);
  if (varying.length === 0) return hint("Give a list or a range in one field to draw a chart.");
  if (varying.length > 2) {
    return hint("A chart draws a table over one or two fields (this one varies " +
                varying.map((v) => v.label).join(", ") + ").");
  }
  const across = varying.at(-1);
  const by = varying.length === 2 ? varying[0] : null;
  const groups = by ? [...new Set(rows.map((r) => r[by.name]))] : [null];
  if (groups.length > MAX_CURVES) {
    return hint(`A chart draws a curve for each value of ${by.label}: at most ${MAX_CURVES} ` +
                `(not ${groups.length}); give fewer, or a list in one field.`);
  }
  const x = [...new Set(rows.map((r) => r[across.name]))].sort((a, b) => a - b);
  const at = new Map();   // "group x" -> the row's index, the first of equal rows
  rows.forEach((r, i) => {
    const key = (by ? r[by.name] : "") + " " + r[across.name];
    if (!at.has(key)) at.set(key, i);
  });
  const numbered = question.results.map((result, j) => ({ result, j }));
  const charts = [];
  for (const whole of [true, false]) {
    let shown = numbered.filter(({ result, j }) =>
      result.whole === whole && values.some((v) => v[j] !== null));
    if (!shown.length) continue;
    if (shown.length * groups.length > MAX_GRID_CURVES) shown = shown.slice(0, 1);
    const series = groups.flatMap((g) => shown.map(({ result, j }) => ({
      label: (by ? `${by.label} = ${text(g)}` : "") +
             (by && shown.length === 1 ? "" : (by ? ", " : "") + `${result.name}: ${result.meaning}`),
      step: whole,
      y: x.map((v) => {
        const i = at.get((by ? g : "") + " " + v);
        return i === undefined || !Number.isFinite(values[i][j]) ? null : values[i][j];
      }),
    })));
    const names = shown.map(({ result }) => result.name).join(", ");
    const yLabel = shown.length <= 2 ? names : "the results (see the legend)";
    charts.push({ kind: "grid", name: shown[0].result.name, x, series, labels: [across.label, yLabel],
                  description: `${question.title}: ${names} against ${across.label}` +
                               (by ? `, a curve for each ${by.label}` : "") });
  }
  return charts;
}

export function chartPoints(lib, plan, method, progress) {
  if (plan.kind === "grid" || plan.kind === "hint") return plan;
  if (plan.kind === "test") return testDensities(lib, plan, progress);
  if (plan.kind === "width") return widthCurve(lib, plan, method, progress);
  return plan.kind === "power" ? powerCurve(lib, plan, method, progress)
                               : distribution(lib, plan, method, progress);
}
