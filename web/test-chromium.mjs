// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's cases in Chromium, headless, driven by playwright-core with
// the Chromium found on PATH; and axe-core's accessibility rules, WCAG 2.0
// and 2.1 at levels A and AA and axe's best practices, on the page before
// and after a run.
//
//   node test-chromium.mjs NODE_MODULES PAGE.html TEXTS_SH SCREENSHOT_DIR

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { limit, modes, readPage, readTexts, run, skip, watch, withoutJspi } from "./page-cases.mjs";

const [modules, pagePath, textsPath, screenshots] = process.argv.slice(2);
const found = (name) => {
  try {
    return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
};
const executablePath = found("chromium");
if (!executablePath) skip("Chromium (Debian package chromium)");

const { chromium } = await import(join(modules, "playwright-core", "index.mjs"));
const url = pathToFileURL(pagePath).href;
const browser = await chromium.launch({
  executablePath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
const timer = limit(240, () => browser.close());

async function open(mode) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const problems = watch(page, url);
  if (mode === "fallback") await page.addInitScript(withoutJspi);
  await page.goto(url);
  return {
    page,
    read: () => page.evaluate(readPage),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key),
    screenshot: (path) => page.screenshot({ path }),
    problems: async () => problems,
    close: () => context.close(),
  };
}

let failures = 0;
try {
  failures += await run("chromium", await modes(open), open, readTexts(textsPath),
    (mode) => join(screenshots, `screenshot-chromium-${mode}.png`));

  // axe-core, before anything is typed and once a run has ended.
  const axe = readFileSync(join(modules, "axe-core", "axe.min.js"), "utf8");
  const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"];
  const checked = await open("JSPI");
  // Keyboard alone: focus starts in the terminal, and once the program has
  // ended Tab reaches the button that starts it again, then the source.
  const focused = () => checked.page.evaluate(() =>
    document.activeElement.id || document.activeElement.className || document.activeElement.tagName);
  const atStart = await focused();
  console.log(`focus at the start: ${atStart}`);
  if (!atStart.includes("xterm-helper-textarea")) {
    failures += 1;
    console.log("FAILED: focus does not start in the terminal");
  }
  for (const moment of ["before a run", "after a run"]) {
    if (moment === "after a run") {
      await checked.type("17 5");
      await checked.press("Enter");
      await checked.page.waitForFunction(() => !document.getElementById("di-nuovo").hidden);
    }
    await checked.page.evaluate(axe);
    const result = await checked.page.evaluate(
      (values) => window.axe.run(document, { runOnly: { type: "tag", values } }), tags);
    console.log(`axe-core ${result.testEngine.version}, ${moment}: ${result.passes.length} rules passed, ` +
      `${result.incomplete.length} to check by hand, ${result.inapplicable.length} not applicable, ` +
      `${result.violations.length} violated`);
    console.log(`  passed: ${result.passes.map((rule) => rule.id).join(" ")}`);
    for (const rule of result.incomplete) console.log(`  to check by hand: ${rule.id}`);
    for (const rule of result.violations) {
      failures += 1;
      console.log(`FAILED: ${rule.id} (${rule.impact}): ${rule.help}`);
      for (const node of rule.nodes) console.log(`  ${node.target.join(" ")}: ${node.failureSummary}`);
    }
  }
  const stops = [await focused()];
  for (let i = 0; i < 2; ++i) {
    await checked.page.keyboard.press("Tab");
    stops.push(await focused());
  }
  console.log(`focus after the run, then Tab, Tab: ${stops.join(", ")}`);
  if (stops[1] !== "di-nuovo" || stops[2] !== "SUMMARY") {
    failures += 1;
    console.log("FAILED: Tab does not reach the button and then the source");
  }
  await checked.close();
} finally {
  clearTimeout(timer);
  await browser.close();
}
process.exit(failures === 0 ? 0 : 1);
