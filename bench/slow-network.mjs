// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's answer on a slow network, in Chromium: the time from the Enter
// that sends `17 5`, typed as soon as the prompt is painted in a field open
// for typing, to the first frame after the answer is on the screen, with
// the network at 400 kbit/s each way and 400 ms of latency, as a school's
// can be. The page comes from a server of this script's own, as it is and
// gzipped, as a server that compresses HTML sends it; each visit is in a
// context of its own, with nothing cached. Both times are the page's own,
// the key's event and the frame's; what the benchmark runs in the page
// before the Enter only waits, and what it runs after only listens.
// bench/page.sh runs it:
//
//   node slow-network.mjs NODE_MODULES PAGE.html TEXTS_JSON LOADS

import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { gzipSync } from "node:zlib";
import { launch } from "../web/engines.mjs";
import { ids } from "../web/page/texts.mjs";

const [modules, pagePath, textsPath, loads] = process.argv.slice(2);
const texts = JSON.parse(readFileSync(textsPath, "utf8"));
const network = { offline: false, latency: 400, downloadThroughput: 400_000 / 8, uploadThroughput: 400_000 / 8 };

const page = readFileSync(pagePath);
const bodies = { "/": page, "/gzip/": gzipSync(page, { level: 9 }) };
const server = createServer((request, response) => {
  const body = bodies[request.url];
  if (!body) return response.writeHead(404).end();
  response.writeHead(200, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store",
    ...(request.url === "/gzip/" && { "content-encoding": "gzip" }) });
  return response.end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = (path) => `http://127.0.0.1:${server.address().port}${path}`;

const browser = await launch("chromium", modules);
async function answerTime(url) {
  const context = await browser.newContext();
  try {
    const tab = await context.newPage();
    const protocol = await context.newCDPSession(tab);
    await protocol.send("Network.enable");
    await protocol.send("Network.emulateNetworkConditions", network);
    await tab.goto(url, { waitUntil: "commit" });
    await tab.waitForFunction(([prompt, { field: fieldId, screen }]) => {
      const field = document.getElementById(fieldId);
      return document.getElementById(screen)?.textContent.includes(prompt) && field && !field.readOnly &&
        document.activeElement === field && performance.getEntriesByName("first-contentful-paint").length > 0;
    }, [texts.prompt, ids], { polling: "raf", timeout: 0 });
    await tab.evaluate(([line, screen]) => {
      let sent;
      addEventListener("keydown", (event) => { if (event.key === "Enter") sent ??= event.timeStamp; }, { capture: true });
      window.gettoniAnswer = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (!document.getElementById(screen).textContent.includes(line)) return;
          observer.disconnect();
          requestAnimationFrame((frame) => resolve(frame - sent));
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
      });
    }, [texts.share_line_17_5, ids.screen]);
    await tab.keyboard.type("17 5");
    await tab.keyboard.press("Enter");
    return await tab.evaluate(() => window.gettoniAnswer);
  } finally {
    await context.close();
  }
}

const times = { "/": [], "/gzip/": [] };
try {
  for (let load = 0; load < Number(loads); ++load) {
    for (const path of load % 2 ? ["/gzip/", "/"] : ["/", "/gzip/"]) times[path].push(await answerTime(address(path)));
  }
} finally {
  await browser.close();
  server.close();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`Chromium ${browser.version()}, 400 kbit/s and 400 ms, medians of ${loads} visits`);
for (const [path, what] of [["/", "as it is"], ["/gzip/", "gzipped"]]) {
  console.log(`Enter to the painted answer, ${what}, ${bodies[path].length} bytes (ms)`.padEnd(58) +
    median(times[path]).toFixed(0).padStart(8));
}
