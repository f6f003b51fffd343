// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's start-up in Chromium, against a blank page that shows the
// prompt as text: the time from navigation to the painted prompt, on each
// page's own clock (its "prompt" mark), at the CPU's own speed and slowed
// 4 times, in one run that interleaves the two pages; the same for the
// site folder's page and the blank page served over HTTP by a plain static
// server, at a first visit and at the next, when the site's page comes
// from its service worker's cache and the blank page from the browser's
// HTTP cache; the same in Firefox and WebKit, at their own speed; and the
// page's weight, raw and gzipped, against their targets. No script of the
// benchmark's runs in a page before its mark: the mark is read once the
// page has loaded and its network has been quiet for half a second, which
// the drivers see from outside, and a visit whose mark was not there yet
// by then is counted, and left out. The mark is a timer queued behind the
// rest of the parse, so in Chromium the prompt's time is its first
// contentful paint, the first frame painted with the prompt in it, held to
// the target, with the mark beside it; one more visit of each page, traced,
// keeps that frame as Chromium captured it, in FRAMES_DIR, to show that it
// holds the prompt. bench/page.sh builds the page and runs this,
// with WebKit on a display:
//
//   node page.mjs NODE_MODULES PAGE.html SITE_DIR TEXTS_JSON LOADS TIME_RATIO_TARGET RAW_BYTES_TARGET
//     GZIPPED_BYTES_TARGET FRAMES_DIR

import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { serve } from "../web/browsers.mjs";
import { launch } from "../web/engines.mjs";

const [modules, pagePath, sitePath, textsPath, loads, ratioTarget, rawTarget, gzippedTarget, framesDir] =
  process.argv.slice(2);
const targets = { ratio: Number(ratioTarget), raw: Number(rawTarget), gzipped: Number(gzippedTarget) };

// The blank page marks its prompt as gettoni.html does: once the frame
// that shows it has been painted.
const scratch = mkdtempSync(join(tmpdir(), "gettoni-bench-"));
const blankPath = join(scratch, "blank.html");
writeFileSync(blankPath, `<!doctype html><html lang="it"><meta charset="utf-8"><title>gettoni</title>
<pre>${JSON.parse(readFileSync(textsPath, "utf8")).prompt}</pre>
<script>requestAnimationFrame(() => setTimeout(() => performance.mark("prompt")));</script>`);
const pages = { page: pathToFileURL(pagePath).href, blank: pathToFileURL(blankPath).href };
// The site is served under its own folder's name, as a school serves it.
const siteFolder = basename(sitePath);
cpSync(sitePath, join(scratch, siteFolder), { recursive: true });
const server = await serve(scratch);
const served = { page: `http://127.0.0.1:${server.port}/${siteFolder}/`, blank: `http://127.0.0.1:${server.port}/blank.html` };

// The mark, in a page that has loaded; undefined where it is not there.
const readMark = () => performance.getEntriesByName("prompt")[0]?.startTime;
const readPaint = () => performance.getEntriesByName("first-contentful-paint")[0]?.startTime;
let readEarly = 0;
// The mark, read once without waiting, and counted where it was not there
// yet; then waited for, to go on.
async function markOf(evaluate) {
  const first = await evaluate(readMark);
  if (first !== undefined) return first;
  readEarly += 1;
  while ((await evaluate(readMark)) === undefined);
  return null;
}

const browser = await launch("chromium", modules);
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
    await page.goto(url, { waitUntil: "networkidle" });
    const mark = await markOf((fn) => page.evaluate(fn));
    times.push({ mark, paint: mark === null ? null : await page.evaluate(readPaint) });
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

// One more visit of `url` at `slowdown`, traced with the frames that
// Chromium paints: the one nearest its first contentful paint, as a JPEG
// at `path`, and how far from it that frame was taken (ms).
async function keepFirstPaintFrame(url, slowdown, path) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const protocol = await context.newCDPSession(page);
    await protocol.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    await browser.startTracing(page, { screenshots: true,
      categories: ["devtools.timeline", "loading", "disabled-by-default-devtools.screenshot"] });
    await page.goto(url, { waitUntil: "networkidle" });
    const events = JSON.parse(await browser.stopTracing()).traceEvents;
    const paint = events.find((event) => event.name === "firstContentfulPaint");
    const frames = events.filter((event) => event.name === "Screenshot");
    if (!paint || frames.length === 0) throw new Error(`the trace of ${url} holds no first paint or no frame`);
    const distance = (frame) => Math.abs(frame.ts - paint.ts);
    const nearest = frames.reduce((best, frame) => (distance(frame) < distance(best) ? frame : best));
    writeFileSync(path, Buffer.from(nearest.args.snapshot, "base64"));
    return distance(nearest) / 1000;
  } finally {
    await context.close();
  }
}

