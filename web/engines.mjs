// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The one list of the browser engines that the page is checked in, and the
// one door to their browsers. Each engine has an adapter, a module of its
// own (chromium.mjs, firefox.mjs, webkit.mjs), which exports:
//
// - `capabilities`, what its browser and driver can do, by name:
//   "headless" (runs with no display), "plays-while-loading-file" and
//   "-served" (takes keys while a page from a file, or from a server,
//   still loads), "scripts-before-file" and "-served" (runs a script
//   before the page's own), "emulates-touch", "-media" and "-scripts-off",
//   "keeps-redirects" (keeps a host's permanent redirect for use with no
//   network), "composes" (text through an input method), "clipboard"
//   (reads what the page copied), "goes-offline" (takes the network
//   away), "installs" (installs a site as an app, through the DevTools
//   protocol), "screen-reader" (heard by Orca, on AT-SPI);
// - `launch(modules, options)`, its browser as its own driver gives it,
//   for the screen reader's check and the benchmarks: { headless, profile,
//   accessibility } where the engine takes them;
// - `start(modules, options)`, which resolves to { open, close }, where
//   open({ address, width, height, script, whileLoading, slowdown, touch,
//   scripts }) opens a page and resolves to its page handle.
//
// A page handle has evaluate(fn, arg), inject(source), type(text),
// press(key), insertText(text), paste(text), click(id), drag(id),
// resize(width, height), screenshot(path, whole), problems() (what the
// page reported: errors, console messages, refusals of its policy,
// requests that left it), reload(), visit(address) and close(); and, where
// the engine declares it, compose(text) ("composes"), copied()
// ("clipboard"), offline(on) ("goes-offline"), protocol(method, params)
// ("installs"), tap(id) ("emulates-touch") and emulateMedia(media)
// ("emulates-media"). A case or stage that an engine declares it can play
// is played, so a handle that lacks what its engine declares fails it.
//
//   node engines.mjs list [--can CAPABILITY]
//   node engines.mjs can ENGINE CAPABILITY
//
// prints the engines' names, one a line, of those that can; or exits with
// 0 where the engine can, and 1 where it cannot.

import { fileURLToPath } from "node:url";
import { limit, timeLimitSeconds } from "./browsers.mjs";
import * as chromium from "./chromium.mjs";
import * as firefox from "./firefox.mjs";
import * as webkit from "./webkit.mjs";

const adapters = { chromium, firefox, webkit };
const engineNames = Object.keys(adapters);

function adapterOf(engineName) {
  if (Object.hasOwn(adapters, engineName)) return adapters[engineName];
  console.error(`FAILED: "${engineName}" is not an engine: ${engineNames.join(", ")}`);
  process.exit(2);
}

// What the engine declares it can do, and its browser, from its own driver.
export const capabilitiesOf = (engineName) => adapterOf(engineName).capabilities;
export const launch = (engineName, modules, options) => adapterOf(engineName).launch(modules, options);

// Runs `task` in the engine: its browser started with `options`, the task
// given the engine { name, open, can(capability) }, the browser closed
// however the task ends or once the time limit has passed, and the process
// ended with 0 where the task, which resolves to its number of failures,
// found none.
export async function runIn(engineName, modules, options, task) {
  const adapter = adapterOf(engineName);
  let browser = null;
  const close = async () => browser?.close();
  const timer = limit(timeLimitSeconds, close);
  let failures = 1;
  try {
    browser = await adapter.start(modules, options);
    failures = await task({ name: engineName, open: browser.open, can: (capability) => adapter.capabilities.includes(capability) });
  } finally {
    clearTimeout(timer);
    await close();
  }
  process.exit(failures === 0 ? 0 : 1);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [command, ...words] = process.argv.slice(2);
  const listing = command === "list" && (words.length === 0 || (words.length === 2 && words[0] === "--can"));
  if (!listing && !(command === "can" && words.length === 2)) {
    console.error("usage: node engines.mjs list [--can CAPABILITY] | can ENGINE CAPABILITY");
    process.exit(2);
  }
  const capability = words.at(-1);
  const known = new Set(engineNames.flatMap((engineName) => adapters[engineName].capabilities));
  if (words.length > 0 && !known.has(capability)) {
    console.error(`FAILED: no engine declares "${capability}": ${[...known].join(", ")}`);
    process.exit(2);
  }
  const can = (engineName) => words.length === 0 || capabilitiesOf(engineName).includes(capability);
  if (listing) for (const engineName of engineNames.filter(can)) console.log(engineName);
  else process.exit(can(words[0]) ? 0 : 1);
}
