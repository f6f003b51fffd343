// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The player of the page's cases (page-cases.mjs), in an engine that
// engines.mjs opens: the steps, the modes an engine has, and the cases
// played in each, each read by reader.mjs.

import { viewport } from "./browsers.mjs";
import { before, cases, promptRow } from "./page-cases.mjs";
import { endedPlaceholder, ids, statuses } from "./page/texts.mjs";
import { hasJspi } from "./page/wasi.mjs";
import { differences, ended, fieldShown, readPage, readUntil, whenLoading } from "./reader.mjs";

// The modes the engine has: JSPI and the fallback, or the fallback alone,
// as the page itself decides.
export async function modes(open, address) {
  const probe = await open({ address });
  const jspi = await probe.evaluate(hasJspi);
  await probe.close();
  return jspi ? ["JSPI", "fallback"] : ["fallback"];
}

// In the page, before its own script, for the fallback: what the browsers
// that lack JSPI and Uint8Array.fromBase64 lack, taken away, so that the
// page takes the paths they take (Safari before 18.2, Firefox before 133).
const asInTheFallback = "delete WebAssembly.Suspending; delete WebAssembly.promising; delete Uint8Array.fromBase64;";

// A step is text typed key by key, a key ("Enter", "Control+D",
// "Shift+Home"...), or one of: { insert } text with no key events,
// { compose } text through an input method, { paste } text from the
// clipboard, { click } a control by its id, { tap } an element by its id
// touched, { drag } the text of an element by its id selected with the
// mouse, from its first character to its last, { blur } the focus taken
// from the page's controls, { selectOutput } what the program wrote selected,
// { resize: [width, height] } the page's viewport resized, { expect } what
// the page must then show (as reader.mjs reads it), { until: "ended" } a
// wait for the run's end, { release: "module" } the module let go on
// compiling, where `before` held it, { release: "page" } the rest of the
// page sent, where the server held it.
const keys = new Set(["Enter", "Space", "Backspace", "Home", "End", "ArrowLeft", "ArrowRight", "Tab",
  "Control+D", "Control+C", "Shift+Home", "Shift+ArrowRight", "Control+Shift+C", "Control+Alt+C", "Control+Alt+D", "Meta+C", "Meta+V"]);

export async function play(page, step) {
  if (typeof step === "string") return keys.has(step) ? page.press(step) : page.type(step);
  if ("insert" in step) return page.insertText(step.insert);
  if ("compose" in step) return page.compose(step.compose);
  if ("paste" in step) return page.paste(step.paste);
  if ("click" in step) return page.click(step.click);
  if ("tap" in step) return page.tap(step.tap);
  if ("drag" in step) return page.drag(step.drag);
  if ("blur" in step) return page.evaluate(() => document.activeElement.blur());
  if ("selectOutput" in step) return page.evaluate((screen) => getSelection().selectAllChildren(document.getElementById(screen)), ids.screen);
  if ("resize" in step) return page.resize(...step.resize);
  if ("until" in step) return readUntil(page, ended);
  if (step.release === "page") return page.releasePage();
  if ("release" in step) return page.evaluate(() => window.gettoniRelease());
  const shown = await readUntil(page, (reading) => differences(reading, step.expect).length === 0);
  const wrong = differences(shown, step.expect);
  return wrong.length === 0 ? null : `midway, ${wrong.join("; ")}`;
}