// Of the visits whose mark was read after it.
const median = (values) => {
  const read = values.filter((value) => value !== null);
  return [...read].sort((a, b) => a - b)[Math.floor(read.length / 2)];
};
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
  for (const name of ["page", "blank"]) {
    const path = join(framesDir, `first-paint-${name}.jpg`);
    const gap = await keepFirstPaintFrame(pages[name], 4, path);
    console.log(`${name}, CPU 4x: the frame of its first contentful paint, taken ${gap.toFixed(1)} ms from it: ${path}`);
  }
} finally {
  await browser.close();
}

// Firefox and WebKit at their own speed, each with `visit(url)`, which
// resolves to the page's mark, and `ready()`, which waits for the service
// worker of the page last visited to be in control. Each served pair is on
// a server, and so an origin, of its own, where nothing is kept yet.
const visitors = {
  Firefox: async () => {
    const firefox = await launch("firefox", modules);
    let page = null;
    return {
      version: await firefox.version(),
      visit: async (url) => {
        await page?.close();
        page = await firefox.newPage();
        await page.goto(url, { waitUntil: "networkidle0" });
        return markOf((fn) => page.evaluate(fn));
      },
      ready: () => page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined)),
      close: () => firefox.close(),
    };
  },
  WebKit: async () => {
    const { driver, quit } = await launch("webkit", modules);
    return {
      version: (await driver.getCapabilities()).get("browserVersion"),
      // WebDriver is back once the page has loaded.
      visit: async (url) => {
        await driver.get("about:blank");
        await driver.get(url);
        return markOf((fn) => driver.executeScript(fn));
      },
      ready: () => driver.executeAsyncScript((done) => navigator.serviceWorker.ready.then(() => done())),
      close: quit,
    };
  },
};
const others = {};
try {
  for (const [name, start] of Object.entries(visitors)) {
    const visitor = await start();
    const times = { version: visitor.version };
    try {
      for (let load = 0; load < Number(loads); ++load) {
        const order = load % 2 ? ["blank", "page"] : ["page", "blank"];
        for (const which of order) {
          (times[which] ??= []).push(await visitor.visit(pages[which]));
          const own = await serve(scratch);
          const address = `http://127.0.0.1:${own.port}/${which === "page" ? `${siteFolder}/` : "blank.html"}`;
          (times[`${which},first`] ??= []).push(await visitor.visit(address));
          if (which === "page") await visitor.ready();
          (times[`${which},next`] ??= []).push(await visitor.visit(address));
          await own.stop();
        }
      }
    } finally {
      await visitor.close();
    }
    others[name] = times;
  }
} finally {
  await server.stop();
  rmSync(scratch, { recursive: true, force: true });
}

const row = (what, page, blank, withTarget = true) => {
  const ratio = page / blank;
  console.log(`${what} (ms)`.padEnd(42) +
    `${page.toFixed(1).padStart(12)}  ${blank.toFixed(1).padStart(12)}  ${ratio.toFixed(2).padStart(6)}` +
    (withTarget ? `  ${targets.ratio}x ${ratio <= targets.ratio ? "ok" : "over"}` : ""));
};
console.log(`${version}, medians of ${loads} interleaved loads`);
console.log("measure                                   gettoni.html    blank page   ratio  target");
// Chromium's rows: the prompt's time is its first contentful paint, held
// to the target; the mark, late by the parse after it, stands beside it.
const chromiumRow = (what, key) => {
  for (const [by, which] of [["first paint", "paint"], ["mark", "mark"]]) {
    const of = (name) => median(times[`${name},${key}`].map((time) => time?.[which] ?? null));
    row(`${what}, ${by}`, of("page"), of("blank"), which === "paint");
  }
};
for (const slowdown of [1, 4]) chromiumRow(`painted prompt, CPU ${slowdown}x`, slowdown);
console.log("served over HTTP                           site's page    blank page   ratio  target");
for (const slowdown of [1, 4]) {
  for (const [visit, what] of [["first", "first visit"], ["next", "next, cached"]]) {
    chromiumRow(`${what}, CPU ${slowdown}x`, `${slowdown},${visit}`);
  }
}
for (const [name, other] of Object.entries(others)) {
  console.log(`${name} ${other.version}, at its own speed                 page    blank page   ratio`);
  row("from a file", median(other.page), median(other.blank), false);
  row("served, first visit", median(other["page,first"]), median(other["blank,first"]), false);
  row("served, next visit, cached", median(other["page,next"]), median(other["blank,next"]), false);
}
console.log(`visits whose mark was not there once they had loaded, left out: ${readEarly}`);
const html = readFileSync(pagePath);
console.log(`weight, raw (bytes)`.padEnd(42) + `${String(html.length).padStart(12)}` + " ".repeat(22) +
  `  ${targets.raw} ${html.length <= targets.raw ? "ok" : "over"}`);
const gzipped = gzipSync(html, { level: 9 }).length;
console.log(`weight, gzipped (bytes)`.padEnd(42) + `${String(gzipped).padStart(12)}` + " ".repeat(22) +
  `  ${targets.gzipped} ${gzipped <= targets.gzipped ? "ok" : "over"}`);
