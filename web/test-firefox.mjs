// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's cases in Firefox ESR, headless, driven by puppeteer-core over
// WebDriver BiDi with Debian's firefox-esr, no browser downloaded; and
// axe-core's accessibility rules before and after a run.
//
//   node test-firefox.mjs NODE_MODULES PAGE.html TEXTS_SH SCREENSHOT_DIR

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { checkAccessibility, limit, modes, pasteThroughTheClipboard, readTexts, run, skip, watch } from "./page-cases.mjs";

const [modules, pagePath, textsPath, screenshots] = process.argv.slice(2);
let executablePath = "";
try {
  executablePath = execFileSync("sh", ["-c", "command -v firefox-esr"], { encoding: "utf8" }).trim();
} catch {
  skip("Firefox ESR (Debian package firefox-esr)");
}

const puppeteer = (await import(join(modules, "puppeteer-core", "lib", "esm", "puppeteer", "puppeteer-core.js"))).default;
const url = pathToFileURL(pagePath).href;
const browser = await puppeteer.launch({ browser: "firefox", executablePath, headless: true });
const timer = limit(900, () => browser.close());

async function open(mode, { width = 1000, script = "" }) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 800 });
  // puppeteer calls a warning "warn", and every message counts anyway.
  const problems = watch(page, url);
  await page.evaluateOnNewDocument(script);
  await page.goto(url);
  const driven = {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    inject: (source) => page.evaluate(source),
    type: (text) => page.keyboard.type(text),
    // "Control+D": the modifiers held down around the key.
    press: async (key) => {
      const parts = key.split("+");
      const last = parts.pop();
      for (const modifier of parts) await page.keyboard.down(modifier);
      await page.keyboard.press(last.length === 1 ? `Key${last}` : last);
      for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
    },
    // puppeteer sends each character with no key events.
    insertText: async (text) => {
      for (const character of text) await page.keyboard.sendCharacter(character);
    },
    paste: (text) => pasteThroughTheClipboard(driven, text),
    click: (id) => page.click(`#${id}`),
    screenshot: (path) => page.screenshot({ path, fullPage: true }),
    problems: async () => problems,
    close: () => page.close(),
  };
  return driven;
}

let failures = 0;
try {
  failures += await run("firefox", await modes(open), open, readTexts(textsPath),
    (mode, name) => join(screenshots, `screenshot-firefox-${mode}-${name}.png`));
  const page = await open("JSPI", {});
  failures += await checkAccessibility("firefox", page, modules);
  await page.close();
} finally {
  clearTimeout(timer);
  await browser.close();
}
process.exit(failures === 0 ? 0 : 1);
