// The charts of the page of an analysis: one chart per tabulated property, one line per
// compound, temperature across. The data come from the page itself (#qm-meta, #qm-data), so the
// page needs nothing beside it. Where the database gives validity ranges, each compound's line
// is drawn twice over the same data, clipped to the temperatures of its data (solid) and to the
// rest (dashed and pale). Text from the files reaches the document as text only (textContent).
(function () {
  "use strict";

  var timing = { start: performance.now() };
  var meta = JSON.parse(document.getElementById("qm-meta").textContent);
  var compounds = meta.compounds;
  var COLUMNS = 10;

  // ----- the data: per compound its ten columns, float32 -----------------------------------
  var b64 = document.getElementById("qm-data").textContent.trim();
  var bytes;
  if (typeof Uint8Array.fromBase64 === "function") {
    bytes = Uint8Array.fromBase64(b64);
  } else {
    var bin = atob(b64);
    bytes = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  }
  var values = new Float32Array(bytes.buffer, 0, bytes.length >> 2);
  var offset = 0;
  compounds.forEach(function (c) {
    c.col = [];
    for (var k = 0; k < COLUMNS; k++) {
      c.col.push(values.subarray(offset, offset + c.rows));
      offset += c.rows;
    }
  });

  // ----- one temperature axis for all compounds ----------------------------------------------
  // The tables share their grid; a compound's rows at its boiling point and critical
  // temperature are its own. The temperatures of all tables are merged, rows of equal printed
  // temperature taken together in their order, so that slot[c][r] is the place of row r of
  // compound c on the common axis.
  var xs = [];
  var slot = compounds.map(function (c) { return new Int32Array(c.rows); });
  (function merge() {
    var at = compounds.map(function () { return 0; });
    for (;;) {
      var t = Infinity;
      for (var c = 0; c < compounds.length; c++)
        if (at[c] < compounds[c].rows && compounds[c].col[0][at[c]] < t) t = compounds[c].col[0][at[c]];
      if (t === Infinity) break;
      var s = xs.length;
      xs.push(t);
      for (var c2 = 0; c2 < compounds.length; c2++) {
        if (at[c2] < compounds[c2].rows && compounds[c2].col[0][at[c2]] === t) slot[c2][at[c2]++] = s;
      }
    }
  })();
  var n = xs.length;
  timing.data = performance.now();

  // ----- numbers as the report has them ------------------------------------------------------
  // The shortest decimal that reads back to the same float32.
  function shortest(v) {
    if (!isFinite(v)) return String(v);
    for (var p = 1; p <= 9; p++) {
      var s = v.toPrecision(p);
      if (Math.fround(parseFloat(s)) === v) return String(parseFloat(s));
    }
    return String(v);
  }
  function axisNumber(v) {
    if (v === null || v === undefined) return "";
    if (v === 0) return "0";
    var a = Math.abs(v);
    if (a >= 1e5 || a < 1e-3) return v.toExponential(1).replace("e+", "e");
    return String(parseFloat(v.toPrecision(4)));
  }

  function inside(intervals, t) {
    for (var k = 0; k < intervals.length; k++) if (t >= intervals[k][0] && t <= intervals[k][1]) return true;
    return false;
  }

  // Pixel spans (canvas pixels) of the plot to leave out of a line: the intervals of the data
  // for the extrapolated line, and what lies outside them for the solid one.
  function gapsOf(intervals, extrapolated) {
    return function (u) {
      var left = u.bbox.left, right = u.bbox.left + u.bbox.width;
      function px(t) { return Math.min(right + 1, Math.max(left - 1, u.valToPos(t, "x", true))); }
      var gaps = [];
      if (intervals === null) return extrapolated ? [[left - 1, right + 1]] : [];
      if (extrapolated) {
        intervals.forEach(function (d) { gaps.push([px(d[0]), px(d[1])]); });
      } else {
        var from = left - 1;
        intervals.forEach(function (d) { gaps.push([from, px(d[0])]); from = px(d[1]); });
        gaps.push([from, right + 1]);
      }
      return gaps.filter(function (g) { return g[1] > g[0]; });
    };
  }

  function pale(hex) {
    var r = parseInt(hex.substr(1, 2), 16), g = parseInt(hex.substr(3, 2), 16), b = parseInt(hex.substr(5, 2), 16);
    return "rgba(" + r + "," + g + "," + b + ",0.45)";
  }

  // The row of compound c nearest to temperature t, or -1 outside its table.
  function rowNear(c, t) {
    var T = c.col[0];
    if (c.rows === 0 || t < T[0] || t > T[c.rows - 1]) return -1;
    var lo = 0, hi = c.rows - 1;
    while (hi - lo > 1) {
      var mid = (lo + hi) >> 1;
      if (T[mid] < t) lo = mid; else hi = mid;
    }
    return Math.abs(T[lo] - t) <= Math.abs(T[hi] - t) ? lo : hi;
  }

  // ----- the key above the charts --------------------------------------------------------------
  var key = document.getElementById("chart-key");
  var charts = [];
  var shown = compounds.map(function () { return true; });
  compounds.forEach(function (c, ci) {
    var b = document.createElement("button");
    b.type = "button";
    b.className = "compound";
    b.setAttribute("aria-pressed", "true");
    var sw = document.createElement("span");
    sw.className = "swatch";
    sw.style.background = c.colour;
    b.appendChild(sw);
    b.appendChild(document.createTextNode(c.name));
    b.title = "show or hide " + c.name + " in every chart";
    b.addEventListener("click", function () {
      shown[ci] = !shown[ci];
      b.setAttribute("aria-pressed", String(shown[ci]));
      charts.forEach(function (u, pi) {
        u.setSeries(1 + 2 * ci, { show: shown[ci] });
        if (extrapolable(ci, pi)) u.setSeries(2 + 2 * ci, { show: shown[ci] });
      });
    });
    key.appendChild(b);
  });
  var legend = document.createElement("span");
  legend.className = "styles";
  legend.textContent = meta.ranges
    ? "solid: within the data of the fit; dashed and pale: extrapolated beyond the database's validity range; "
    : "the database gives no validity ranges: data and extrapolation are not told apart; ";
  key.appendChild(legend);
  var marks = document.createElement("span");
  marks.className = "styles";
  marks.textContent = "\u25CF boiling point, \u25C6 critical point";
  key.appendChild(marks);

  // ----- the charts --------------------------------------------------------------------------
  var markers = function (p) {
    return function (u) {
      var ctx = u.ctx;
      ctx.save();
      ctx.lineWidth = 1.5 * devicePixelRatio;
      compounds.forEach(function (c, ci) {
        if (!shown[ci]) return;
        [["b", c.tb], ["c", c.tc]].forEach(function (m) {
          if (m[1] === null) return;
          var r = rowNear(c, m[1]);
          if (r < 0) return;
          var v = c.col[p.column - 1][r];
          if (!isFinite(v) || (p.log && v <= 0)) return;
          var x = u.valToPos(c.col[0][r], "x", true), y = u.valToPos(v, "y", true);
          if (x < u.bbox.left || x > u.bbox.left + u.bbox.width || y < u.bbox.top || y > u.bbox.top + u.bbox.height) return;
          var s = 4.5 * devicePixelRatio;
          ctx.beginPath();
          if (m[0] === "b") ctx.arc(x, y, s, 0, 2 * Math.PI);
          else { ctx.moveTo(x, y - s * 1.3); ctx.lineTo(x + s, y); ctx.lineTo(x, y + s * 1.3); ctx.lineTo(x - s, y); ctx.closePath(); }
          ctx.fillStyle = c.colour;
          ctx.strokeStyle = "#fff";
          ctx.fill();
          ctx.stroke();
        });
      });
      ctx.restore();
    };
  };

  function readout(el, p, data) {
    return function (u) {
      var idx = u.cursor.idx;
      while (el.firstChild) el.removeChild(el.firstChild);
      if (idx === null || idx === undefined) {
        el.textContent = "Hover over the chart to read its values.";
        return;
      }
      var t = xs[idx];
      var head = document.createElement("strong");
      head.textContent = shortest(t) + " C";
      el.appendChild(head);
      compounds.forEach(function (c, ci) {
        if (!shown[ci]) return;
        var span = document.createElement("span");
        span.className = "value";
        span.style.borderColor = c.colour;
        var v = data[1 + 2 * ci][idx];
        var known = !isNaN(v);
        var text = c.name + " " + (known ? shortest(v) + " " + p.unit : "\u2013");
        var vi = c.validity[meta.properties.indexOf(p)];
        if (known && vi !== null && !inside(vi, t)) text += " (extrapolated)";
        span.textContent = text;
        span.dataset.compound = c.name;
        el.appendChild(span);
      });
    };
  }

  var width = function () { return Math.max(320, Math.min(1100, document.getElementById("charts").clientWidth - 8)); };

  // Whether compound ci has a line of extrapolation in chart pi: only where the database
  // gives a range for the property.
  function extrapolable(ci, pi) { return meta.properties[pi].fitted && compounds[ci].validity[pi] !== null; }

  meta.properties.forEach(function (p, pi) {
    var fig = document.getElementById("chart-" + p.key);
    var data = [xs];
    var series = [{ label: "Temperature (C)" }];
    var lo = Infinity, hi = -Infinity;
    compounds.forEach(function (c, ci) {
      var col = c.col[p.column - 1];
      var sl = slot[ci];
      // NaN where the compound has no row, or no value to draw: the line passes over it.
      var y = new Float32Array(n).fill(NaN);
      for (var r = 0; r < c.rows; r++) {
        var v = col[r];
        if (isFinite(v) && !(p.log && v <= 0)) {
          y[sl[r]] = v;
          if (v < lo) lo = v;
          if (v > hi) hi = v;
        }
      }
      var vi = p.fitted ? c.validity[pi] : null;
      data.push(y, y);
      series.push({ label: c.name, stroke: c.colour, width: 1.5, spanGaps: false, gaps: gapsOf(vi, false),
                    points: { show: false } });
      series.push({ label: c.name + " (extrapolated)", stroke: pale(c.colour), width: 1.5, dash: [6, 4],
                    spanGaps: false, gaps: gapsOf(vi, true), points: { show: false }, show: extrapolable(ci, pi) });
    });
    // The value axis spans the values drawn, found here once rather than by the chart.
    if (!(hi >= lo)) { lo = p.log ? 0.1 : 0; hi = p.log ? 10 : 1; }
    var yrange;
    if (p.log) {
      yrange = [Math.pow(10, Math.floor(Math.log10(lo))), Math.pow(10, Math.ceil(Math.log10(hi)))];
      if (yrange[0] === yrange[1]) yrange[1] *= 10;
    } else {
      var pad = (hi - lo) * 0.04 || Math.abs(hi) * 0.04 || 1;
      yrange = [lo - pad, hi + pad];
    }
    var opts = {
      width: width(),
      height: 320,
      cursor: { sync: { key: "qm" }, points: { show: false }, drag: { x: true, y: false } },
      legend: { show: false },
      scales: { x: { time: false }, y: p.log ? { distr: 3, log: 10, auto: false, range: yrange } : { auto: false, range: yrange } },
      axes: [
        { label: "Temperature (C)", values: function (u, splits) { return splits.map(axisNumber); } },
        { label: p.unit, size: 72, values: function (u, splits) { return splits.map(axisNumber); } },
      ],
      series: series,
      hooks: { draw: [markers(p)], setCursor: [readout(fig.querySelector(".readout"), p, data)] },
    };
    var u = new uPlot(opts, data, fig.querySelector(".plot"));
    u.qmKey = p.key;
    charts.push(u);
  });

  timing.charts = performance.now();

  window.addEventListener("resize", function () {
    var w = width();
    charts.forEach(function (u) { u.setSize({ width: w, height: 320 }); });
  });

  // What the page did, for whoever reads it (the browser test among them).
  requestAnimationFrame(function () {
    var ms = performance.now();
    window.qmView = {
      drawnMs: ms,
      rows: n,
      charts: charts.map(function (u) { return { key: u.qmKey, series: u.series.length - 1 }; }),
      plots: charts,
      timing: timing,
    };
    document.getElementById("drawn").textContent = "Drawn " + Math.round(ms) + " ms after the page began to load.";
    document.body.dataset.drawn = "1";
  });
})();
