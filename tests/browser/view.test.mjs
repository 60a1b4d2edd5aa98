// The page of an analysis in a real browser: Debian's chromium, headless, driven by
// playwright-core (which never downloads a browser of its own). For each page made by run.sh:
// no console errors and no request beyond the page itself, nine charts with two series a
// compound, a hover read-out that shows the values at the temperature under the pointer, and a
// screenshot that is not blank. The typical page marks extrapolation, the HF page shows its
// markup title as text, and every page prints its size and drawing time.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const pages = process.env.QM_PAGES;
const executablePath = process.env.QM_CHROMIUM;
let context;

before(async () => {
  assert.ok(pages && executablePath, "QM_PAGES and QM_CHROMIUM are set by tests/browser/run.sh");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "qm-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args, viewport: { width: 1280, height: 900 },
  });
});

after(async () => {
  if (context) await context.close();
});

// Opens PAGES/name/file and waits until its charts are drawn.
async function open(name, file) {
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => problems.push("page error: " + e));
  page.on("dialog", (d) => { problems.push("dialog: " + d.message()); d.dismiss(); });
  const url = "file://" + path.join(pages, name, file);
  await page.route("**/*", (r) => {
    if (r.request().url() === url) return r.continue();
    problems.push("request: " + r.request().url());
    return r.abort();
  });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.drawn === "1", null, { timeout: 60000 });
  const view = await page.evaluate(() => ({ drawnMs: window.qmView.drawnMs, rows: window.qmView.rows,
                                            charts: window.qmView.charts }));
  const bytes = fs.statSync(path.join(pages, name, file)).size;
  return { page, problems, view, bytes };
}

// Moves the pointer over a point of a chart (fractions of its plot) and returns the read-out.
async function hover(page, key, fx, fy) {
  const over = page.locator(`#chart-${key} .u-over`);
  await over.scrollIntoViewIfNeeded();
  const box = await over.boundingBox();
  await page.mouse.move(box.x + box.width * fx, box.y + box.height * fy, { steps: 4 });
  await page.waitForFunction((k) => document.querySelector(`#chart-${k} .readout strong`), key);
  return page.evaluate((k) => {
    const fig = document.getElementById("chart-" + k);
    const u = window.qmView.plots.find((p) => p.qmKey === k);
    return { text: fig.querySelector(".readout").textContent,
             head: fig.querySelector(".readout strong").textContent,
             values: [...fig.querySelectorAll(".readout .value")].map((s) => s.textContent),
             t: u.data[0][u.cursor.idx] };
  }, key);
}

// The screenshot of the window, decoded in the browser: how many pixels are not white, and
// how many colours there are.
async function screenshot(page, name) {
  const file = path.join(pages, "screenshots", name + ".png");
  await page.locator("#charts").scrollIntoViewIfNeeded();
  const png = await page.screenshot({ path: file });
  const probe = await context.newPage();
  const stats = await probe.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    let ink = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] < 240 || d[i + 1] < 240 || d[i + 2] < 240) ink++;
      if (colours.size < 1000) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    }
    return { ink, colours: colours.size, pixels: d.length / 4 };
  }, png.toString("base64"));
  await probe.close();
  return { file, ...stats };
}

async function common(t, name, compounds) {
  const o = await open(name, (await fs.promises.readdir(path.join(pages, name))).find((f) => f.endsWith(".html")));
  const { page, problems, view } = o;
  assert.deepEqual(problems, []);
  assert.equal(view.charts.length, 9);
  assert.equal(await page.locator("figure.chart .uplot").count(), 9);
  for (const c of view.charts) assert.equal(c.series, 2 * compounds, c.key);
  assert.equal(await page.locator("#chart-key button.compound").count(), compounds);

  // The read-out follows the pointer, in every chart at once.
  const r = await hover(page, "vapour-heat-capacity", 0.5, 0.5);
  assert.match(r.head, / C$/);
  assert.equal(Math.fround(Number(r.head.replace(" C", ""))), r.t);
  assert.ok(r.values.length >= 1 && r.values.some((v) => /\d/.test(v)), r.text);
  const other = await page.locator("#chart-liquid-density .readout strong").textContent();
  assert.equal(other, r.head);

  const shot = await screenshot(page, name);
  assert.ok(shot.ink > shot.pixels / 100 && shot.colours > 20, JSON.stringify(shot));
  t.diagnostic(`${name}: page ${o.bytes} bytes, ${view.rows} temperatures, drawn ${Math.round(view.drawnMs)} ms ` +
               `after the page began to load; screenshot ${shot.file}`);
  return o;
}

test("typical analysis: charts, read-out, extrapolation marked", async (t) => {
  const { page } = await common(t, "typical", 2);
  // AMMONIA's vapour heat capacity rests on data from 200 to 400 K (-73.15 to 126.85 C): at
  // the right end of the chart (150 C) it is extrapolated, in the middle it is not.
  const right = await hover(page, "vapour-heat-capacity", 0.995, 0.5);
  assert.ok(right.t > 126.85, String(right.t));
  assert.match(right.values.find((v) => v.startsWith("AMMONIA")), /\(extrapolated\)$/);
  const middle = await hover(page, "vapour-heat-capacity", 0.5, 0.5);
  assert.doesNotMatch(middle.values.find((v) => v.startsWith("AMMONIA")), /extrapolated/);
  const dashed = await page.evaluate(() => window.qmView.plots[0].series[2].dash);
  assert.deepEqual(dashed, [6, 4]);
  assert.match(await page.locator("#extrapolation").textContent(), /AMMONIA.*Specific heat of the vapour.*-73\.15 to 126\.85/s);
  // WATER does not burn, as the database's index says.
  assert.match(await page.locator("#constants").textContent(), /does not burn/);
  await page.close();
});

test("HF analysis: four link files, the title shown as text", async (t) => {
  const { page } = await common(t, "hf", 2);
  assert.equal(await page.locator("h1").textContent(), "</script><script>alert(1)");
  assert.equal(await page.locator("script").count(), 4);
  assert.equal(await page.locator("#links .link").count(), 4);
  assert.match(await page.locator("#links").textContent(), /HFLEAK\.OVL is not written for a pollutant with HF/);
  await page.close();
});

test("fine grid: 573,000 rows", async (t) => {
  const { page, view } = await common(t, "fine", 10);
  assert.ok(view.rows > 57000, String(view.rows));
  await page.close();
});
