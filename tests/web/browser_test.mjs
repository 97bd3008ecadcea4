// The browser build played in headless Chromium on a phone-sized page: it loads without console
// errors, a tap on an open slot opens the create popup, a tap on its button buys the building and
// the money falls by the price, a pinch zooms, the building is still there after a reload, and a
// screenshot is written. Usage: node tests/web/browser_test.mjs BUILD_WEB_DIR SCREENSHOT.png
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { dirname } from "node:path";
import { serve } from "./serve.mjs";
import { openBrowser, openPhonePage, probe, until, waitForFirstFrame } from "./browser.mjs";

const [root, shot] = process.argv.slice(2);
if (!root || !shot) {
  console.error("usage: node browser_test.mjs BUILD_WEB_DIR SCREENSHOT.png");
  process.exit(2);
}

const results = [];
async function step(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`[web-test] ok   ${name} (${Date.now() - start} ms)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`[web-test] FAIL ${name}: ${error.message}`);
    throw error;
  }
}

const { server, url } = await serve(root);
const { browser, close } = await openBrowser();
let failed = false;
try {
  const { page, errors } = await openPhonePage(browser);
  let bought;

  await step("loads without console errors", async () => {
    // The test taps the city: a first start's consent popups count as answered.
    await page.goto(`${url}?seed=3&consent=accept`, { waitUntil: "load" });
    await waitForFirstFrame(page);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [390 * 3, 844 * 3], "the canvas is drawn at the device's pixel ratio");
    const state = await probe(page, "city_probe_state");
    assert.equal(state.popup, "none");
    assert.deepEqual(errors, []);
  });

  await step("a tap on an open slot opens the create popup", async () => {
    const slot = await until(page, "city_probe_open_slot", (s) => s.id, "an open slot on screen");
    await page.touchscreen.tap(slot.x, slot.y);
    await until(page, "city_probe_state", (s) => s.popup === "create", "the create popup");
    bought = slot.id;
  });

  await step("a tap buys the building and the money falls by its price", async () => {
    const button = await until(page, "city_probe_buy_point", (b) => b.price > 0, "a buy button that can be pressed");
    const before = await probe(page, "city_probe_state");
    assert.ok(before.money >= button.price, `money ${before.money} covers the price ${button.price}`);
    await page.touchscreen.tap(button.x, button.y);
    const after = await until(page, "city_probe_state",
      (s) => s.slots.some((slot) => slot.id === bought && slot.buildingId), "the building in the slot");
    // Nothing earned before the first building; afterwards at most a second's income.
    const spent = before.money - after.money;
    assert.ok(spent <= button.price + 1e-3 && spent >= button.price - after.incomePerSecond - 1e-3,
      `the money fell by ${spent}, the price was ${button.price}`);
  });

  await step("a pinch zooms", async () => {
    await until(page, "city_probe_state", (s) => s.popup === "none", "the popup to close");
    const before = (await probe(page, "city_probe_state")).camera.zoom;
    const client = await page.createCDPSession();
    const cx = 195, cy = 420;
    const fingers = (half) => [{ x: cx - half, y: cy, id: 1 }, { x: cx + half, y: cy, id: 2 }];
    await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(40) });
    for (let half = 50; half <= 150; half += 10) {
      await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(half) });
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await until(page, "city_probe_state", (s) => Math.abs(s.camera.zoom - before) > 1e-3,
      `the zoom to change from ${before}`);
  });

  await step("a reload keeps the building", async () => {
    await page.reload({ waitUntil: "load" });
    await waitForFirstFrame(page);
    const state = await probe(page, "city_probe_state");
    const slot = state.slots.find((s) => s.id === bought);
    assert.ok(slot && slot.buildingId, `slot ${bought} after the reload: ${JSON.stringify(slot)}`);
    assert.deepEqual(errors, []);
  });

  await step("a screenshot is written", async () => {
    mkdirSync(dirname(shot), { recursive: true });
    await page.screenshot({ path: shot });
  });
} catch {
  failed = true;
} finally {
  await close();
  server.close();
}
const passed = results.filter((r) => r.ok).length;
console.log(`web: ${passed} passed, ${results.length - passed} failed`);
process.exit(failed ? 1 : 0);
