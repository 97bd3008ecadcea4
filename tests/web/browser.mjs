// Headless Chromium (the installed one: nothing is downloaded) emulating a phone held upright, with
// the page's console collected and handles on the game's probe.
import puppeteer from "puppeteer-core";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function chromiumPath() {
  for (const path of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (path && existsSync(path)) return path;
  throw new Error("no Chromium found (scripts/setup.sh installs the chromium package)");
}

export async function openBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "city-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
           "--disable-background-timer-throttling", "--disable-renderer-backgrounding"],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page at phone size whose console errors and uncaught exceptions are kept in `errors`.
export async function openPhonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("requestfailed", (request) => errors.push(`request failed: ${request.url()}`));
  return { page, errors };
}

export async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.cityFirstFrameMs > 0, { timeout, polling: 50 });
}

export async function probe(page, name) {
  return JSON.parse(await page.evaluate((fn) => Module.ccall(fn, "string", [], []), name));
}

// Polls the probe until check(value) holds; returns the value, or throws after the timeout.
export async function until(page, name, check, what, timeout = 10000) {
  const start = Date.now();
  let value;
  while (Date.now() - start < timeout) {
    value = await probe(page, name);
    if (check(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}; last ${name}: ${JSON.stringify(value).slice(0, 400)}`);
}
