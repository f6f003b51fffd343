// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's accessibility check, in an engine that one of chromium.mjs,
// firefox.mjs and webkit.mjs opens, run by page-check.mjs.

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { names } from "./page/texts.mjs";
import { ended, readUntil } from "./reader.mjs";

// axe-core's rules for WCAG 2.0 and 2.1 at levels A and AA, and its best
// practices, on a page: before anything is typed, and once a run has ended,
// in a dark scheme too where the engine can show one, when Tab must also
// lead from the end to "Esegui di nuovo", then to the program's source.
// `inject(source)` runs axe's source, from NODE_MODULES, in the page.
export async function checkAccessibility(engine, page, modules) {
  const axeSource = readFileSync(join(modules, "axe-core", "axe.min.js"), "utf8");
  const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"];
  let failures = 0;
  const moments = ["before a run", "after a run", ...(page.emulateMedia ? ["after a run, in a dark scheme"] : [])];
  for (const moment of moments) {
    if (moment.endsWith("dark scheme")) {
      await page.emulateMedia({ colorScheme: "dark" });
    } else if (moment === "after a run") {
      await page.type("17 5");
      await page.press("Enter");
      await readUntil(page, ended);
    } else {
      await readUntil(page, (shown) => shown.rows.length > 0);
    }
    await page.inject(axeSource);
    const result = await page.evaluate((values) => window.axe.run(document, { runOnly: { type: "tag", values } }), tags);
    console.log(`axe-core ${result.testEngine.version}, ${engine}, ${moment}: ${result.passes.length} rules passed, ` +
      `${result.incomplete.length} to check by hand, ${result.inapplicable.length} not applicable, ` +
      `${result.violations.length} violated`);
    for (const rule of result.incomplete) console.log(`  to check by hand: ${rule.id}`);
    for (const rule of result.violations) {
      failures += 1;
      console.log(`FAILED: ${rule.id} (${rule.impact}): ${rule.help}`);
      for (const node of rule.nodes) console.log(`  ${node.target.join(" ")}: ${node.failureSummary}`);
    }
  }
  for (const next of [names.againButton, names.source]) {
    await page.press("Tab");
    const reached = await page.evaluate(() => document.activeElement.textContent.trim());
    if (!reached.startsWith(next)) {
      failures += 1;
      console.log(`FAILED: ${engine}: Tab at the end reaches "${reached.slice(0, 60)}", not "${next}"`);
    }
  }
  return failures;
}

