// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Opens the page in Firefox ESR, headless, driven by puppeteer-core over
// WebDriver BiDi with Debian's firefox-esr, no browser downloaded.

import { join } from "node:path";
import { dragAcross, onPath, pasteThroughTheClipboard, patienceSeconds, reportRefusals, skip, viewport, watch } from "./browsers.mjs";

// With no network, it asks the host again for a permanent redirect, so
// it does not keep one.
export const capabilities = ["headless", "plays-while-loading-file", "plays-while-loading-served", "scripts-before-file",
  "scripts-before-served", "screen-reader"];

// Firefox ESR from PATH, shown on DISPLAY unless `headless`, driven by
// puppeteer-core over WebDriver BiDi, no browser downloaded. Its tree
// reaches AT-SPI whenever a screen reader asks.
export async function launch(modules, { headless = true } = {}) {
  const executablePath = onPath("firefox-esr");
  if (!executablePath) skip("Firefox ESR (Debian package firefox-esr)");
  const puppeteer = (await import(join(modules, "puppeteer-core", "lib", "esm", "puppeteer", "puppeteer-core.js"))).default;
  return puppeteer.launch({ browser: "firefox", executablePath, headless });
}

export async function start(modules) {
  const browser = await launch(modules);

  async function open({ address, width = viewport.width, height = viewport.height, script = "", whileLoading }) {
    const page = await browser.newPage();
    // puppeteer's own is 30 s, which a load on a busy machine can take.
    page.setDefaultNavigationTimeout(patienceSeconds * 1000);
    await page.setViewport({ width, height });
    // puppeteer calls a warning "warn", and every message counts anyway.
    const problems = watch(page, address);
    await page.evaluateOnNewDocument(`${reportRefusals}\n${script}`);
    const driven = {
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      inject: (source) => page.evaluate(source),
      type: (text) => page.keyboard.type(text),
      // "Control+D": the modifiers held down around the key.
      press: async (key) => {
        const parts = key.split("+");
        const last = parts.pop();
        for (const modifier of parts) await page.keyboard.down(modifier);
        await page.keyboard.press(last === "Space" ? " " : last.length === 1 ? `Key${last}` : last);
        for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
      },
      // puppeteer sends each character with no key events.
      insertText: async (text) => {
        for (const character of text) await page.keyboard.sendCharacter(character);
      },
      paste: (text) => pasteThroughTheClipboard(driven, text),
      click: (id) => page.click(`#${id}`),
      drag: (id) => dragAcross(page, id),
      resize: (newWidth, newHeight) => page.setViewport({ width: newWidth, height: newHeight }),
      screenshot: (path, whole) => page.screenshot({ path, fullPage: whole }),
      problems: async () => problems(),
      reload: () => page.reload(),
      visit: (to) => page.goto(to),
      close: () => page.close(),
    };
    // A page played while it loads may be held by its server for as long
    // as its steps take, which a failing step's patience lengthens: its
    // load is bounded by the check's time limit alone.
    const loading = page.goto(address, whileLoading ? { timeout: 0 } : {});
    if (whileLoading) await whileLoading(driven);
    await loading;
    return driven;
  }
  return { open, close: () => browser.close() };
}
