// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's cases in WebKitGTK, the engine of Safari, driven by
// selenium-webdriver through Debian's WebKitWebDriver and MiniBrowser,
// which has no headless mode: run it on a display, as check-page.sh does
// on an Xvfb of its own. Classic WebDriver has no console channel and runs
// no script before the page's own, so the page is loaded from a copy that a
// small hook, first in its head, lets report console messages and errors;
// what the page requested is read from its resource timing. WebKit has no JSPI, so the fallback is its only mode.
// axe-core's accessibility rules run before and after a run.
//
//   DISPLAY=:N node test-webkit.mjs NODE_MODULES PAGE.html TEXTS_JSON SCREENSHOT_DIR [paste-benchmark ...|site]
//
// as harness.mjs's finish() says.

import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { finish, leavesThePage, limit, miniBrowser, onPath, pasteThroughTheClipboard, skip } from "./harness.mjs";

const words = process.argv.slice(2);
const [modules, pagePath] = words;
const driverPath = onPath("WebKitWebDriver");
const browserPath = miniBrowser();
if (!driverPath || !browserPath) skip("WebKitWebDriver or MiniBrowser (Debian package webkit2gtk-driver)");
if (!process.env.DISPLAY) skip("a display (an Xvfb, Debian package xvfb)");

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
// A copy of the page for each script that runs before its own, by name.
const copies = new Map();
const copy = (script) => {
  if (!copies.has(script)) {
    const original = readFileSync(pagePath, "utf8");
    const name = `gettoni-${copies.size}.html`;
    writeFileSync(join(scratch, name), original.replace("<head>", () => `<head>\n${hook}<script>${script}</script>`));
    copies.set(script, name);
  }
  return copies.get(script);
};

const selenium = await import(join(modules, "selenium-webdriver", "index.js"));
const { Builder, By, Key } = selenium.default ?? selenium;

// The driver, on a free port of this machine's loopback.
const port = await new Promise((resolve) => {
  const server = createServer().listen(0, "127.0.0.1", () => {
    const { port: free } = server.address();
    server.close(() => resolve(free));
  });
});
const service = spawn(driverPath, [`--port=${port}`, "--host=127.0.0.1"], { stdio: "ignore" });
// Whether the driver takes connections yet.
const listening = () =>
  new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1", () => socket.end(() => resolve(true)));
    socket.on("error", () => resolve(false));
  });
let driver = null;
const cleanUp = async () => {
  await driver?.quit().catch(() => {});
  service.kill();
  rmSync(scratch, { recursive: true, force: true });
};
// Without a display the session request hangs rather than failing.
const timer = limit(900, cleanUp);

while (!(await listening())) await new Promise((resolve) => setTimeout(resolve, 50));
driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
  browserName: "MiniBrowser",
  "webkitgtk:browserOptions": { binary: browserPath, args: ["--automation"] },
  // Back from a load once it has ended: a script run while the page still
  // loads can hang WebKitWebDriver. The case that types early holds its
  // module back until it has typed.
  pageLoadStrategy: "normal",
}).build();

const named = { Enter: Key.ENTER, Space: Key.SPACE, Backspace: Key.BACK_SPACE, Home: Key.HOME, End: Key.END,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, Tab: Key.TAB, Control: Key.CONTROL, Shift: Key.SHIFT,
  Alt: Key.ALT, Meta: Key.META };

// MiniBrowser's window is at least 447 px wide and is sized once (below),
// so a page of another size is seen through a frame of that size, which
// is resized as the viewport would be. A page in a frame may not take the
// focus from the page around it, so the field is tapped first.
const framed = (width, height, name) => {
  const path = join(scratch, `frame-${width}-${height}-${name}`);
  writeFileSync(path, `<!doctype html><title>${width} px</title><body style="margin:0">` +
    `<iframe src="${name}" width="${width}" height="${height}" style="border:0"></iframe>`);
  return pathToFileURL(path).href;
};

// Under xvfb there is no window manager to give MiniBrowser's window the
// focus back once it has lost it; a page in a window without focus takes
// neither the focus that its script gives nor keys. So the window is sized
// once, and a page, framed or not, is loaded again, up to twice, while its
// window has no focus.
await driver.manage().window().setRect({ width: 1000, height: 800 });
// A page that does not load fails its step in a minute, as in the other
// drivers, and not in WebDriver's five.
await driver.manage().setTimeouts({ pageLoad: 60000 });
const windowHasFocus = () => driver.executeScript(() => document.hasFocus());

// A page from an address is loaded as it is, with no hook.
async function open(mode, { width = 1000, height = 800, script = "", address }) {
  const name = address ?? copy(script);
  const inFrame = width !== 1000 || height !== 800;
  const page = address ?? pathToFileURL(join(scratch, name)).href;
  // A framed page's field takes the focus from a tap, which a window
  // without focus does not give it either.
  const load = async () => {
    await driver.switchTo().defaultContent();
    if (!inFrame) {
      await driver.get(page);
      return windowHasFocus();
    }
    await driver.get(framed(width, height, name));
    await driver.switchTo().frame(0);
    await driver.findElement(By.id("riga")).click();
    return driver.executeScript(() => document.hasFocus() && document.activeElement.id === "riga");
  };
  let focused = await load();
  for (let again = 0; again < 2 && !focused; ++again) focused = await load();
  const driven = {
    evaluate: (fn, arg) => driver.executeScript(fn, arg),
    inject: (source) => driver.executeScript(source),
    type: (text) => driver.actions().sendKeys(text).perform(),
    // "Control+D": the modifiers held down around the key.
    press: (key) => {
      const parts = key.split("+").map((part) => named[part] ?? part.toLowerCase());
      const last = parts.pop();
      let actions = driver.actions();
      for (const modifier of parts) actions = actions.keyDown(modifier);
      actions = actions.sendKeys(last);
      for (const modifier of parts.reverse()) actions = actions.keyUp(modifier);
      return actions.perform();
    },
    insertText: (text) => driver.executeScript((inserted) => document.execCommand("insertText", false, inserted), text),
    paste: (text) => pasteThroughTheClipboard(driven, text),
    click: (id) => driver.findElement(By.id(id)).click(),
    resize: async (newWidth, newHeight) => {
      if (!inFrame) throw new Error("only a page in a frame is resized");
      await driver.switchTo().defaultContent();
      await driver.executeScript((frameWidth, frameHeight) => {
        const frame = document.querySelector("iframe");
        frame.width = frameWidth;
        frame.height = frameHeight;
      }, newWidth, newHeight);
      await driver.switchTo().frame(0);
    },
    screenshot: async (path) => writeFileSync(path, await driver.takeScreenshot(), "base64"),
    problems: async () => {
      const [logged, requested] = await driver.executeScript(() => [
        window.__problems,
        performance.getEntriesByType("resource").map((entry) => entry.name),
      ]);
      return [...(logged ?? []), ...requested.filter((name) => leavesThePage(name, page)).map((name) => `request: ${name}`)];
    },
    reload: () => driver.navigate().refresh(),
    visit: (to) => driver.get(to),
    close: async () => {},
  };
  return driven;
}

await finish("webkit", open, words, { timer, cleanUp });
