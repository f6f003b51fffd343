// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page from a file, in one engine: its policy (policy-faults.mjs),
// what it shows before the module runs and its description, read from the
// file, and the README's word to hosts; the cases of
// page-cases.mjs in every mode of the engine, with their screenshots left
// in SCREENSHOT_DIR, and those that a host's server plays served from the
// loopback; then the accessibility check on a page of its own.
// check-page.sh runs it on the page inside the zip:
//
//   node page-check.mjs chromium|firefox|webkit NODE_MODULES PAGE.html TEXTS_JSON SCREENSHOT_DIR

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { hostPolicies, servePage } from "./browsers.mjs";
import { runIn } from "./engines.mjs";
import { readTexts } from "./page-cases.mjs";
import { checkAccessibility } from "./accessibility.mjs";
import { modes, playCases } from "./player.mjs";
import { ids } from "./page/texts.mjs";
import { policyFaults } from "./policy-faults.mjs";

const [engineName, modules, pagePath, textsPath, screenshots] = process.argv.slice(2);
const address = pathToFileURL(pagePath).href;
const texts = readTexts(textsPath);

await runIn(engineName, modules, {}, async (engine) => {
  const html = readFileSync(pagePath, "utf8");
  // What the page shows before the module runs is what the program
  // writes first.
  const recorded = html.match(new RegExp(`<div id="${ids.screen}"[^>]*>(.*?)</div>`, "s"))?.[1].replace(/<[^>]*>/g, "");
  // The README gives hosts the header policy that a case plays.
  const readme = readFileSync(new URL("../README.md", import.meta.url), "utf8").replace(/\s+/g, " ");
  const fileFaults = [...policyFaults(html),
    ...(recorded === texts.prompt ? [] : [`the screen holds ${JSON.stringify(recorded)} before the module runs`]),
    ...(/<meta name="description" content="[^"]{50,}">/.test(html) ? [] : ["the page has no description"]),
    ...(readme.includes(`\`${hostPolicies.permette}\``) ? [] : ["the README does not give hosts the policy played"])];
  console.log(`${fileFaults.length === 0 ? "ok" : "FAILED"}: ${engineName}, the page's policy and first text`);
  for (const line of fileFaults) console.log(`  ${line}`);
  let failures = fileFaults.length === 0 ? 0 : 1;
  const engineModes = await modes(engine.open, address);
  const served = await servePage(pagePath);
  try {
    failures += await playCases(engine, engineModes, texts, { address, served,
      screenshotPath: (mode, shot) => join(screenshots, `screenshot-${engineName}-${mode}-${shot}.png`) });
  } finally {
    await served.stop();
  }
  const page = await engine.open({ address });
  failures += await checkAccessibility(engineName, page, modules);
  await page.close();
  return failures;
});