// Plays every case in every mode in `engine`, as runIn in engines.mjs
// gives it, with the page handles that engines.mjs describes, on the page
// at `address`, or, for a case that names a folder of `served` (servePage
// in browsers.mjs), there. A case that needs what the engine does not
// declare is named "not in this engine". Prints a line a case and a
// summary, and resolves to the number of failures.
export async function playCases(engine, modes, texts, { address, served, screenshotPath }) {
  // GETTONI_PAGE_CASES, a regular expression, plays only the cases whose
  // names it matches.
  const chosen = cases(texts).filter((c) => new RegExp(process.env.GETTONI_PAGE_CASES ?? "").test(c.name));
  const prompt = promptRow(texts);
  let failures = 0;
  let passed = 0;
  let absent = 0;
  for (const mode of modes) {
    for (const c of chosen) {
      const label = `${engine.name}, ${mode}, ${c.name}`;
      const loads = c.served ? "served" : "file";
      // The fallback of an engine that has JSPI is played by a script run
      // before the page's own, as are a case's `before`.
      const script = [mode === "fallback" ? asInTheFallback : "", c.before ? before[c.before] : ""].join("\n");
      const needsScript = (mode === "fallback" && modes.includes("JSPI")) || c.before !== undefined;
      if ((c.whileLoading && !engine.can(`plays-while-loading-${loads}`)) ||
        (needsScript && !engine.can(`scripts-before-${loads}`)) || (c.needs && !engine.can(c.needs)) ||
        !(c.emulates ?? []).every((feature) => engine.can(`emulates-${feature}`))) {
        console.log(`not in this engine: ${label}`);
        absent += 1;
        continue;
      }
      const caseAddress = c.served ? served.address(`/${c.served}/gettoni.html`) : address;
      const [width, height] = [c.width ?? viewport.width, c.height ?? viewport.height];
      const wrong = [];
      // A page that cannot be opened fails its case, with what went wrong
      // while it loaded, and the cases after it are still played.
      const page = await engine.open({
        address: caseAddress, width, height, slowdown: c.slowdown, touch: c.emulates?.includes("touch"),
        scripts: !c.emulates?.includes("scripts-off"),
        script,
        whileLoading: c.whileLoading && (async (loading) => {
          await whenLoading(loading, fieldShown).catch((error) => wrong.push(`while loading, ${error.message}`));
          // After a step that failed, only the page's release, so that it loads.
          const driven = { ...loading, releasePage: served?.release };
          for (const step of c.whileLoading) {
            if (wrong.length > 0 && step.release !== "page") continue;
            const problem = await play(driven, step);
            if (typeof problem === "string") wrong.push(`while loading, ${problem}`);
          }
        }),
      }).catch((error) => {
        wrong.push(`the page could not be opened: ${error.message.trim().split("\n")[0] || error.name}`);
        return null;
      });
      if (page === null) {
        console.log(`FAILED: ${label}`);
        for (const line of wrong) console.log(`  ${line}`);
        failures += 1;
        continue;
      }
      if (c.media) await page.emulateMedia(c.media);
      if (c.start !== null) {
        const expectedStart = { rows: [prompt], status: statuses.running, open: true, placeholder: "", fieldPlaced: true,
          buttons: `${ids.endButton} ${ids.stopButton}`, focus: ids.field, ...c.start };
        const start = await readUntil(page, (shown) => differences(shown, expectedStart).length === 0);
        wrong.push(...differences(start, expectedStart).map((line) => `at the start, ${line}`));
      }
      if (c.keyboard) await page.resize(width, height - c.keyboard);
      // A step that cannot be played, as a click on a hidden button, fails
      // the case and ends its steps.
      for (const step of c.steps) {
        const problem = await play(page, step).catch((error) =>
          `${JSON.stringify(step)} could not be played: ${error.message.trim().split("\n")[0] || error.name}`);
        if (typeof problem === "string") {
          wrong.push(problem);
          break;
        }
      }
      // The on-screen keyboard goes once the field has let go of the focus.
      if (c.keyboard && (await readUntil(page, ended)).focus !== ids.field) await page.resize(width, height);
      const expected = {
        rows: c.screen, status: c.status, red: (c.red ?? "").trim(), backwards: false, cr: false, inView: true,
        fieldBelowOutput: true, field: "", placeholder: endedPlaceholder, placeholderFits: true, fieldShowsAll: true,
        codeAtTextSize: true, noScripts: false, open: false, working: c.buttons ?? ids.againButton,
        buttons: c.buttons ?? ids.againButton, focus: c.focus ?? ids.field, shortcuts: c.shortcuts ?? null,
        ...(c.blankRows === undefined ? {} : { blankRows: c.blankRows }),
        waiting: mode, width, fits: true, ...c.end,
      };
      // A case that has failed already is read as it stands.
      const shown = wrong.length > 0 ? await page.evaluate(readPage, ids)
        : await readUntil(page, (reading) => differences(reading, expected).length === 0);
      wrong.push(...differences(shown, expected));
      if (shown.contrast !== null && shown.contrast < 4.5) wrong.push(`the screen's text has a contrast of ${shown.contrast}, under 4.5`);
      // Where the driver can read the clipboard.
      if (c.copies && engine.can("clipboard") && (await page.copied()) !== c.copies) wrong.push(`Ctrl+C copied "${await page.copied()}"`);
      // The whole page, or what a screen of the case's height shows.
      if (c.screenshot && screenshotPath) await page.screenshot(screenshotPath(mode, c.screenshot), c.height === undefined);

      // Once the run is over, the field takes nothing.
      await page.click(ids.field).catch(() => {});
      await page.type("9");
      wrong.push(...differences(await page.evaluate(readPage, ids), { rows: c.screen, field: "" })
        .map((line) => `after the end, ${line}`));
      // A page that cannot run has what its policy refuses told of by the
      // browser, as it should be: its scripts and styles, where a host's
      // policy refuses them, and Enter's sending of the form. Firefox asks
      // a page's server for /favicon.ico of its own accord, which the
      // page's policy refuses: the page, as a file has none, names no icon.
      const refusals = /^(console error: refused by the policy: |console error: .* violates the following Content Security Policy directive|page error: Content-Security-Policy: )/;
      const ownAccord = /favicon\.ico/;
      wrong.push(...(await page.problems()).filter((problem) => !(c.end?.noScripts && refusals.test(problem)) &&
        !(c.served && ownAccord.test(problem))));

      console.log(`${wrong.length === 0 ? "ok" : "FAILED"}: ${label}`);
      for (const line of wrong) console.log(`  ${line}`);
      if (wrong.length === 0) passed += 1;
      else failures += 1;
      await page.close();
    }
  }
  console.log(`${engine.name}: ${passed} passed, ${failures} failed, ${absent} not in this engine, of ${passed + failures + absent}`);
  return failures;
}
