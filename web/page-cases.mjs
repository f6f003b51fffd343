// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The one table of cases that the page's tests type into its terminal, in
// every browser engine, and the one way they read the screen: the rows that
// a screen reader reads. Each driver (test-chromium.mjs, test-firefox.mjs,
// test-webkit.mjs) opens the page in its engine and hands run() a page with
// a few plain methods.

import { readFileSync } from "node:fs";

// The program's texts, as the suite expects them: name='value' lines.
export function readTexts(path) {
  return Object.fromEntries(
    readFileSync(path, "utf8")
      .split("\n")
      .filter((line) => line.includes("="))
      .map((line) => {
        const at = line.indexOf("=");
        return [line.slice(0, at), line.slice(at + 2, -1).replaceAll("'\\''", "'")];
      }),
  );
}

export function cases(texts) {
  const prompt = texts.prompt.trimEnd();
  const answer = [texts.share_line_17_5.trimEnd(), texts.remainder_line_17_5];
  return [
    { name: "17 5", keys: ["17 5", "Enter"], screen: [`${prompt} 17 5`, ...answer], status: 0 },
    { name: "zero boys", keys: ["17 0", "Enter"], screen: [`${prompt} 17 0`, texts.zero_boys], status: 1 },
    { name: "two lines", keys: ["17", "Enter", "5", "Enter"], screen: [`${prompt} 17`, "5", ...answer], status: 0 },
    { name: "Backspace", keys: ["17 6", "Backspace", "5", "Enter"], screen: [`${prompt} 17 5`, ...answer], status: 0 },
    { name: "Ctrl+D after one number", keys: ["17", "Enter", "Control+D"], screen: [`${prompt} 17`, texts.not_two_integers], status: 1 },
    { name: "letters", keys: ["ciao", "Enter"], screen: [`${prompt} ciao`, texts.not_two_integers], status: 1 },
  ];
}

// Run in the page: the terminal's rows, the status line, and whether the
// browser has JSPI.
export const readPage = () => ({
  rows: Array.from(document.querySelectorAll(".xterm-accessibility-tree > div"), (row) =>
    row.textContent.replace(/\s+$/, "")).filter((row) => row !== ""),
  status: document.getElementById("stato")?.textContent ?? "",
  jspi: typeof WebAssembly.Suspending === "function",
});

// Whether a request leaves the page: a data: URL, such as the font that
// xterm.js's styles hold, is part of it.
export const leavesThePage = (requested, page) => requested !== page && !requested.startsWith("data:");

// What playwright's and puppeteer's pages report alike: every console
// message, page error and request that leaves the page.
export function watch(page, url) {
  const problems = [];
  page.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("request", (request) => {
    if (leavesThePage(request.url(), url)) problems.push(`request: ${request.url()}`);
  });
  return problems;
}

// The modes the engine has: JSPI and the fallback, or the fallback alone.
export async function modes(open) {
  const probe = await open("JSPI");
  const jspi = (await probe.read()).jspi;
  await probe.close();
  return jspi ? ["JSPI", "fallback"] : ["fallback"];
}

// In the page, before its own script: JSPI taken away, for the fallback.
export const withoutJspi = "delete WebAssembly.Suspending; delete WebAssembly.promising;";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs every case in every mode. `open(mode)` resolves to a page with
// read(), type(text), press(key: Enter, Backspace or Control+D),
// screenshot(path), problems() and close(). Prints a line a case and a
// summary, and resolves to the number of failures.
export async function run(engine, modes, open, texts, screenshotPath) {
  const table = cases(texts);
  const prompt = texts.prompt.trimEnd();
  let failures = 0;
  for (const mode of modes) {
    for (const c of table) {
      const opened = Date.now();
      const page = await open(mode);
      let shown = await page.read();
      for (let i = 0; i < 100 && !shown.rows.some((row) => row.startsWith(prompt)); ++i) {
        await sleep(100);
        shown = await page.read();
      }
      if (c === table[0]) {
        // A figure for bench/README.md, never a bound.
        console.log(`time from opening the page to the prompt, ${engine}, ${mode}: ${Date.now() - opened} ms`);
      }
      for (const key of c.keys) {
        if (["Enter", "Backspace", "Control+D"].includes(key)) await page.press(key);
        else await page.type(key);
      }
      const status = `Il programma è terminato con stato ${c.status}.`;
      const done = () => JSON.stringify(shown.rows) === JSON.stringify(c.screen) && shown.status === status;
      for (let i = 0; i < 100 && !done(); ++i) {
        await sleep(100);
        shown = await page.read();
      }
      if (c.name === "zero boys" && screenshotPath) await page.screenshot(screenshotPath(mode));
      const problems = await page.problems();
      if (shown.jspi !== (mode === "JSPI")) problems.push(`JSPI is ${shown.jspi ? "there" : "missing"}`);
      const ok = done() && problems.length === 0;
      console.log(`${ok ? "ok" : "FAILED"}: ${engine}, ${mode}, ${c.name}`);
      if (!ok) {
        failures += 1;
        console.log(`  expected: ${JSON.stringify(c.screen)}, ${status}`);
        console.log(`  shown:    ${JSON.stringify(shown.rows)}, ${shown.status}`);
        for (const problem of problems) console.log(`  ${problem}`);
      }
      await page.close();
    }
  }
  const total = modes.length * table.length;
  console.log(`${engine}: ${total - failures} passed, ${failures} failed`);
  return failures;
}

// Skips a test whose browser or driver is missing: CTest reads 77 as
// skipped. Under CI, which installs them all, it fails instead.
export function skip(what) {
  if (process.env.CI === "true") {
    console.error(`FAILED: ${what} is missing, and CI installs every tool`);
    process.exit(1);
  }
  console.log(`skipped: ${what} is missing`);
  process.exit(77);
}

// Ends the run, whatever it is doing, once `seconds` have passed.
export function limit(seconds, cleanUp) {
  return setTimeout(async () => {
    console.error(`FAILED: the run took more than ${seconds} s`);
    await cleanUp();
    process.exit(1);
  }, seconds * 1000);
}
