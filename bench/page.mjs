// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's start-up in Chromium, against a blank page that shows the
// prompt as text: the time from navigation to the painted prompt, on each
// page's own clock (its "prompt" mark), at the CPU's own speed and slowed
// 4 times, in one run that interleaves the two pages; the same for the
// site folder's page and the blank page served over HTTP by a plain static
// server, at a first visit and at the next, when the site's page comes
// from its service worker's cache and the blank page from the browser's
// HTTP cache; and the page's weight, raw and gzipped, against their
// targets. bench/page.sh builds the page and runs this:
//
//   node page.mjs NODE_MODULES PAGE.html SITE_DIR TEXTS_JSON LOADS TIME_RATIO_TARGET RAW_BYTES_TARGET

import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { launchChromium, readTexts, serve } from "../web/harness.mjs";

const [modules, pagePath, sitePath, textsPath, loads, ratioTarget, rawTarget] = process.argv.slice(2);
const targets = { ratio: Number(ratioTarget), raw: Number(rawTarget) };

// The blank page marks its prompt as gettoni.html does: once the frame
// that shows it has been painted.
const scratch = mkdtempSync(join(tmpdir(), "gettoni-bench-"));
const blankPath = join(scratch, "blank.html");
writeFileSync(blankPath, `<!doctype html><html lang="it"><meta charset="utf-8"><title>gettoni</title>
<pre>${readTexts(textsPath).prompt}</pre>
<script>requestAnimationFrame(() => setTimeout(() => performance.mark("prompt")));</script>`);
const pages = { page: pathToFileURL(pagePath).href, blank: pathToFileURL(blankPath).href };
cpSync(sitePath, join(scratch, "sito"), { recursive: true });
const server = await serve(scratch);
const served = { page: `http://127.0.0.1:${server.port}/sito/`, blank: `http://127.0.0.1:${server.port}/blank.html` };

const browser = await launchChromium(modules);
const version = `Chromium ${browser.version()}`;

// The prompt's time at each visit, in one new context, each visit in a
// new tab once the one before has been closed, as a pupil comes back to a
// page: a second load in the same tab would find its process warm. A page
// that a service worker keeps is visited again once the worker is in
// control.
async function promptTimes(url, slowdown, visits = 1, keptByWorker = false) {
  const context = await browser.newContext();
  const times = [];
  for (let visit = 0; visit < visits; ++visit) {
    const page = await context.newPage();
    const protocol = await context.newCDPSession(page);
    await protocol.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    await page.goto(url);
    times.push(await page.evaluate(() => new Promise((resolve) => {
      const seen = () => performance.getEntriesByName("prompt")[0]?.startTime;
      const wait = () => (seen() === undefined ? setTimeout(wait, 10) : resolve(seen()));
      wait();
    })));
    if (keptByWorker) {
      const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
      if (visit > 0 && !controlled) throw new Error(`${url} was visited again before its service worker was in control`);
      await page.evaluate(() => navigator.serviceWorker.ready);
    }
    await page.close();
  }
  await context.close();
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const times = {};
try {
  for (let load = 0; load < Number(loads); ++load) {
    for (const slowdown of [1, 4]) {
      // The order within a pair swaps from load to load.
      const order = load % 2 ? ["blank", "page"] : ["page", "blank"];
      for (const name of order) {
        (times[`${name},${slowdown}`] ??= []).push(...(await promptTimes(pages[name], slowdown)));
        const [first, next] = await promptTimes(served[name], slowdown, 2, name === "page");
        (times[`${name},${slowdown},first`] ??= []).push(first);
        (times[`${name},${slowdown},next`] ??= []).push(next);
      }
    }
  }
} finally {
  await browser.close();
  await server.stop();
  rmSync(scratch, { recursive: true, force: true });
}

console.log(`${version}, medians of ${loads} interleaved loads`);
console.log("measure                                   gettoni.html    blank page   ratio  target");
for (const slowdown of [1, 4]) {
  const page = median(times[`page,${slowdown}`]);
  const blank = median(times[`blank,${slowdown}`]);
  const ratio = page / blank;
  console.log(`time to the painted prompt, CPU ${slowdown}x (ms)`.padEnd(42) +
    `${page.toFixed(1).padStart(12)}  ${blank.toFixed(1).padStart(12)}  ${ratio.toFixed(2).padStart(6)}` +
    `  ${targets.ratio}x ${ratio <= targets.ratio ? "ok" : "over"}`);
}
console.log("served over HTTP                           site's page    blank page   ratio");
for (const slowdown of [1, 4]) {
  for (const [visit, what] of [["first", "first visit"], ["next", "next visit, cached"]]) {
    const page = median(times[`page,${slowdown},${visit}`]);
    const blank = median(times[`blank,${slowdown},${visit}`]);
    console.log(`${what}, CPU ${slowdown}x (ms)`.padEnd(42) +
      `${page.toFixed(1).padStart(12)}  ${blank.toFixed(1).padStart(12)}  ${(page / blank).toFixed(2).padStart(6)}`);
  }
}
const html = readFileSync(pagePath);
console.log(`weight, raw (bytes)`.padEnd(42) + `${String(html.length).padStart(12)}` + " ".repeat(22) +
  `  ${targets.raw} ${html.length <= targets.raw ? "ok" : "over"}`);
console.log(`weight, gzipped (bytes)`.padEnd(42) + `${String(gzipSync(html, { level: 9 }).length).padStart(12)}`);
