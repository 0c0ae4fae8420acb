// The computations of one form, away from the page's thread: the rows of a
// request, then the points of its chart.  Messages in:
//   {job, question, rows, method, chart}   (chart: whether to draw one)
// Messages out, each with the job's number:
//   {type: "ready", version}              the library is loaded
//   {type: "progress", row, rows, steps, blocks, text}
//   {type: "row", index, answer}          one row's answer, in order
//   {type: "chart", data}                 the chart's points (see charts.js)
//   {type: "done", ms}                    ms: the time the rows took
//   {type: "failed", message}             the library could not run
// A long call reports its progress through the library's callback; the page
// cancels by ending the worker and starting another.

import createRhosq from "../rhosq.js";
import { QUESTIONS } from "./questions.js";
import { chartPoints, chartPlan } from "./chart_points.js";

const PROGRESS_INTERVAL_MS = 100;
const ready = createRhosq();

ready.then(
  (lib) => postMessage({ type: "ready", version: lib.version() }),
  (error) => postMessage({ type: "failed", message: String(error) }),
);

onmessage = async (event) => {
  const { job, question, rows, method, chart } = event.data;
  let lib;
  try {
    lib = await ready;
  } catch (error) {
    postMessage({ job, type: "failed", message: String(error) });
    return;
  }
  const state = { row: 0, steps: 0, blocks: 0, text: "", last: 0 };
  const report = () => {
    postMessage({ job, type: "progress", row: state.row, rows: rows.length, steps: state.steps,
                  blocks: state.blocks, text: state.text });
  };
  const progress = (kind, text) => {
    if (kind === "series_terms") state.blocks += 1;
    else state.steps += 1;
    if (text !== ".") state.text = text;
    const now = Date.now();
    if (now - state.last >= PROGRESS_INTERVAL_MS) {
      state.last = now;
      report();
    }
    return true;
  };
  const answerOf = QUESTIONS[question].answer;
  const answers = [];
  const started = performance.now();
  for (let index = 0; index < rows.length; ++index) {
    state.row = index;
    const answer = answerOf(lib, rows[index], method, progress);
    answers.push(answer);
    postMessage({ job, type: "row", index, answer });
  }
  const ms = performance.now() - started;
  const plan = chart ? chartPlan(question, rows, answers) : null;
  if (plan) {
    state.text = "the chart";
    postMessage({ job, type: "chart", data: chartPoints(lib, plan, method, progress) });
  }
  postMessage({ job, type: "done", ms });
};
