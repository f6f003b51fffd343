// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Opens the page in WebKitGTK, the engine of Safari, driven by
// selenium-webdriver through Debian's WebKitWebDriver and MiniBrowser,
// which has no headless mode: run it on a display, as check-page.sh does
// on an Xvfb of its own. Classic WebDriver has no console channel and runs
// no script before the page's own, so a page from a file is loaded from a
// copy that a small hook, first in its head, lets report console messages
// and errors; what the page requested is read from its resource timing.
// WebKit has no JSPI, so the fallback is its only mode.

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { ids } from "./page/texts.mjs";
import { leavesThePage, onPath, pasteThroughTheClipboard, patienceSeconds, reportRefusals, skip, textEnds, viewport } from "./browsers.mjs";

// A page from a server is loaded as it is (below), so only one from a
// file has a script before its own.
export const capabilities = ["plays-while-loading-served", "scripts-before-file", "keeps-redirects"];

// WebKitGTK's MiniBrowser, which Debian keeps in the library folder of the
// host's architecture, of the newest API it has; or "".
function miniBrowser() {
  const candidates = readdirSync("/usr/lib", { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .flatMap((entry) => ["4.1", "4.0"].map((api) => `/usr/lib/${entry.name}/webkit2gtk-${api}/MiniBrowser`));
  return candidates.find((path) => existsSync(path)) ?? "";
}

// WebKitGTK's MiniBrowser, driven by selenium-webdriver through Debian's
// WebKitWebDriver, on a free port of the loopback, on the display that
// DISPLAY names: MiniBrowser has no headless mode. Back from a load once it
// has ended: a script run while the page still loads can hang
// WebKitWebDriver. Resolves to the session, selenium's Key and By, and
// quit(), which ends the session and the driver; the driver ends with the
// process too, on any path. Without a display the session request hangs
// rather than failing, so a caller sets its limit() first.
export async function launch(modules) {
  const driverPath = onPath("WebKitWebDriver");
  const browserPath = miniBrowser();
  if (!driverPath || !browserPath) skip("WebKitWebDriver or MiniBrowser (Debian package webkit2gtk-driver)");
  if (!process.env.DISPLAY) skip("a display (an Xvfb, Debian package xvfb)");
  const selenium = await import(join(modules, "selenium-webdriver", "index.js"));
  const { Builder, By, Key } = selenium.default ?? selenium;
  const port = await new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port: free } = server.address();
      server.close(() => resolve(free));
    });
  });
  const service = spawn(driverPath, [`--port=${port}`, "--host=127.0.0.1"], { stdio: "ignore" });
  const stopWithProcess = () => service.kill();
  process.on("exit", stopWithProcess);
  const listening = () =>
    new Promise((resolve) => {
      const socket = connect(port, "127.0.0.1", () => socket.end(() => resolve(true)));
      socket.on("error", () => resolve(false));
    });
  while (!(await listening())) await new Promise((resolve) => setTimeout(resolve, 50));
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: browserPath, args: ["--automation"] },
    pageLoadStrategy: "normal",
  }).build();
  const quit = async () => {
    await driver.quit().catch(() => {});
    service.kill();
    process.off("exit", stopWithProcess);
  };
  return { driver, By, Key, quit };
}

const hook = `<script>
window.__problems = [];
for (const kind of ["log", "info", "warn", "error", "debug"]) {
  const original = console[kind];
  console[kind] = (...words) => { window.__problems.push("console " + kind + ": " + words.join(" ")); original(...words); };
}
addEventListener("error", (event) => window.__problems.push("page error: " + event.message));
addEventListener("unhandledrejection", (event) => window.__problems.push("page error: " + event.reason));
${reportRefusals}
</script>`;

