// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's cases in Firefox ESR, headless, driven by puppeteer-core over
// WebDriver BiDi with Debian's firefox-esr; no browser is downloaded.
//
//   node test-firefox.mjs NODE_MODULES PAGE.html TEXTS_SH SCREENSHOT_DIR

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { limit, modes, readPage, readTexts, run, skip, watch, withoutJspi } from "./page-cases.mjs";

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
const timer = limit(240, () => browser.close());

async function open(mode) {
  const page = await browser.newPage();
  // puppeteer calls a warning "warn", and every message counts anyway.
  const problems = watch(page, url);
  if (mode === "fallback") await page.evaluateOnNewDocument(withoutJspi);
  await page.goto(url);
  return {
    read: () => page.evaluate(readPage),
    type: (text) => page.keyboard.type(text),
    press: async (key) => {
      if (key === "Control+D") {
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyD");
        await page.keyboard.up("Control");
      } else {
        await page.keyboard.press(key);
      }
    },
    screenshot: (path) => page.screenshot({ path }),
    problems: async () => problems,
    close: () => page.close(),
  };
}

let failures = 0;
try {
  failures = await run("firefox", await modes(open), open, readTexts(textsPath),
    (mode) => join(screenshots, `screenshot-firefox-${mode}.png`));
} finally {
  clearTimeout(timer);
  await browser.close();
}
process.exit(failures === 0 ? 0 : 1);
