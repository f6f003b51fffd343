// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The one table of cases that the page's tests play in every browser
// engine, and the one way they read the page: its text as rendered, the
// state of its controls, and whether it fits its width. Each driver
// (test-chromium.mjs, test-firefox.mjs, test-webkit.mjs) opens the page in
// its engine and hands run() a page with a few plain methods.

import { readFileSync } from "node:fs";
import { join } from "node:path";

// The program's texts, as the suite expects them: name='value' lines.
export function readTexts(path) {
  return Object.fromEntries(
    readFileSync(path, "utf8")
      .split("\n")
      .filter((line) => line.includes("="))
      .map((line) => {
        const at = line.indexOf("=");
        return [line.slice(0, at), line.slice(at + 2, -1).replaceAll("'\\''", "'")];
      }),
  );
}

// The page's own status lines.
const running = "Il programma è in esecuzione.";
const normally = "Il programma è terminato normalmente, con stato 0.";
const withError = (code) => `Il programma è terminato con un errore, con stato ${code}.`;
const stopped = "Il programma è stato fermato con Ctrl+C.";
const internalError = "Il programma si è fermato per un errore interno.";
const cannotStart = "Il programma non è potuto partire: questo browser non riesce a caricarlo.";

// A step is text typed key by key, a key ("Enter", "Control+D",
// "Shift+Home"...), or one of: { insert } text with no key events,
// { compose } text through an input method, { paste } text from the
// clipboard, { click } a control by its id, { focus } the id that must then
// have the focus, { until: "ended" } a wait for the run's end, { release:
// "module" } the module let go on compiling, where `before` held it.
//
// A case's `before` names a script of `before` below that runs before the
// page's own; `start` is what the page must show before the first step,
// where it differs from the prompt, or null where it cannot be foretold;
// `buttons` and `focus` are the end's, where they differ from the usual.
const keys = new Set(["Enter", "Backspace", "Home", "End", "ArrowLeft", "Tab",
  "Control+D", "Control+C", "Shift+Home"]);

