// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's answer to a long paste, in one engine: a number of empty
// lines, then "17 5", pasted into the field at once. On the page's own
// clock: from the paste to the frame that shows the end of the run, and the
// longest time between two turns of its event loop meanwhile, which a timer
// that runs again as soon as it can sees. bench/page.sh runs it in each
// engine, with the program's texts, the targets and the counts of lines:
//
//   node paste.mjs chromium|firefox|webkit NODE_MODULES PAGE.html TEXTS_JSON ANSWER_MS LONGEST_TURN_MS LINES...

import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { runIn } from "../web/engines.mjs";
import { ids, statuses } from "../web/page/texts.mjs";
import { modes } from "../web/player.mjs";
import { readPage } from "../web/reader.mjs";

const [engineName, modules, pagePath, textsPath, answerTarget, turnTarget, ...lines] = process.argv.slice(2);
const counts = lines.map(Number);
const address = pathToFileURL(pagePath).href;
// The screen's rows that are not empty, as the program answers the paste:
// the prompt, the empty lines echoed after it, then the line and the answer.
const texts = JSON.parse(readFileSync(textsPath, "utf8"));
const answer = [texts.prompt.trimEnd(), "17 5", texts.share_line_17_5.trimEnd(), texts.remainder_line_17_5.trimEnd()];

// In the page, before its own script.
const clock = `
window.gettoniBench = { longest: 0 };
addEventListener("paste", () => {
  const bench = window.gettoniBench;
  bench.pasted = performance.now();
  let last = bench.pasted;
  const turn = () => {
    const now = performance.now();
    bench.longest = Math.max(bench.longest, now - last);
    last = now;
    if (bench.ended === undefined) setTimeout(turn);
  };
  setTimeout(turn);
}, true);
document.addEventListener("DOMContentLoaded", () => {
  const status = document.getElementById(${JSON.stringify(ids.status)});
  new MutationObserver(() => {
    if (${JSON.stringify([statuses.normally, statuses.withError(1)])}.includes(status.textContent)) {
      requestAnimationFrame(() => setTimeout(() => { window.gettoniBench.ended ??= performance.now(); }));
    }
  }).observe(status, { childList: true, characterData: true, subtree: true });
});`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Prints a line for each count of lines, in the engine's first mode;
// resolves to the number of runs that did not answer as the program does.
async function benchPaste(engine, runs = 3) {
  const [mode] = await modes(engine.open, address);
  let wrong = 0;
  for (const count of counts) {
    const answered = [];
    const longest = [];
    for (let run = 0; run < runs; ++run) {
      const page = await engine.open({ address, script: clock });
      while ((await page.evaluate(readPage, ids)).rows.length === 0) await sleep(50);
      await page.paste(`${"\n".repeat(count)}17 5\n`);
      let bench = await page.evaluate(() => window.gettoniBench);
      while (bench.ended === undefined) {
        await sleep(100);
        bench = await page.evaluate(() => window.gettoniBench);
      }
      const { rows } = await page.evaluate(readPage, ids);
      if (JSON.stringify(rows) !== JSON.stringify(answer)) {
        wrong += 1;
        console.log(`FAILED: ${engine.name}, ${mode}, ${count} lines then 17 5: expected ${JSON.stringify(answer)}, ` +
          `shown ${JSON.stringify(rows).slice(0, 300)}`);
      }
      answered.push(bench.ended - bench.pasted);
      longest.push(bench.longest);
      await page.close();
    }
    const [time, task] = [median(answered), median(longest)];
    console.log(`${engine.name}, ${mode}, ${count} lines then 17 5: answered in ${time.toFixed(0)} ms ` +
      `(target ${answerTarget}), longest task ${task.toFixed(0)} ms (target ${turnTarget}), medians of ${runs}`);
  }
  return wrong;
}

await runIn(engineName, modules, {}, benchPaste);
