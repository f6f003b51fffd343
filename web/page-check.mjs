// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page from a file, in one engine: its policy (policy-check.mjs) and
// what it shows before the module runs, read from the file; the cases of
// page-cases.mjs in every mode of the engine, with their screenshots left
// in SCREENSHOT_DIR; then the accessibility check on a page of its own.
// check-page.sh runs it on the page inside the zip:
//
//   node page-check.mjs chromium|firefox|webkit NODE_MODULES PAGE.html TEXTS_JSON SCREENSHOT_DIR

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { runIn } from "./engines.mjs";
import { readTexts } from "./page-cases.mjs";
import { checkAccessibility, modes, playCases } from "./player.mjs";
import { policyFaults } from "./policy-check.mjs";

const [engineName, modules, pagePath, textsPath, screenshots] = process.argv.slice(2);
const address = pathToFileURL(pagePath).href;
const texts = readTexts(textsPath);

await runIn(engineName, modules, {}, async (engine) => {
  const html = readFileSync(pagePath, "utf8");
  // What the page shows before the module runs is what the program
  // writes first.
  const recorded = html.match(/<div id="schermo"[^>]*>(.*?)<\/div>/s)?.[1].replace(/<[^>]*>/g, "");
  const fileFaults = [...policyFaults(html),
    ...(recorded === texts.prompt ? [] : [`the screen holds ${JSON.stringify(recorded)} before the module runs`])];
  console.log(`${fileFaults.length === 0 ? "ok" : "FAILED"}: ${engineName}, the page's policy and first text`);
  for (const line of fileFaults) console.log(`  ${line}`);
  let failures = fileFaults.length === 0 ? 0 : 1;
  const engineModes = await modes(engine.open, address);
  failures += await playCases(engine, engineModes, texts,
    { address, screenshotPath: (mode, shot) => join(screenshots, `screenshot-${engineName}-${mode}-${shot}.png`) });
  const page = await engine.open({ address });
  failures += await checkAccessibility(engineName, page, modules);
  await page.close();
  return failures;
});
