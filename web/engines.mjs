// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The three engines by name, and how a task is run in one: the engine's
// browser started, the task given { name, open, playsWhileLoading,
// emulates, scriptsBefore, keepsRedirects }, the
// browser closed however the task ends or once the time limit has passed,
// and the process ended with 0 where the task found no failure.

import { limit, timeLimitSeconds } from "./browsers.mjs";
import * as chromium from "./chromium.mjs";
import * as firefox from "./firefox.mjs";
import * as webkit from "./webkit.mjs";

const engines = { chromium, firefox, webkit };

// `options` are the engine's own, as its start() takes them; `task`
// resolves to the number of failures.
export async function runIn(name, modules, options, task) {
  const adapter = Object.hasOwn(engines, name) ? engines[name] : null;
  if (!adapter) {
    console.error(`FAILED: "${name}" is not an engine: chromium, firefox or webkit`);
    process.exit(2);
  }
  let browser = null;
  const close = async () => browser?.close();
  const timer = limit(timeLimitSeconds, close);
  let failures = 1;
  try {
    browser = await adapter.start(modules, options);
    failures = await task({ name, open: browser.open, playsWhileLoading: adapter.playsWhileLoading,
      emulates: adapter.emulates, scriptsBefore: adapter.scriptsBefore, keepsRedirects: adapter.keepsRedirects });
  } finally {
    clearTimeout(timer);
    await close();
  }
  process.exit(failures === 0 ? 0 : 1);
}