// Without a display the session request hangs rather than failing, so the
// caller sets its time limit first.
export async function start(modules) {
  const webkit = await launch(modules);
  const { driver, By, Key } = webkit;
  const scratch = mkdtempSync(join(tmpdir(), "gettoni-webkit-"));
  const close = async () => {
    await webkit.quit();
    rmSync(scratch, { recursive: true, force: true });
  };
  // A copy of the page in a file for each script that runs before its own,
  // by name.
  const copies = new Map();
  const copy = (path, script) => {
    const key = `${path}\n${script}`;
    if (!copies.has(key)) {
      const original = readFileSync(path, "utf8");
      const name = `gettoni-${copies.size}.html`;
      // Before the page's policy, which holds only for what follows it.
      writeFileSync(join(scratch, name), original.replace("<head>", () => `<head>\n${hook}<script>${script}</script>`));
      copies.set(key, name);
    }
    return copies.get(key);
  };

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
  await driver.manage().window().setRect(viewport);
  // A page that does not load fails its step with the checks' patience, as
  // in the other drivers, and not in WebDriver's five minutes.
  await driver.manage().setTimeouts({ pageLoad: patienceSeconds * 1000 });
  const windowHasFocus = () => driver.executeScript(() => document.hasFocus());

  // Run in the page around a frame: `fn`, a function's source, run with the
  // frame's window for its globals, as if it ran in the frame.
  const inTheFrame = (fn) => `with (document.querySelector("iframe").contentWindow) { return (${fn})(arguments[0]); }`;

  // A page from a file is loaded from a copy with the hook; one from a
  // server is loaded as it is, with no hook. One that is
  // played while it loads is loaded in a frame of a page of its own origin,
  // any address that its server does not have, which reaches into the frame
  // while it loads, as WebKitWebDriver's commands in a page wait for its
  // load.
  async function open({ address, width = viewport.width, height = viewport.height, script = "", whileLoading }) {
    const fromFile = address.startsWith("file:");
    const name = fromFile ? copy(fileURLToPath(address), script) : address;
    const inFrame = width !== viewport.width || height !== viewport.height || whileLoading !== undefined;
    const page = fromFile ? pathToFileURL(join(scratch, name)).href : address;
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
      await driver.findElement(By.id(ids.field)).click();
      return driver.executeScript((field) => document.hasFocus() && document.activeElement.id === field, ids.field);
    };
    const loadPlayed = async () => {
      await driver.switchTo().defaultContent();
      await driver.get(new URL("/gettoni-cornice", address).href);
      await driver.executeScript((source, frameWidth, frameHeight) => {
        const frame = Object.assign(document.createElement("iframe"), { src: source, width: frameWidth, height: frameHeight });
        frame.style.border = "0";
        document.body.style.margin = "0";
        document.body.replaceChildren(frame);
      }, address, width, height);
      await whileLoading({
        evaluate: (fn, arg) => driver.executeScript(inTheFrame(fn), arg),
        type: (text) => driver.actions().sendKeys(text).perform(),
        press: (key) => driver.actions().sendKeys(named[key] ?? key).perform(),
        click: (id) => driver.executeScript(inTheFrame(`() => document.getElementById(${JSON.stringify(id)}).focus()`)),
      });
      const deadline = Date.now() + patienceSeconds * 1000;
      while (!(await driver.executeScript(inTheFrame(() => document.readyState === "complete")))) {
        if (Date.now() > deadline) throw new Error(`the page played while it loads did not load in ${patienceSeconds} s`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      await driver.switchTo().frame(0);
    };
    if (whileLoading) {
      await loadPlayed();
    } else {
      let focused = await load();
      for (let again = 0; again < 2 && !focused; ++again) focused = await load();
    }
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
      // Pressed on the element's first character and let go on its last.
      drag: async (id) => {
        const [from, to] = await driver.executeScript(textEnds, id);
        await driver.actions().move({ ...from, origin: "viewport" }).press()
          .move({ ...to, origin: "viewport", duration: 100 }).release().perform();
      },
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
  return { open, close };
}
