// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The player of the page's cases (page-cases.mjs), in an engine that one
// of chromium.mjs, firefox.mjs and webkit.mjs opens: the one way to read
// the page (its text as rendered, the state of its controls, whether it
// fits its width), the steps, the modes an engine has, and the cases
// played in each.

import { patienceSeconds, viewport } from "./browsers.mjs";
import { before, cases, promptRow } from "./page-cases.mjs";
import { endedPlaceholder, ids, statuses } from "./page/texts.mjs";
import { hasJspi } from "./page/wasi.mjs";

// Run in the page, given its ids (page/texts.mjs), as readUntil and
// whenLoading give every function that they run there: the text of the
// screen as rendered, with what was typed
// ahead after it, with the number of blank rows between its first row and
// its last, and its red part, the lowest contrast of its text (null with
// no text), whether a line of the program's own text is drawn right to
// left and whether the screen holds a CR, whether the end of the output is
// in view; the field: whether it is in view, whether it shows all that is
// typed in it, where it stands, after the output when room is left there
// for ten characters, and for what it holds, and on a line of its own
// below otherwise, and whether it is below all the output, and the line it
// stood on in the first frame that showed it; whether the words for a page
// whose scripts cannot run are there, and were in the first frame; whether
// the page is dark; whether the terminal's edge and the field's are drawn,
// each with a contrast of 3 at least to what is behind it; whether the
// end's placeholder fits the field and code and keys have the size of the
// text around them; whether some text is selected; the controls' state,
// the buttons that work, where the focus is and was when the page had been
// read (where a case's script noted them), the shortcuts that a case's
// script saw, the waiting mode the page took, and whether the page and the
// box fit the width.
export const readPage = (ids) => {
  const form = document.getElementById(ids.form);
  const screen = document.getElementById(ids.screen);
  const field = document.getElementById(ids.field);
  const ahead = document.getElementById(ids.typedAhead);
  const texts = [];
  const everyText = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
  for (let node = everyText.nextNode(); node; node = everyText.nextNode()) texts.push(node);
  const boxes = (node, start = 0, end = node.length) => {
    const range = document.createRange();
    range.setStart(node, start);
    range.setEnd(node, end);
    return [...range.getClientRects()].filter((box) => box.width > 0);
  };
  // The first two characters side by side in each line of the program's
  // own text, which is all but what it read.
  const drawnBackwards = (node) => {
    if (node.parentElement.closest("bdi")) return false;
    let at = 0;
    for (const line of node.data.split("\n")) {
      const pair = line.search(/\S\S/);
      if (pair >= 0) {
        const [first, second] = [boxes(node, at + pair, at + pair + 1)[0], boxes(node, at + pair + 1, at + pair + 2)[0]];
        if (first && second && Math.abs(first.top - second.top) < 1 && second.left < first.left) return true;
      }
      at += line.length + 1;
    }
    return false;
  };
  const lastText = texts.findLast((node) => /\S/.test(node.data));
  const lastBoxes = lastText ? boxes(lastText) : [];
  const view = window.visualViewport ?? { offsetTop: 0, height: innerHeight };
  const formBox = form.getBoundingClientRect();
  const formStyle = getComputedStyle(form);
  const left = formBox.left + parseFloat(formStyle.borderLeftWidth) + parseFloat(formStyle.paddingLeft);
  const right = formBox.right - parseFloat(formStyle.borderRightWidth) - parseFloat(formStyle.paddingRight);
  const end = document.getElementById(ids.cursor).getBoundingClientRect();
  const place = field.getBoundingClientRect();
  const measure = document.createElement("canvas").getContext("2d");
  measure.font = getComputedStyle(field).font;
  const room = (right - end.left) / measure.measureText("0").width;
  const least = Math.max(10, field.value.length + 1, field.placeholder.length + 1);
  const near = (a, b) => Math.abs(a - b) < 2;
  const afterOutput = place.top < end.bottom && place.bottom > end.top && near(place.left, end.left) && near(place.right, right);
  const ownLine = place.top >= end.bottom - 1 && near(place.left, left) && near(place.right, right);
  const channels = (color) => color.match(/[\d.]+/g).slice(0, 3).map(Number);
  const opaque = (color) => !/^rgba\(.*, 0\)$|^transparent$/.test(color);
  const luminance = (color) => {
    const [r, g, b] = channels(color).map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  // Behind a box with no background of its own, the page's; behind that,
  // the browser's white.
  const behind = (element) => {
    for (let at = element; at; at = at.parentElement) {
      const color = getComputedStyle(at).backgroundColor;
      if (opaque(color)) return color;
    }
    return "rgb(255, 255, 255)";
  };
  const background = luminance(behind(form));
  let red = "";
  let contrast = Infinity;
  const walker = document.createTreeWalker(screen, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const color = getComputedStyle(node.parentElement).color;
    const [r, g, b] = channels(color);
    if (r - Math.max(g, b) > 60) red += node.data;
    const [light, dark] = [luminance(color), background].sort((x, y) => y - x);
    contrast = Math.min(contrast, (light + 0.05) / (dark + 0.05));
  }
  const ratio = (one, other) => {
    const [light, dark] = [luminance(one), luminance(other)].sort((x, y) => y - x);
    return Math.round(((light + 0.05) / (dark + 0.05)) * 10) / 10;
  };
  const fieldStyle = getComputedStyle(field);
  const edges = [
    opaque(formStyle.borderTopColor) && parseFloat(formStyle.borderTopWidth) >= 1 ?
      ratio(formStyle.borderTopColor, behind(document.body)) : null,
    opaque(fieldStyle.outlineColor) && parseFloat(fieldStyle.outlineWidth) >= 1 ?
      ratio(fieldStyle.outlineColor, behind(form)) : null,
  ];
  // A page that is still arriving may lack the status and the buttons.
  const shown = (id) => document.getElementById(id)?.hidden === false;
  // Without the marks of direction, which some engines leave out.
  const rows = (screen.innerText + (ahead?.innerText ?? "")).replace(/[\u202a-\u202e\u2066-\u2069]/g, "").split("\n").map((row) => row.trimEnd());
  const [first, last] = [rows.findIndex((row) => row !== ""), rows.findLastIndex((row) => row !== "")];
  return {
    rows: rows.filter((row) => row !== ""),
    blankRows: rows.slice(first, last).filter((row) => row === "").length,
    red: red.trim(),
    contrast: contrast === Infinity ? null : Math.round(contrast * 10) / 10,
    backwards: texts.some(drawnBackwards),
    cr: texts.some((node) => node.data.includes("\r")),
    inView: lastBoxes.every((box) => box.top >= view.offsetTop - 1 && box.bottom <= view.offsetTop + view.height + 1),
    fieldInView: place.top >= view.offsetTop - 1 && place.bottom <= view.offsetTop + view.height + 1,
    // Near the edge between the two, either will do.
    fieldPlaced: Math.abs(room - least) < 0.2 ? afterOutput || ownLine : room > least ? afterOutput : ownLine,
    fieldShowsAll: field.scrollWidth <= field.clientWidth + 1 && place.left >= 0 && place.right <= innerWidth,
    fieldBelowOutput: lastBoxes.every((box) => place.top >= box.bottom - 1),
    status: document.getElementById(ids.status)?.textContent ?? null,
    field: field.value,
    placeholder: field.placeholder,
    open: !field.readOnly,
    buttons: [ids.endButton, ids.stopButton, ids.againButton].filter(shown).join(" "),
    working: [ids.endButton, ids.stopButton, ids.againButton].filter((id) => shown(id) && !document.getElementById(id).disabled).join(" "),
    noScripts: document.getElementById(ids.noScripts) !== null,
    pageDark: luminance(behind(document.body)) < 0.05,
    edges: !edges.includes(null) && Math.min(...edges) >= 3,
    placeholderFits: measure.measureText(field.placeholder).width <= field.clientWidth,
    codeAtTextSize: [...document.querySelectorAll("code, kbd")]
      .every((code) => getComputedStyle(code).fontSize === getComputedStyle(code.parentElement).fontSize),
    noScriptsWhenPainted: window.gettoniNoScriptsWhenPainted,
    selected: String(getSelection()).trim() !== "",
    focus: document.activeElement.id || document.activeElement.tagName,
    focusWhenParsed: window.gettoniFocusWhenParsed,
    fieldLineWhenPainted: window.gettoniFieldLineWhenPainted,
    shortcuts: window.gettoniShortcuts ?? null,
    waiting: form.dataset.attesa,
    width: innerWidth,
    fits: document.documentElement.scrollWidth <= innerWidth && form.scrollWidth <= form.clientWidth &&
      form.getBoundingClientRect().right <= innerWidth,
  };
};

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
// the page must then show (as readPage reads it), { until: "ended" } a
// wait for the run's end, { release: "module" } the module let go on
// compiling, where `before` held it, { release: "page" } the rest of the
// page sent, where the server held it.
const keys = new Set(["Enter", "Space", "Backspace", "Home", "End", "ArrowLeft", "ArrowRight", "Tab",
  "Control+D", "Control+C", "Shift+Home", "Shift+ArrowRight", "Control+Shift+C", "Control+Alt+C", "Control+Alt+D", "Meta+C", "Meta+V"]);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves once `holds`, run in a page that is still loading, is true,
// asking every few milliseconds, so that the browser keeps the rest of a
// busy machine's time for the page; fails after the patience of a busy
// machine.
export async function whenLoading(page, holds) {
  const deadline = Date.now() + patienceSeconds * 1000;
  while (!(await page.evaluate(holds, ids).catch(() => false))) {
    if (Date.now() > deadline) throw new Error(`${holds} did not hold within ${patienceSeconds} s`);
    await sleep(5);
  }
}

// Run in a page that is still loading: whether it has shown its field, in
// a painted frame; in a frame of another page, where WebKit times no paint
// of a page that still loads, once the field is laid out.
export const fieldShown = (ids) => document.getElementById(ids.field)?.getClientRects().length > 0 &&
  (performance.getEntriesByType("paint").length > 0 || window.top !== window);

// Reads the page, with readPage or another `reading` run in it, until
// `done` holds of what it read, and returns the last reading; or sooner,
// once the run has ended, its field closed, and the page has shown the
// same for a few seconds, after which nothing changes but by a step of the
// case; or, at the latest, after the patience of a busy machine.
const settledSeconds = 5;
export async function readUntil(page, done, reading = readPage) {
  const deadline = Date.now() + patienceSeconds * 1000;
  let shown = await page.evaluate(reading, ids);
  let last = JSON.stringify(shown);
  let sameSince = Date.now();
  const settled = () => shown.open === false && Date.now() - sameSince >= settledSeconds * 1000;
  while (!done(shown) && Date.now() < deadline && !settled()) {
    await sleep(100);
    shown = await page.evaluate(reading, ids);
    const now = JSON.stringify(shown);
    if (now !== last) {
      last = now;
      sameSince = Date.now();
    }
  }
  return shown;
}

export const ended = (shown) => shown.buttons === ids.againButton;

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

// What differs between a reading and what was expected, as lines; what is
// expected to be undefined is not looked at.
export function differences(shown, expected) {
  return Object.entries(expected)
    .filter(([key, value]) => value !== undefined && JSON.stringify(shown[key]) !== JSON.stringify(value))
    .map(([key, value]) => {
      const clip = (text = "nothing") => (text.length > 300 ? `${text.slice(0, 300)}... (${text.length} characters)` : text);
      return `${key}: expected ${clip(JSON.stringify(value))}, shown ${clip(JSON.stringify(shown[key]))}`;
    });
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
