// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Opens the page in Chromium, headless, driven by playwright-core with the
// Chromium found on PATH, with a real clipboard and, through the DevTools
// protocol, an input method and a slower CPU.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { dragAcross, onPath, patienceSeconds, reportRefusals, skip, viewport, watch } from "./browsers.mjs";

// Its HTTP cache keeps a host's permanent redirect, for use with no network.
export const capabilities = ["headless", "plays-while-loading-file", "plays-while-loading-served", "scripts-before-file",
  "scripts-before-served", "emulates-touch", "emulates-media", "emulates-scripts-off", "keeps-redirects", "composes",
  "clipboard", "goes-offline", "installs", "screen-reader"];

// Chromium from PATH, with what it would do on its own besides the page
// turned off, for the checks and the benchmarks alike; given a folder for
// its `profile`, one context with that profile, which, unlike a new
// context's, is not incognito, and can install a site as an app. Shown on
// DISPLAY unless `headless`, and with `accessibility`, its tree given to
// AT-SPI from the start, as a screen reader needs.
export async function launch(modules, { profile = "", headless = true, accessibility = false } = {}) {
  const executablePath = onPath("chromium");
  if (!executablePath) skip("Chromium (Debian package chromium)");
  const { chromium } = await import(join(modules, "playwright-core", "index.mjs"));
  const options = {
    executablePath,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", ...(accessibility ? ["--force-renderer-accessibility"] : [])],
    headless,
  };
  return profile ? chromium.launchPersistentContext(profile, options) : chromium.launch(options);
}

// An `installable` browser has a profile of its own, where a site can be
// installed as an app, and opens every page in it.
export async function start(modules, { installable = false } = {}) {
  const profile = installable ? mkdtempSync(join(tmpdir(), "gettoni-chromium-")) : "";
  const browser = await launch(modules, { profile });
  const close = async () => {
    await browser.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
  };

  async function open({ address, width = viewport.width, height = viewport.height, script = "", whileLoading, slowdown,
    touch = false, scripts = true }) {
    const context = profile ? browser :
      await browser.newContext({ viewport: { width, height }, hasTouch: touch, javaScriptEnabled: scripts });
    // playwright's own is 30 s, which a load on a busy machine can take.
    context.setDefaultNavigationTimeout(patienceSeconds * 1000);
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    const page = profile ? context.pages()[0] ?? (await context.newPage()) : await context.newPage();
    if (profile) await page.setViewportSize({ width, height });
    const protocol = await context.newCDPSession(page);
    if (slowdown) await protocol.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    const problems = watch(page, address);
    await page.addInitScript(`${reportRefusals}\n${script}`);
    const driven = {
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      inject: (source) => page.evaluate(source),
      type: (text) => page.keyboard.type(text),
      press: (key) => page.keyboard.press(key),
      insertText: (text) => page.keyboard.insertText(text),
      // What an input method sends: the text composed a character at a time,
      // then committed.
      compose: async (text) => {
        for (let length = 1; length <= text.length; ++length) {
          await protocol.send("Input.imeSetComposition", { text: text.slice(0, length), selectionStart: length, selectionEnd: length });
        }
        await protocol.send("Input.insertText", { text });
      },
      paste: async (text) => {
        await page.evaluate((copied) => navigator.clipboard.writeText(copied), text);
        await page.keyboard.press("Control+V");
      },
      copied: () => page.evaluate(() => navigator.clipboard.readText()),
      click: (id) => page.click(`#${id}`, { force: true, timeout: 2000 }),
      tap: (id) => page.tap(`#${id}`, { force: true, timeout: 2000 }),
      drag: (id) => dragAcross(page, id),
      emulateMedia: (media) => page.emulateMedia(media),
      resize: (newWidth, newHeight) => page.setViewportSize({ width: newWidth, height: newHeight }),
      screenshot: (path, whole) => page.screenshot({ path, fullPage: whole }),
      problems: async () => problems(),
      reload: () => page.reload(),
      visit: (to) => page.goto(to),
      offline: (on) => context.setOffline(on),
      protocol: async (method, params) => protocol.send(method, params),
      close: () => (profile ? page.close() : context.close()),
    };
    if (whileLoading) {
      await page.goto(address, { waitUntil: "commit" });
      await whileLoading(driven);
      await page.waitForLoadState();
    } else {
      await page.goto(address);
    }
    return driven;
  }
  return { open, close };
}
