// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The kit that the engines' adapters and the page's checks share: a
// program on PATH, a static server of a folder, what every engine's pages
// report alike, a paste through the clipboard, the page checks' window and
// time limit, and the skip rule.

import { execFileSync, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { ids } from "./page/texts.mjs";

// The window that a page is checked in, unless a case gives its own, the
// longest that one check may run, and the longest that a check waits for
// one thing, a page's load or what a page must show: far more than it
// takes on a machine with two busy cores.
export const viewport = { width: 1000, height: 800 };
export const timeLimitSeconds = 900;
export const patienceSeconds = 60;

// A program on PATH, or "".
export function onPath(name) {
  try {
    return execFileSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
}

// `python3 -m http.server` on the loopback, serving `directory`, on `port` or
// on a free one; resolves once it listens, to its port and a stop() that
// resolves once it has ended. It ends with the process too, on any path.
export function serve(directory, port = 0) {
  const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", directory, String(port)],
    { stdio: ["ignore", "pipe", "ignore"] });
  const stopWithDriver = () => server.kill();
  process.on("exit", stopWithDriver);
  const ended = new Promise((resolve) => server.on("exit", resolve)).finally(() => process.off("exit", stopWithDriver));
  return new Promise((resolve, reject) => {
    let said = "";
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const listening = said.match(/ port (\d+) /);
      if (listening) resolve({ port: Number(listening[1]), stop: () => (server.kill(), ended) });
    });
    ended.then((code) => reject(new Error(`the server ended with ${code} before it listened: ${said}`)));
  });
}

// The page as a host would serve it, from `path`, on a free port of the
// loopback: at /gettoni.html as it is; with a header policy, at
// /rifiuta/gettoni.html one that refuses inline scripts and styles, as
// some hosts send, and at /permette/gettoni.html the one that the README
// gives hosts; and at /lento/gettoni.html in three parts, as a slow
// network brings the page: up to the field, before its script, then up
// to the module, then the rest, each sent at a release(), to every request
// that waits for it: a browser may send a request again on a connection of
// its own, and the one it keeps is not always the last. Resolves to
// { address(name), release(), stop() }.
export const hostPolicies = {
  rifiuta: "default-src 'self'; script-src 'self'; style-src 'self'",
  permette: "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'",
};
export async function servePage(path) {
  const page = readFileSync(path);
  const cuts = ["</form>", '<script id="programma"'].map((text) => page.indexOf(text));
  // Releases are counted, so two given back to back, before a request has
  // reached its next part, still let it send both.
  let releases = 0;
  const waiting = new Set();
  const release = () => {
    releases += 1;
    for (const resume of waiting) resume();
  };
  const released = (count) => new Promise((resolve) => {
    const resume = () => {
      if (releases < count) return;
      waiting.delete(resume);
      resolve();
    };
    waiting.add(resume);
    resume();
  });
  const server = createHttpServer(async (request, response) => {
    const name = new URL(request.url, "http://localhost").pathname;
    const folder = name.match(/^\/(?:(\w+)\/)?gettoni\.html$/);
    if (!folder || ![undefined, "lento", ...Object.keys(hostPolicies)].includes(folder[1])) {
      response.writeHead(404).end();
      return;
    }
    const headers = { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" };
    if (Object.hasOwn(hostPolicies, folder[1] ?? "")) headers["content-security-policy"] = hostPolicies[folder[1]];
    response.writeHead(200, headers);
    if (!name.startsWith("/lento/")) {
      response.end(page);
      return;
    }
    const base = releases;
    let sent = 0;
    for (const [part, cut] of cuts.entries()) {
      response.write(page.subarray(sent, cut));
      sent = cut;
      await released(base + part + 1);
    }
    response.end(page.subarray(sent));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    address: (name) => `http://127.0.0.1:${port}${name}`,
    release,
    stop: () => new Promise((resolve) => {
      releases = Infinity;
      release();
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// In the page, before its own script, in every engine: what its policy
// refused, as a console message, which every engine's page reports.
export const reportRefusals = `addEventListener("securitypolicyviolation", (event) =>
  console.error("refused by the policy: " + event.effectiveDirective + " " + event.blockedURI));`;

// Whether a request leaves the page: a data: URL is part of it, and so is
// a folder's address without its last "/", which a host sends on to it.
export const leavesThePage = (requested, page) =>
  !requested.startsWith(page) && requested !== page.replace(/\/$/, "") && !requested.startsWith("data:");

// What playwright's and puppeteer's pages report alike: every console
// message, page error and request that leaves the page, read by the
// function returned. Chromium fetches the manifest's icon once a page has
// loaded, and warns of a download that a navigation aborted; a check
// navigates sooner than a pupil, so that warning, where a request for the
// icon was aborted, is the check's own doing. A broken icon still counts.
const iconWarning = /^console warning: Error while trying to use the following icon from the Manifest: (\S+) /;
export function watch(page, url) {
  const problems = [];
  const aborted = [];
  page.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("request", (request) => {
    if (leavesThePage(request.url(), url)) problems.push(`request: ${request.url()}`);
  });
  page.on("requestfailed", (request) => {
    if (/\bERR_ABORTED\b/.test(request.failure()?.errorText ?? "")) aborted.push(request.url());
  });
  return () => {
    const unexplained = [...aborted];
    return problems.filter((problem) => {
      const cut = unexplained.indexOf(problem.match(iconWarning)?.[1]);
      if (cut >= 0) unexplained.splice(cut, 1);
      return cut < 0;
    });
  };
}

// Run in the page: the points, in whole pixels of the viewport, of the
// first and the last character of the text of the element with `id`.
export const textEnds = (id) => {
  const range = document.createRange();
  range.selectNodeContents(document.getElementById(id));
  const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
  const [first, last] = [rects[0], rects.at(-1)];
  return [[first.left + 1, first.top + first.height / 2], [last.right - 1, last.top + last.height / 2]]
    .map(([x, y]) => ({ x: Math.round(x), y: Math.round(y) }));
};

// The text of the element with `id` selected with the mouse of
// playwright's or puppeteer's `page`, pressed on its first character and
// let go on its last.
export async function dragAcross(page, id) {
  const [from, to] = await page.evaluate(textEnds, id);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 5 });
  await page.mouse.up();
}

// A paste where the driver cannot write the clipboard: the text is copied
// with Ctrl+C from a text area put in the page for it, then pasted into
// the field with Ctrl+V. The copy puts the text itself on the clipboard,
// as a text area's value holds no CR.
export async function pasteThroughTheClipboard(page, text) {
  await page.evaluate((copied) => {
    const area = document.createElement("textarea");
    area.id = "appunti";
    area.value = copied;
    area.addEventListener("copy", (event) => {
      event.clipboardData.setData("text/plain", copied);
      event.preventDefault();
    });
    document.body.append(area);
    area.select();
  }, text);
  await page.press("Control+C");
  await page.evaluate((field) => {
    document.getElementById("appunti").remove();
    document.getElementById(field).focus();
  }, ids.field);
  await page.press("Control+V");
}

// Skips a test whose browser or driver is missing, by the rule of skip in
// checks/library.sh: 77, which CTest reads as skipped, or, under CI=true,
// which installs them all, a failure.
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
