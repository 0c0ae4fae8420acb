// The charts, drawn with uPlot from the points of chart_points.js: the power
// curve (power against n, one curve per RHO2, the wanted power and the
// chosen sizes marked), the density of RSQUARE (at the interval's ends, or
// at the RHO2 of a point) with the observed RSQUARE or the point marked,
// the test's two densities with the critical value marked and the power
// shaded, the expected width of the interval against n (the target width
// marked), and any question's table (its results against the input that
// varies, the whole-number ones as steps).  A series may name its color
// (the index of another's, the fixed and the random model of one RHO2) and
// be dashed.  Each chart is also written as SVG (the same scales, ticks, curves,
// marks and legend as its canvas) and, from that SVG, as PNG.

import uPlot from "../vendor/uPlot.esm.js";

const COLORS = ["#1f5fa8", "#c0392b", "#2e8540", "#8e44ad", "#b9770e", "#16a085", "#d35400",
                "#555555"];
const DASH = [6, 4];
const SHADE = "rgba(192, 57, 43, 0.25)";
const MARK = "#444";
const HEIGHT = 300;
const FONT = "12px sans-serif";

// The marks of a chart: vertical dashed lines {value, label} at x, and
// horizontal ones at y; labelled at the bottom where curves rise to the top,
// each label of a vertical one a row further in (so that close sizes'
// labels do not cover each other); a horizontal one's label at the right,
// or at the left (`left`) where the curves fall to meet it there.
const LABEL_ROW = 14;
function marksOf(data) {
  if (data.kind === "power") {
    return { xs: data.marks.map((m) => ({ value: m.n, label: "n = " + m.n })),
             ys: data.wanted === null ? [] : [{ value: data.wanted, label: "wanted " + data.wanted }],
             below: true };
  }
  if (data.kind === "width") {
    return { xs: data.marks.map((m) => ({ value: m.n, label: "n = " + m.n })),
             ys: data.omega === null ? [] : [{ value: data.omega, label: "target ω = " + data.omega }],
             below: false, left: true };
  }
  if (data.kind === "grid") return { xs: [], ys: [], below: false };
  return { xs: [data.mark], ys: [], below: false };
}

function markLines(marks) {
  const { xs, ys, below } = marks;
  return (u) => {
    const { ctx } = u;
    const { left, top, width, height } = u.bbox;
    const px = uPlot.pxRatio;
    ctx.save();
    ctx.strokeStyle = MARK;
    ctx.fillStyle = MARK;
    ctx.lineWidth = px;
    ctx.setLineDash([5 * px, 4 * px]);
    ctx.font = `${12 * px}px sans-serif`;
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    xs.forEach(({ value, label }, k) => {
      const x = u.valToPos(value, "x", true);
      if (x < left || x > left + width) return;
      ctx.beginPath();
      ctx.moveTo(x, top);
      ctx.lineTo(x, top + height);
      ctx.stroke();
      const row = k * LABEL_ROW * px;
      ctx.fillText(label, Math.min(x + 4 * px, left + width - ctx.measureText(label).width),
                   below ? top + height - 6 * px - row : top + 14 * px + row);
    });
    for (const { value, label } of ys) {
      const y = u.valToPos(value, "y", true);
      ctx.beginPath();
      ctx.moveTo(left, y);
      ctx.lineTo(left + width, y);
      ctx.stroke();
      ctx.fillText(label, marks.left ? left + 4 * px : left + width - ctx.measureText(label).width - 4 * px,
                   y + 14 * px);
    }
    ctx.restore();
  };
}

const colorOf = (s, i) => COLORS[(s.color ?? i) % COLORS.length];

function labelsOf(data) {
  if (data.kind === "power") return ["n (cases)", "power"];
  if (data.kind === "width") return ["n (cases)", "expected width of the interval"];
  if (data.kind === "grid") return data.labels;
  return ["RSQUARE", "density"];
}

function yRangeOf(data) {
  if (data.kind === "power") return [0, 1];
  if (data.kind === "width") return (u, min, max) => [0, max > 0 ? 1.05 * max : 1];
  return data.yTop ? [0, data.yTop] : null;
}