export function cases(texts) {
  const prompt = texts.prompt.trimEnd();
  const share = texts.share_line_17_5.trimEnd();
  const answer = [share, texts.remainder_line_17_5];
  const ok = (typed) => ({ screen: [`${prompt} ${typed}`, ...answer], status: normally });
  const refused = (typed, error) => ({ screen: [`${prompt} ${typed}`, error], status: withError(1), red: error });
  const spaces = " ".repeat(1 << 20);
  const long = "1".repeat(60);
  // Long enough that the program holds tens of kilobytes as it reads.
  const zeros = "0".repeat(30000);
  const nothingEach = [texts.share_line_0_4.trimEnd(), texts.remainder_line_0_4];
  return [
    { name: "17 5", steps: ["17 5", "Enter"], ...ok("17 5") },
    { name: "zero boys", steps: ["17 0", "Enter"], ...refused("17 0", texts.zero_boys), screenshot: "1000" },
    { name: "letters", steps: ["ciao", "Enter"], ...refused("ciao", texts.not_two_integers) },
    { name: "two lines", steps: ["17", "Enter", "5", "Enter"], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    { name: "Enter on an empty line first", steps: ["Enter", "17 5", "Enter"], screen: [prompt, "17 5", ...answer], status: normally },
    { name: "Backspace, also on an empty line", steps: ["Backspace", "17 6", "Backspace", "5", "Enter"], ...ok("17 5") },
    { name: "the arrows fix a line", steps: ["1 5", "ArrowLeft", "ArrowLeft", "7", "Enter"], ...ok("17 5") },
    { name: "Home and End fix a line", steps: ["7 6", "Home", "1", "End", "Backspace", "5", "Enter"], ...ok("17 5") },
    { name: "Ctrl+D in the middle of a line, then on an empty one", steps: ["17 5", "Control+D", "Control+D"],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally },
    { name: "Ctrl+D on an empty line after one number", steps: ["17", "Enter", "Control+D"],
      screen: [`${prompt} 17`, texts.not_two_integers], status: withError(1), red: texts.not_two_integers },
    { name: "the end-of-input button", steps: ["17", { click: "fine" }, { click: "fine" }],
      screen: [`${prompt} 17${texts.not_two_integers}`], status: withError(1), red: texts.not_two_integers },
    { name: "lines typed while the module is still loading", before: "heldModule", start: { rows: [], focusWhenParsed: "riga" },
      steps: ["17", "Enter", "5", "Enter", { release: "module" }], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    { name: "text with no key events", steps: [{ insert: "17 5" }, "Enter"], ...ok("17 5") },
    { name: "text through an input method", needs: "compose", steps: [{ compose: "17 5" }, "Enter"], ...ok("17 5") },
    { name: "several lines pasted at once", steps: [{ paste: "17\n5\n" }], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    { name: "a line left in the field at the end goes", steps: [{ paste: "17 5\n9" }], ...ok("17 5") },
    { name: "a paste of 1 MiB", steps: [{ paste: `17${spaces}5\n` }], ...ok(`17${spaces}5`) },
    { name: "a long number handed over in parts with Ctrl+D", steps: [{ paste: zeros }, "Control+D", " 4", "Enter"],
      screen: [`${prompt} ${zeros} 4`, ...nothingEach], status: normally },
    { name: "a long number, then the boys on the next line", steps: [{ paste: zeros }, "Enter", "4", "Enter"],
      screen: [`${prompt} ${zeros}`, "4", ...nothingEach], status: normally },
    { name: "many zeros before 17 5", steps: [{ paste: `${zeros}17 5\n` }], ...ok(`${zeros}17 5`) },
    { name: "a fault inside the module ends the run", before: "faultAtTheAnswer", steps: ["17 5", "Enter"],
      screen: [`${prompt} 17 5`], status: internalError },
    { name: "a module that cannot be compiled", before: "uncompilable", start: null, steps: [],
      screen: [], status: cannotStart, buttons: "", focus: "BODY" },
    { name: "Ctrl+C stops the program", steps: ["17", "Control+C"], screen: [`${prompt} 17^C`], status: stopped },
    { name: "an error, then a fresh run in white", steps: ["17 0", "Enter", { until: "ended" }, { click: "di-nuovo" },
      "17 5", "Enter"], ...ok("17 5") },
    { name: "the stop button, then a fresh run", steps: ["17", { click: "ferma" }, { until: "ended" },
      { click: "di-nuovo" }, "17 5", "Enter"], ...ok("17 5") },
    { name: "Ctrl+C over a selection copies it", copies: "17 5",
      steps: ["17 5", "Shift+Home", "Control+C", "End", "Enter"], ...ok("17 5") },
    { name: "Tab leaves the field for the buttons", steps: ["17 5", "Tab", { focus: "fine" }, "Tab",
      { focus: "ferma" }, { click: "riga" }, "End", "Enter"], ...ok("17 5") },
    { name: "a phone, 375 px", width: 375, steps: ["17 5", "Enter"], ...ok("17 5") },
    { name: "a tablet held upright, 768 px", width: 768, steps: ["17 5", "Enter"], ...ok("17 5") },
    { name: "320 px", width: 320, steps: ["17 0", "Enter"], ...refused("17 0", texts.zero_boys), screenshot: "320" },
    { name: "a long line at 320 px wraps", width: 320, steps: [long, "Enter"], ...refused(long, texts.not_two_integers) },
  ];
}

// Run in the page: the text of the screen as rendered and its red part,
// the lowest contrast of its text (null with no text), the controls'
// state, where the focus is and was when the page had been read (where a
// case's script noted it), the waiting path the page took, and whether the
// page and the box fit the width.
export const readPage = () => {
  const form = document.getElementById("terminale");
  const screen = document.getElementById("schermo");
  const field = document.getElementById("riga");
  const channels = (color) => color.match(/[\d.]+/g).slice(0, 3).map(Number);
  const luminance = (color) => {
    const [r, g, b] = channels(color).map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const background = luminance(getComputedStyle(form).backgroundColor);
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
  const shown = (id) => !document.getElementById(id).hidden;
  return {
    rows: screen.innerText.split("\n").map((row) => row.trimEnd()).filter((row) => row !== ""),
    red: red.trim(),
    contrast: contrast === Infinity ? null : Math.round(contrast * 10) / 10,
    status: document.getElementById("stato").textContent,
    field: field.value,
    open: !field.disabled,
    buttons: ["fine", "ferma", "di-nuovo"].filter(shown).join(" "),
    focus: document.activeElement.id || document.activeElement.tagName,
    focusWhenParsed: window.gettoniFocusWhenParsed,
    waiting: form.dataset.attesa,
    width: innerWidth,
    fits: document.documentElement.scrollWidth <= innerWidth && form.scrollWidth <= form.clientWidth &&
      form.getBoundingClientRect().right <= innerWidth,
  };
};

// Whether a request leaves the page: a data: URL is part of it.
export const leavesThePage = (requested, page) => requested !== page && !requested.startsWith("data:");

// What playwright's and puppeteer's pages report alike: every console
// message, page error and request that leaves the page.
export function watch(page, url) {
  const problems = [];
  page.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("request", (request) => {
    if (leavesThePage(request.url(), url)) problems.push(`request: ${request.url()}`);
  });
  return problems;
}

// The modes the engine has: JSPI and the fallback, or the fallback alone.
export async function modes(open) {
  const probe = await open("JSPI", {});
  const jspi = await probe.evaluate(() => typeof WebAssembly.Suspending === "function");
  await probe.close();
  return jspi ? ["JSPI", "fallback"] : ["fallback"];
}

// In the page, before its own script, for the fallback: what the browsers
// that lack JSPI and Uint8Array.fromBase64 lack, taken away, so that the
// page takes the paths they take (Safari before 18.2, Firefox before 133).
const oldBrowser = "delete WebAssembly.Suspending; delete WebAssembly.promising; delete Uint8Array.fromBase64;";

// Scripts that a case runs in the page before the page's own.
const before = {
  // A module that compiles only when the case lets it, as on a slow device,
  // for a case that types while it loads; and where the focus was when the
  // page had been read, as keys typed then go there.
  heldModule: `{
    document.addEventListener("DOMContentLoaded", () => { window.gettoniFocusWhenParsed = document.activeElement.id; });
    const compile = WebAssembly.compile;
    const held = new Promise((resolve) => { window.gettoniRelease = resolve; });
    WebAssembly.compile = (bytes) => held.then(() => compile(bytes));
  }`,
  // A fault inside the module as it writes its answer, after the prompt.
  faultAtTheAnswer: `{
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (module, imports) => {
      const calls = imports.wasi_snapshot_preview1;
      const write = calls.fd_write;
      let writes = 0;
      calls.fd_write = (...words) => {
        writes += 1;
        if (writes > 1) throw new WebAssembly.RuntimeError("unreachable");
        return write(...words);
      };
      return instantiate(module, imports);
    };
  }`,
  // A browser that cannot compile the module.
  uncompilable: "WebAssembly.compile = () => Promise.reject(new WebAssembly.CompileError('not in this browser'));",
};

// What runs in the page before its own script, for a case in a mode.
const scriptBefore = (mode, name) =>
  [mode === "fallback" ? oldBrowser : "", name ? before[name] : ""].join("\n");

// A paste where the driver cannot write the clipboard: the text is copied
// with Ctrl+C from a text area put in the page for it, then pasted into
// the field with Ctrl+V.
export async function pasteThroughTheClipboard(page, text) {
  await page.evaluate((copied) => {
    const area = document.createElement("textarea");
    area.id = "appunti";
    area.value = copied;
    document.body.append(area);
    area.select();
  }, text);
  await page.press("Control+C");
  await page.evaluate(() => {
    document.getElementById("appunti").remove();
    document.getElementById("riga").focus();
  });
  await page.press("Control+V");
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads the page until `done` holds of it, for up to 30 s, which a page
// on a busy machine needs, and returns the last reading.
async function readUntil(page, done) {
  const deadline = Date.now() + 30000;
  let shown = await page.evaluate(readPage);
  while (!done(shown) && Date.now() < deadline) {
    await sleep(100);
    shown = await page.evaluate(readPage);
  }
  return shown;
}

async function play(page, step) {
  if (typeof step === "string") return keys.has(step) ? page.press(step) : page.type(step);
  if ("insert" in step) return page.insertText(step.insert);
  if ("compose" in step) return page.compose(step.compose);
  if ("paste" in step) return page.paste(step.paste);
  if ("click" in step) return page.click(step.click);
  if ("until" in step) return readUntil(page, (shown) => shown.buttons === "di-nuovo");
  if ("release" in step) return page.evaluate(() => window.gettoniRelease());
  const focus = (await page.evaluate(readPage)).focus;
  return focus === step.focus ? null : `focus is on ${focus}, not on ${step.focus}`;
}

// What differs between a reading and what was expected, as lines.
function differences(shown, expected) {
  return Object.entries(expected)
    .filter(([key, value]) => JSON.stringify(shown[key]) !== JSON.stringify(value))
    .map(([key, value]) => {
      const clip = (text) => (text.length > 300 ? `${text.slice(0, 300)}... (${text.length} characters)` : text);
      return `${key}: expected ${clip(JSON.stringify(value))}, shown ${clip(JSON.stringify(shown[key]))}`;
    });
}

// Plays every case in every mode. `open(mode, { width, script })` loads
// the page, with `script` run in it before its own, and resolves to a page
// with evaluate(fn, arg), type(text), press(key), insertText(text),
// paste(text), click(id), screenshot(path), problems() and close(); and,
// where the engine can, compose(text) and copied(), the clipboard's text.
// Prints a line a case and a summary, and resolves to the number of
// failures.
export async function run(engine, modes, open, texts, screenshotPath) {
  const table = cases(texts);
  const prompt = texts.prompt.trimEnd();
  let failures = 0;
  let passed = 0;
  for (const mode of modes) {
    for (const c of table) {
      const label = `${engine}, ${mode}, ${c.name}`;
      const page = await open(mode, { width: c.width ?? 1000, script: scriptBefore(mode, c.before) });
      const wrong = [];
      if (c.needs && !page[c.needs]) {
        console.log(`not in this engine: ${label}`);
        await page.close();
        continue;
      }
      if (c.start !== null) {
        const expectedStart = { rows: [prompt], status: running, open: true, buttons: "fine ferma", focus: "riga", ...c.start };
        const start = await readUntil(page, (shown) => differences(shown, expectedStart).length === 0);
        wrong.push(...differences(start, expectedStart).map((line) => `at the start, ${line}`));
      }
      // A step that cannot be played, as a click on a hidden button, fails
      // the case and ends its steps.
      for (const step of c.steps) {
        const problem = await play(page, step).catch((error) =>
          `${JSON.stringify(step)} could not be played: ${error.message.split("\n")[0]}`);
        if (typeof problem === "string") {
          wrong.push(problem);
          break;
        }
      }
      const expected = {
        rows: c.screen, status: c.status, red: (c.red ?? "").trim(), field: "", open: false, buttons: c.buttons ?? "di-nuovo",
        focus: c.focus ?? "di-nuovo", waiting: mode === "JSPI" ? "JSPI" : "asyncify", width: c.width ?? 1000, fits: true,
      };
      const shown = await readUntil(page, (reading) => differences(reading, expected).length === 0);
      wrong.push(...differences(shown, expected));
      if (shown.contrast !== null && shown.contrast < 4.5) wrong.push(`the screen's text has a contrast of ${shown.contrast}, under 4.5`);
      // Where the driver can read the clipboard.
      if (c.copies && page.copied && (await page.copied()) !== c.copies) wrong.push(`Ctrl+C copied "${await page.copied()}"`);
      if (c.screenshot && screenshotPath) await page.screenshot(screenshotPath(mode, c.screenshot));

      // Once the run is over, the field takes nothing.
      await page.click("riga").catch(() => {});
      await page.type("9");
      wrong.push(...differences(await page.evaluate(readPage), { rows: c.screen, field: "" })
        .map((line) => `after the end, ${line}`));
      wrong.push(...(await page.problems()));

      console.log(`${wrong.length === 0 ? "ok" : "FAILED"}: ${label}`);
      for (const line of wrong) console.log(`  ${line}`);
      if (wrong.length === 0) passed += 1;
      else failures += 1;
      await page.close();
    }
  }
  console.log(`${engine}: ${passed} passed, ${failures} failed`);
  return failures;
}

// axe-core's rules for WCAG 2.0 and 2.1 at levels A and AA, and its best
// practices, on a page: before anything is typed, and once a run has ended,
// when Tab must also lead from "Esegui di nuovo" to the program's source.
// `inject(source)` runs axe's source, from NODE_MODULES, in the page.
export async function checkAccessibility(engine, page, modules) {
  const axeSource = readFileSync(join(modules, "axe-core", "axe.min.js"), "utf8");
  const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"];
  let failures = 0;
  for (const moment of ["before a run", "after a run"]) {
    if (moment === "after a run") {
      await page.type("17 5");
      await page.press("Enter");
      await readUntil(page, (shown) => shown.buttons === "di-nuovo");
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
  await page.press("Tab");
  const reached = await page.evaluate(() => document.activeElement.textContent.trim());
  if (!reached.startsWith("Il sorgente del programma")) {
    failures += 1;
    console.log(`FAILED: ${engine}: Tab after "Esegui di nuovo" reaches "${reached.slice(0, 60)}", not the program's source`);
  }
  return failures;
}

// Skips a test whose browser or driver is missing: CTest reads 77 as
// skipped. Under CI, which installs them all, it fails instead.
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
