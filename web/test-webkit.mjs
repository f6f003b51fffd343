// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's cases in WebKitGTK, the engine of Safari, driven by
// selenium-webdriver through Debian's WebKitWebDriver and MiniBrowser,
// which has no headless mode: run it under xvfb-run. Classic WebDriver
// has no console channel and runs no script before the page's own, so the
// page is loaded from a copy that a small hook, first in its head, lets
// report console messages and errors; what the page requested is read from
// its resource timing. WebKit has no JSPI, so the fallback is its only mode.
//
//   xvfb-run -a node test-webkit.mjs NODE_MODULES PAGE.html TEXTS_SH SCREENSHOT_DIR

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { leavesThePage, limit, modes, readPage, readTexts, run, skip } from "./page-cases.mjs";

const [modules, pagePath, textsPath, screenshots] = process.argv.slice(2);
const driverPath = "/usr/bin/WebKitWebDriver";
const browserPath = ["4.1", "4.0"]
  .map((version) => `/usr/lib/x86_64-linux-gnu/webkit2gtk-${version}/MiniBrowser`)
  .find((path) => existsSync(path));
if (!existsSync(driverPath) || !browserPath) skip("WebKitWebDriver or MiniBrowser (Debian package webkit2gtk-driver)");
if (!process.env.DISPLAY) skip("a display (run under xvfb-run, Debian package xvfb)");

const hook = `<script>
window.__problems = [];
for (const kind of ["log", "info", "warn", "error", "debug"]) {
  const original = console[kind];
  console[kind] = (...words) => { window.__problems.push("console " + kind + ": " + words.join(" ")); original(...words); };
}
addEventListener("error", (event) => window.__problems.push("page error: " + event.message));
addEventListener("unhandledrejection", (event) => window.__problems.push("page error: " + event.reason));
</script>`;
const scratch = mkdtempSync(join(tmpdir(), "gettoni-webkit-"));
const copy = join(scratch, "gettoni.html");
writeFileSync(copy, readFileSync(pagePath, "utf8").replace("<head>", () => `<head>\n${hook}`));
const url = pathToFileURL(copy).href;

const selenium = await import(join(modules, "selenium-webdriver", "index.js"));
const { Builder, Key } = selenium.default ?? selenium;

// The driver, on a free port of this machine's loopback.
const port = await new Promise((resolve) => {
  const server = createServer().listen(0, "127.0.0.1", () => {
    const { port: free } = server.address();
    server.close(() => resolve(free));
  });
});
const service = spawn(driverPath, [`--port=${port}`, "--host=127.0.0.1"], { stdio: "ignore" });
let driver = null;
const cleanUp = async () => {
  await driver?.quit().catch(() => {});
  service.kill();
  rmSync(scratch, { recursive: true, force: true });
};
// Without a display the session request hangs rather than failing.
const timer = limit(240, cleanUp);

await new Promise((resolve) => setTimeout(resolve, 500));
driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
  browserName: "MiniBrowser",
  "webkitgtk:browserOptions": { binary: browserPath, args: ["--automation"] },
}).build();

async function open() {
  await driver.get(url);
  return {
    read: () => driver.executeScript(readPage),
    type: (text) => driver.actions().sendKeys(text).perform(),
    press: (key) => {
      const actions = driver.actions();
      if (key === "Enter") return actions.sendKeys(Key.ENTER).perform();
      if (key === "Backspace") return actions.sendKeys(Key.BACK_SPACE).perform();
      return actions.keyDown(Key.CONTROL).sendKeys("d").keyUp(Key.CONTROL).perform();
    },
    screenshot: async (path) => writeFileSync(path, await driver.takeScreenshot(), "base64"),
    problems: async () => {
      const [logged, requested] = await driver.executeScript(() => [
        window.__problems,
        performance.getEntriesByType("resource").map((entry) => entry.name),
      ]);
      return [...logged, ...requested.filter((name) => leavesThePage(name, url)).map((name) => `request: ${name}`)];
    },
    close: async () => {},
  };
}

let failures = 0;
try {
  failures = await run("webkit", await modes(open), open, readTexts(textsPath),
    (mode) => join(screenshots, `screenshot-webkit-${mode}.png`));
} finally {
  clearTimeout(timer);
  await cleanUp();
}
process.exit(failures === 0 ? 0 : 1);