// The options of uPlot; `ticks` receives each axis's ticks and their text
// as drawn, for the SVG.
function options(width, data, ticks) {
  const [xLabel, yLabel] = labelsOf(data);
  const yRange = yRangeOf(data);
  const values = (axis) => (u, splits) => {
    const texts = splits.map((v) => (v === null || v === undefined ? "" : uPlot.fmtNum(v)));
    ticks[axis] = splits.map((v, i) => ({ value: v, text: texts[i] }));
    return texts;
  };
  return {
    width,
    height: HEIGHT,
    scales: { x: { time: false }, y: yRange ? { range: yRange } : {} },
    axes: [{ label: xLabel, values: values(0) }, { label: yLabel, values: values(1) }],
    legend: { live: false },
    cursor: { show: false },
    series: [{ label: xLabel }, ...data.series.map((s, i) => (s.fill
      ? { label: s.label, stroke: SHADE, fill: SHADE, width: 0, spanGaps: false, points: { show: false } }
      : { label: s.label, stroke: colorOf(s, i), width: 2, spanGaps: false, points: { show: false },
          dash: s.dash ? DASH : undefined,
          paths: s.step ? uPlot.paths.stepped({ align: 1 }) : undefined }))],
    hooks: { draw: [markLines(marksOf(data))] },
  };
}

// Draws the chart of `data` into `holder` (emptied first); returns the
// uPlot instance, resized with the holder, with `svg()` giving the chart
// as SVG markup.
export function drawChart(holder, data) {
  holder.replaceChildren();
  const width = Math.max(240, holder.clientWidth);
  const ticks = [[], []];
  const plot = new uPlot(options(width, data, ticks), [data.x, ...data.series.map((s) => s.y)], holder);
  const resize = new ResizeObserver(() => {
    const w = Math.max(240, holder.clientWidth);
    if (w !== plot.width) plot.setSize({ width: w, height: HEIGHT });
  });
  resize.observe(holder);
  plot.stopResizing = () => resize.disconnect();
  plot.svg = () => chartSvg(plot, data, ticks);
  return plot;
}

