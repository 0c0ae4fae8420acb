// The computations of one form, away from the page's thread: the rows of a
// request, then the points of its charts.  Messages in:
//   {job, question, rows, method, chart}   rows: arrays of inputs in the
//                                          question's order; chart: whether
//                                          to draw them
// Messages out, each with the job's number:
//   {type: "ready", version}              the library is loaded
//   {type: "progress", row, rows, text}   text: what is being done, in words
//   {type: "row", index, answer}          one row's answer, in order
//   {type: "report", text}                a one-row interval's report sentence
//   {type: "chart", index, data}          a chart's points (see charts.js), or
//                                         {kind: "hint", text} where none is drawn
//   {type: "done", ms}                    ms: the time the rows took
//   {type: "failed", message}             the library could not run
// A long call reports its progress through the library's callback; the page
// cancels by ending the worker (a busy worker reads no message) and
// starting another.

import createRhosq from "../rhosq.js";
import { chartPoints, chartPlans } from "./chart_points.js";

const PROGRESS_INTERVAL_MS = 100;
const ready = createRhosq();
let description = null;   // lib.questions(), once needed

ready.then(
  (lib) => postMessage({ type: "ready", version: lib.version() }),
  (error) => postMessage({ type: "failed", message: String(error) }),
);

// What a search of the library looks for, from the words its start names.
const SEARCHES = [
  [/LOWER CONFIDENCE BOUND/, "the one-sided lower bound"],
  [/LOWER LIMIT/, "the lower end"],
  [/UPPER LIMIT/, "the upper end"],
];

// The library's progress records as a sentence: the search going on and
// its step, or the part of a long sum.
function progressWords(state) {
  if (state.chart) return "Drawing the chart…";
  if (state.search) return `Searching for ${state.search}… (step ${state.steps})`;
  if (state.steps) return `Searching… (step ${state.steps})`;
  if (state.parts) return `Summing the series… (part ${state.parts})`;
  return "Working…";
}

onmessage = async (event) => {
  const { job, question, rows, method, chart } = event.data;
  let lib;
  try {
    lib = await ready;
  } catch (error) {
    postMessage({ job, type: "failed", message: String(error) });
    return;
  }
  const state = { row: 0, search: "", steps: 0, parts: 0, chart: false, last: 0 };
  const tell = () => {
    postMessage({ job, type: "progress", row: state.row, rows: rows.length,
                  text: progressWords(state) });
  };
  const progress = (kind, text) => {
    if (kind === "search_start") {
      const found = SEARCHES.find(([pattern]) => pattern.test(text));
      state.search = found ? found[1] : "";
      state.steps = 0;
    } else if (kind === "search_step") {
      state.steps += 1;
    } else {
      state.parts += 1;
    }
    const now = Date.now();
    if (now - state.last >= PROGRESS_INTERVAL_MS) {
      state.last = now;
      tell();
    }
    return true;
  };
  const answers = [];
  const started = performance.now();
  for (let index = 0; index < rows.length; ++index) {
    Object.assign(state, { row: index, search: "", steps: 0, parts: 0 });
    const answer = lib.ask(question, rows[index], method, progress);
    answers.push(answer);
    postMessage({ job, type: "row", index, answer });
  }
  const ms = performance.now() - started;
  // The rows by the names of their inputs, for the report and the charts.
  description ??= lib.questions();
  const described = description.questions.find((q) => q.name === question);
  const names = described.inputs.map((i) => i.name);
  const named = rows.map((row) => Object.fromEntries(names.map((name, i) => [name, row[i]])));
  if (question === "interval" && rows.length === 1 && answers[0].status === "ok") {
    const { rsq, n, predictors, conf } = named[0];
    const sentence = lib.report(rsq, n, predictors, conf, 0, method);
    if (sentence.status === "ok") postMessage({ job, type: "report", text: sentence.text });
  }
  if (chart) {
    Object.assign(state, { row: rows.length, chart: true });   // the rows are done
    tell();
    chartPlans(lib, described, named, answers).forEach((plan, index) => {
      postMessage({ job, type: "chart", index, data: chartPoints(lib, plan, method, progress) });
    });
  }
  postMessage({ job, type: "done", ms });
};
