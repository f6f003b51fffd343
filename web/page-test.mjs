// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Types a table of cases into the terminal of gettoni.html in headless
// Chromium, opened from file:// as a pupil opens it, and compares the whole
// screen, as a screen reader reads its rows, with what the program must
// show. Each case runs with JSPI and with the fallback, the API deleted
// before the page loads. Any page error, console message or request that
// leaves the file fails the run. It saves a screenshot of the zero-boys
// case in each mode beside the page.
//
//   node page-test.mjs NODE_MODULES PAGE.html TEXTS_SH SCREENSHOT_DIR
//
// Exits 77, which CTest reports as skipped, when Chromium is missing.

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [modules, pagePath, textsPath, screenshots] = process.argv.slice(2);

// The program's texts, as the suite expects them: name='value' lines.
const texts = Object.fromEntries(
  readFileSync(textsPath, "utf8")
    .split("\n")
    .filter((line) => line.includes("="))
    .map((line) => {
      const at = line.indexOf("=");
      return [line.slice(0, at), line.slice(at + 2, -1).replaceAll("'\\''", "'")];
    }),
);
const prompt = texts.prompt.trimEnd();
const answer = [texts.share_line_17_5.trimEnd(), texts.remainder_line_17_5];

const cases = [
  { name: "17 5", keys: ["17 5", "Enter"], screen: [`${prompt} 17 5`, ...answer], status: 0 },
  { name: "zero boys", keys: ["17 0", "Enter"], screen: [`${prompt} 17 0`, texts.zero_boys], status: 1 },
  { name: "two lines", keys: ["17", "Enter", "5", "Enter"], screen: [`${prompt} 17`, "5", ...answer], status: 0 },
  { name: "Backspace", keys: ["17 6", "Backspace", "5", "Enter"], screen: [`${prompt} 17 5`, ...answer], status: 0 },
  { name: "Ctrl+D after one number", keys: ["17", "Enter", "Control+D"], screen: [`${prompt} 17`, texts.not_two_integers], status: 1 },
  { name: "letters", keys: ["ciao", "Enter"], screen: [`${prompt} ciao`, texts.not_two_integers], status: 1 },
];

let chromiumPath;
try {
  chromiumPath = execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
} catch {
  chromiumPath = "";
}
if (!chromiumPath) {
  const message = "Chromium is missing (Debian package chromium)";
  if (process.env.CI === "true") {
    console.error(`FAILED: ${message}, and CI installs every tool`);
    process.exit(1);
  }
  console.log(`skipped: ${message}`);
  process.exit(77);
}

const { chromium } = await import(join(modules, "playwright-core", "index.mjs"));
const url = pathToFileURL(pagePath).href;
const limit = setTimeout(() => {
  console.error("FAILED: the page's tests took more than three minutes");
  process.exit(1);
}, 180000);

const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
let failures = 0;
try {
  for (const mode of ["JSPI", "fallback"]) {
    for (const c of cases) {
      const context = await browser.newContext();
      const page = await context.newPage();
      const problems = [];
      page.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
      page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
      page.on("request", (request) => {
        if (request.url() !== url) problems.push(`request: ${request.url()}`);
      });
      if (mode === "fallback") {
        await page.addInitScript(() => {
          delete WebAssembly.Suspending;
          delete WebAssembly.promising;
        });
      }
      const opened = Date.now();
      await page.goto(url);
      // Each mode runs as it claims to: with the API, or without it.
      const jspi = await page.evaluate(() => typeof WebAssembly.Suspending === "function");
      if (jspi !== (mode === "JSPI")) problems.push(`JSPI is ${jspi ? "there" : "missing"}`);
      const screen = () =>
        page.$$eval(".xterm-accessibility-tree > div", (rows) =>
          rows.map((row) => row.textContent.replace(/\s+$/, "")).filter((row) => row !== ""));
      const expected = [...c.screen];
      await page.waitForFunction(
        (first) => document.querySelector(".xterm-accessibility-tree")?.textContent.includes(first),
        prompt, { timeout: 10000 });
      // A figure for bench/README.md, never a bound.
      if (c === cases[0]) console.log(`time from opening the page to the prompt, ${mode}: ${Date.now() - opened} ms`);
      for (const key of c.keys) {
        if (/^(Enter|Backspace|Control\+D)$/.test(key)) {
          await page.keyboard.press(key);
        } else {
          await page.keyboard.type(key);
        }
      }
      const status = `Il programma è terminato con stato ${c.status}.`;
      await page.waitForFunction(
        (text) => document.getElementById("stato").textContent === text, status, { timeout: 10000 },
      ).catch(() => {});
      // The terminal draws on the next frame.
      let shown = await screen();
      for (let i = 0; i < 50 && JSON.stringify(shown) !== JSON.stringify(expected); ++i) {
        await page.waitForTimeout(100);
        shown = await screen();
      }
      const statusShown = await page.textContent("#stato");
      if (c.name === "zero boys") {
        await page.screenshot({ path: join(screenshots, `screenshot-chromium-${mode}.png`) });
      }
      const ok = JSON.stringify(shown) === JSON.stringify(expected) && statusShown === status &&
        problems.length === 0;
      console.log(`${ok ? "ok" : "FAILED"}: ${mode}, ${c.name}`);
      if (!ok) {
        failures += 1;
        console.log(`  expected: ${JSON.stringify(expected)}, ${status}`);
        console.log(`  shown:    ${JSON.stringify(shown)}, ${statusShown}`);
        for (const problem of problems) console.log(`  ${problem}`);
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  clearTimeout(limit);
}
const total = 2 * cases.length;
console.log(`${total - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
