// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's cases in Firefox ESR, headless, driven by puppeteer-core over
// WebDriver BiDi with Debian's firefox-esr, no browser downloaded; and
// axe-core's accessibility rules before and after a run.
//
//   node test-firefox.mjs NODE_MODULES PAGE.html TEXTS_JSON SCREENSHOT_DIR [paste-benchmark ...|site]
//
// as harness.mjs's finish() says.

import { pathToFileURL } from "node:url";
import { finish, launchFirefox, limit, pasteThroughTheClipboard, reportRefusals, watch } from "./harness.mjs";

const words = process.argv.slice(2);
const [modules, pagePath] = words;
const url = pathToFileURL(pagePath).href;
const browser = await launchFirefox(modules);
const timer = limit(900, () => browser.close());

async function open(mode, { width = 1000, height = 800, script = "", whileLoading, address = url }) {
  const page = await browser.newPage();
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
    resize: (newWidth, newHeight) => page.setViewport({ width: newWidth, height: newHeight }),
    screenshot: (path, whole) => page.screenshot({ path, fullPage: whole }),
    problems: async () => problems,
    reload: () => page.reload(),
    visit: (to) => page.goto(to),
    close: () => page.close(),
  };
  const loading = page.goto(address);
  if (whileLoading) await whileLoading(driven);
  await loading;
  return driven;
}
open.playsWhileLoading = ["file", "served"];

await finish("firefox", open, words, { timer, cleanUp: () => browser.close() });
