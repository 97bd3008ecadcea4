// Frame time of the browser build in headless Chromium at phone size, for a fresh city and for a
// saved grown one; the download size; the time to the first frame. Prints one line per figure.
// Usage: node tests/web/bench.mjs BUILD_WEB_DIR [GROWN_SAVE.json [SCREENSHOT.png]]
// GROWN_SAVE.json is a preference document (as the page stores it) to start the grown city from.
import { readFileSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";
import { serve } from "./serve.mjs";
import { openBrowser, openPhonePage, probe, waitForFirstFrame } from "./browser.mjs";

const [root, grownSave, shot] = process.argv.slice(2);
const STORAGE_KEY = "IdleCity/preferences.db";
const SETTLE_MS = 3000;
const MEASURE_MS = 8000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n === 0 ? 0 : n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

const sizes = {};
for (const name of ["index.html", "index.js", "index.wasm", "index.data"]) {
  const bytes = readFileSync(join(root, name));
  sizes[name] = { bytes: statSync(join(root, name)).size, gzip: gzipSync(bytes, { level: 9 }).length };
}
const total = Object.values(sizes).reduce((a, s) => a + s.bytes, 0);
const totalGzip = Object.values(sizes).reduce((a, s) => a + s.gzip, 0);
for (const [name, s] of Object.entries(sizes))
  console.log(`web-bench: size ${name} ${(s.bytes / 1024).toFixed(0)} KiB (${(s.gzip / 1024).toFixed(0)} KiB gzipped)`);
console.log(`web-bench: size total ${(total / 1048576).toFixed(2)} MiB (${(totalGzip / 1048576).toFixed(2)} MiB gzipped)`);

const { server, url } = await serve(root);

// Each city in a browser of its own, so one run's memory and caches do not weigh on the other.
async function run(label, save, screenshot) {
  const { browser, close } = await openBrowser();
  try {
    await measure(browser, label, save, screenshot);
  } finally {
    await close();
  }
}

async function measure(browser, label, save, screenshot) {
  const { page, errors } = await openPhonePage(browser);
  if (save) await page.evaluateOnNewDocument((key, text) => {
    if (!sessionStorage.getItem("benchSeeded")) {
      localStorage.setItem(key, text);
      sessionStorage.setItem("benchSeeded", "1");
    }
  }, STORAGE_KEY, save);
  await page.goto(`${url}?seed=1`, { waitUntil: "load" });
  await waitForFirstFrame(page);
  const firstFrame = await page.evaluate(() => Module.cityFirstFrameMs);
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  await probe(page, "city_probe_timings");  // drops the settling frames
  // The page's own frame intervals, beside the game's time in its frame and in drawing.
  const intervals = await page.evaluate((ms) => new Promise((resolve) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (t - times[0] < ms) requestAnimationFrame(tick); else resolve(times.slice(1).map((v, i) => v - times[i]));
    };
    requestAnimationFrame(tick);
  }), MEASURE_MS);
  const timings = await probe(page, "city_probe_timings");
  const state = await probe(page, "city_probe_state");
  const houses = state.grids.reduce((n, g) => n + g.cells.filter((c) => c.house).length, 0);
  const built = state.slots.filter((s) => s.buildingId).length;
  console.log(`web-bench: ${label}: ${timings.frames} frames, median Frame() ${timings.simulationMs.toFixed(3)} ms, ` +
              `median draw ${timings.drawMs.toFixed(3)} ms, median frame interval ${median(intervals).toFixed(2)} ms ` +
              `(${built} buildings, ${houses} houses, population ${state.population})`);
  console.log(`web-bench: ${label}: first frame ${firstFrame.toFixed(0)} ms after navigation`);
  if (errors.length) console.log(`web-bench: ${label}: console errors: ${errors.join(" | ")}`);
  if (screenshot) {
    await page.screenshot({ path: screenshot });
    console.log(`web-bench: screenshot of the ${label}: ${screenshot}`);
  }
}

try {
  await run("fresh city", null, null);
  if (grownSave) await run("grown city", readFileSync(grownSave, "utf8"), shot);
} finally {
  server.close();
}
