// The charts, drawn with uPlot from the points of chart_points.js: the power
// curve (power against n, one curve per RHO2, the wanted power and the
// chosen sizes marked) and the density of RSQUARE (at the interval's ends,
// or at the RHO2 of a point) with the observed RSQUARE or the point marked.

import uPlot from "../vendor/uPlot.esm.js";

const COLORS = ["#1f5fa8", "#c0392b", "#2e8540", "#8e44ad", "#b9770e", "#16a085"];
const MARK = "#444";
const HEIGHT = 300;

// Dashed lines across the plot: vertical at each x of `xs` (labelled at the
// top, or at the bottom where curves rise to the top), horizontal at each y
// of `ys` (labelled at the right).
function markLines(xs, ys, labelsBelow) {
  return (u) => {
    const { ctx } = u;
    const { left, top, width, height } = u.bbox;
    ctx.save();
    ctx.strokeStyle = MARK;
    ctx.fillStyle = MARK;
    ctx.lineWidth = uPlot.pxRatio;
    ctx.setLineDash([5 * uPlot.pxRatio, 4 * uPlot.pxRatio]);
    ctx.font = `${12 * uPlot.pxRatio}px sans-serif`;
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    for (const { value, label } of xs) {
      const px = u.valToPos(value, "x", true);
      if (px < left || px > left + width) continue;
      ctx.beginPath();
      ctx.moveTo(px, top);
      ctx.lineTo(px, top + height);
      ctx.stroke();
      ctx.fillText(label, Math.min(px + 4 * uPlot.pxRatio, left + width - ctx.measureText(label).width),
                   labelsBelow ? top + height - 6 * uPlot.pxRatio : top + 14 * uPlot.pxRatio);
    }
    for (const { value, label } of ys) {
      const py = u.valToPos(value, "y", true);
      ctx.beginPath();
      ctx.moveTo(left, py);
      ctx.lineTo(left + width, py);
      ctx.stroke();
      ctx.fillText(label, left + width - ctx.measureText(label).width - 4 * uPlot.pxRatio,
                   py + 14 * uPlot.pxRatio);
    }
    ctx.restore();
  };
}

function options(width, xLabel, yLabel, series, draw, yRange) {
  return {
    width,
    height: HEIGHT,
    scales: { x: { time: false }, y: yRange ? { range: yRange } : {} },
    axes: [{ label: xLabel }, { label: yLabel }],
    legend: { live: false },
    cursor: { show: false },
    series: [{ label: xLabel }, ...series.map((s, i) => ({
      label: s.label, stroke: COLORS[i % COLORS.length], width: 2, spanGaps: false,
      points: { show: false },
    }))],
    hooks: { draw: [draw] },
  };
}

// Draws the chart of `data` into `holder` (emptied first); returns the
// uPlot instance, resized with the holder.
export function drawChart(holder, data) {
  holder.replaceChildren();
  const width = Math.max(240, holder.clientWidth);
  let plot;
  if (data.kind === "power") {
    const xs = data.marks.map((m) => ({ value: m.n, label: "n = " + m.n }));
    const ys = data.wanted === null ? [] : [{ value: data.wanted, label: "wanted " + data.wanted }];
    plot = new uPlot(options(width, "n (cases)", "power", data.series, markLines(xs, ys, true), [0, 1]),
                     [data.x, ...data.series.map((s) => s.y)], holder);
  } else {
    const xs = [data.mark];
    plot = new uPlot(options(width, "RSQUARE", "density", data.series, markLines(xs, [], false)),
                     [data.x, ...data.series.map((s) => s.y)], holder);
  }
  const resize = new ResizeObserver(() => {
    const w = Math.max(240, holder.clientWidth);
    if (w !== plot.width) plot.setSize({ width: w, height: HEIGHT });
  });
  resize.observe(holder);
  plot.stopResizing = () => resize.disconnect();
  return plot;
}