const escaped = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
  .replace(/>/g, "&gt;").replace(/"/g, "&quot;");
const at = (v) => Math.round(v * 100) / 100;

// The chart as a standalone SVG document: the plot's area where the canvas
// has it, the same ticks, the curves (a gap where a point is not valid), the
// shaded area, the marks and, below the plot, the legend; a step holds its
// value up to the next point.
function chartSvg(plot, data, ticks) {
  const ratio = uPlot.pxRatio;
  const box = { left: plot.bbox.left / ratio, top: plot.bbox.top / ratio,
                width: plot.bbox.width / ratio, height: plot.bbox.height / ratio };
  const x = (v) => box.left + plot.valToPos(v, "x");
  const y = (v) => box.top + plot.valToPos(v, "y");
  const bottom = box.top + box.height;
  const [xLabel, yLabel] = labelsOf(data);
  const legendRow = 20;
  const height = HEIGHT + 10 + legendRow * data.series.length;
  const out = [];
  out.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${plot.width}" height="${height}" ` +
           `viewBox="0 0 ${plot.width} ${height}" font-family="sans-serif" font-size="12">`);
  out.push(`<rect width="100%" height="100%" fill="#fff"/>`);
  for (const { value, text } of ticks[0]) {
    if (value === null || value === undefined) continue;
    out.push(`<line x1="${at(x(value))}" y1="${at(box.top)}" x2="${at(x(value))}" y2="${at(bottom)}" ` +
             `stroke="#0000001a"/>`);
    out.push(`<text x="${at(x(value))}" y="${at(bottom + 16)}" text-anchor="middle">${escaped(text)}</text>`);
  }
  for (const { value, text } of ticks[1]) {
    if (value === null || value === undefined) continue;
    out.push(`<line x1="${at(box.left)}" y1="${at(y(value))}" x2="${at(box.left + box.width)}" ` +
             `y2="${at(y(value))}" stroke="#0000001a"/>`);
    out.push(`<text x="${at(box.left - 8)}" y="${at(y(value) + 4)}" text-anchor="end">${escaped(text)}</text>`);
  }
  out.push(`<text x="${at(box.left + box.width / 2)}" y="${at(bottom + 40)}" text-anchor="middle" ` +
           `font-weight="bold">${escaped(xLabel)}</text>`);
  out.push(`<text transform="translate(14 ${at(box.top + box.height / 2)}) rotate(-90)" ` +
           `text-anchor="middle" font-weight="bold">${escaped(yLabel)}</text>`);
  data.series.forEach((s, i) => {
    const runs = [];
    let run = [];
    s.y.forEach((v, j) => {
      if (v === null || !Number.isFinite(v)) {
        if (run.length) runs.push(run);
        run = [];
      } else {
        run.push([at(x(data.x[j])), at(y(Math.min(v, plot.scales.y.max)))]);
      }
    });
    if (run.length) runs.push(run);
    for (const points of runs) {
      const line = points.map(([px, py], k) => (k === 0 ? `M${px} ${py}`
        : s.step ? `L${px} ${points[k - 1][1]} L${px} ${py}` : `L${px} ${py}`)).join(" ");
      if (s.fill) {
        const base = at(y(Math.max(0, plot.scales.y.min)));
        out.push(`<path d="${line} L${points.at(-1)[0]} ${base} L${points[0][0]} ${base} Z" ` +
                 `fill="${SHADE}" stroke="none"/>`);
      } else {
        out.push(`<path d="${line}" fill="none" stroke="${colorOf(s, i)}" stroke-width="2"` +
                 (s.dash ? ` stroke-dasharray="${DASH.join(" ")}"` : "") + "/>");
      }
    }
  });
  const marks = marksOf(data);
  marks.xs.forEach(({ value, label }, k) => {
    const px = x(value);
    if (px < box.left || px > box.left + box.width) return;
    const row = k * LABEL_ROW;
    out.push(`<line x1="${at(px)}" y1="${at(box.top)}" x2="${at(px)}" y2="${at(bottom)}" stroke="${MARK}" ` +
             `stroke-dasharray="5 4"/>`);
    out.push(`<text x="${at(px + 4)}" y="${at(marks.below ? bottom - 6 - row : box.top + 14 + row)}" ` +
             `fill="${MARK}">${escaped(label)}</text>`);
  });
  for (const { value, label } of marks.ys) {
    out.push(`<line x1="${at(box.left)}" y1="${at(y(value))}" x2="${at(box.left + box.width)}" ` +
             `y2="${at(y(value))}" stroke="${MARK}" stroke-dasharray="5 4"/>`);
    const end = marks.left ? `x="${at(box.left + 4)}"` : `x="${at(box.left + box.width - 4)}" text-anchor="end"`;
    out.push(`<text ${end} y="${at(y(value) + 14)}" fill="${MARK}">${escaped(label)}</text>`);
  }
  out.push(`<rect x="${at(box.left)}" y="${at(box.top)}" width="${at(box.width)}" ` +
           `height="${at(box.height)}" fill="none" stroke="#888"/>`);
  data.series.forEach((s, i) => {
    const top = HEIGHT + 10 + legendRow * i;
    const color = s.fill ? SHADE : colorOf(s, i);
    out.push(`<rect x="${at(box.left)}" y="${top}" width="12" height="12" fill="${s.fill ? SHADE : "none"}" ` +
             `stroke="${color}" stroke-width="2"` + (s.dash ? ` stroke-dasharray="3 2"` : "") + "/>");
    out.push(`<text x="${at(box.left + 18)}" y="${top + 11}">${escaped(s.label)}</text>`);
  });
  out.push("</svg>");
  return out.join("\n") + "\n";
}

// The PNG of an SVG chart: the SVG drawn on a canvas at `scale` times its
// size; a promise of the PNG's Blob.
export function pngOfSvg(svg, scale = 2) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement("canvas");
      canvas.width = Math.round(image.width * scale);
      canvas.height = Math.round(image.height * scale);
      const ctx = canvas.getContext("2d");
      ctx.scale(scale, scale);
      ctx.drawImage(image, 0, 0);
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("no PNG"))), "image/png");
    };
    image.onerror = () => reject(new Error("the SVG could not be drawn"));
    image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svg);
  });
}
