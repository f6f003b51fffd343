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
// clipboard, { click } a control by its id, { blur } the focus taken from
// the page's controls, { selectOutput } what the program wrote selected,
// { resize: [width, height] } the page's viewport resized, { expect } what
// the page must then show (as readPage reads it), { until: "ended" } a
// wait for the run's end, { release: "module" } the module let go on
// compiling, where `before` held it.
//
// A case's `before` names a script of `before` below that runs before the
// page's own; `whileLoading` are steps played from the moment the page
// starts to load, with the CPU `slowdown` times slower where the engine can
// be slowed; `start` is what the page must show before the first step,
// where it differs from the prompt, or null where it cannot be foretold;
// `buttons` and `focus` are the end's, where they differ from the usual.
// A case with a `keyboard` has the viewport that many pixels shorter while
// the field has the focus, as an on-screen keyboard makes it, and of its
// full `height` again once the run has ended and the field lost the focus.
const keys = new Set(["Enter", "Space", "Backspace", "Home", "End", "ArrowLeft", "ArrowRight", "Tab",
  "Control+D", "Control+C", "Shift+Home", "Shift+ArrowRight", "Control+Shift+C", "Control+Alt+C", "Control+Alt+D"]);

// Screens that pupils have, each with the room that its on-screen keyboard
// takes.
const screens = [
  { name: "a phone, 320 px", width: 320, height: 568, keyboard: 260 },
  { name: "a phone, 360 px", width: 360, height: 740, keyboard: 290 },
  { name: "a phone, 375 px", width: 375, height: 667, keyboard: 260 },
  { name: "a phone, 390 px", width: 390, height: 844, keyboard: 300 },
  { name: "a phone, 414 px", width: 414, height: 896, keyboard: 310 },
  { name: "a phone held sideways, 740 by 360 px", width: 740, height: 360, keyboard: 200, screenshot: "740x360" },
  { name: "a tablet held upright, 768 px", width: 768, height: 1024, keyboard: 320 },
  { name: "a tablet held sideways, 1024 px", width: 1024, height: 768, keyboard: 400 },
];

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
    { name: "the end-of-input button", steps: ["17", { click: "fine" }, { expect: { focus: "riga", fieldPlaced: true } },
      { click: "fine" }],
      screen: [`${prompt} 17${texts.not_two_integers}`], status: withError(1), red: texts.not_two_integers },
    { name: "lines typed while the module is still loading", before: "heldModule", start: { rows: [], focusWhenParsed: "riga" },
      steps: ["17", "Enter", "5", "Enter", { release: "module" }], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    { name: "text with no key events", steps: [{ insert: "17 5" }, "Enter"], ...ok("17 5") },
    { name: "text through an input method", needs: "compose", steps: [{ compose: "17 5" }, "Enter"], ...ok("17 5") },
    { name: "several lines pasted at once", steps: [{ paste: "17\n5\n" }], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    ...[["CR", "\r"], ["CRLF", "\r\n"]].map(([name, end]) => ({ name: `lines pasted with ${name} line ends`,
      steps: [{ paste: `17${end}5${end}` }], screen: [`${prompt} 17`, "5", ...answer], blankRows: 0, status: normally })),
    { name: "a paste into a line being typed, then typing on", steps: ["1", { paste: "7\n" }, "5", "Enter"],
      screen: [`${prompt} 17`, "5", ...answer], status: normally },
    // The cursor stands after what was pasted, before the text that
    // followed it, which Backspace then leaves alone.
    { name: "a paste in the middle of a line keeps the text around it in order",
      steps: ["1 5", "ArrowLeft", "ArrowLeft", { paste: "7\n4" }, { expect: { field: "4 5" } }, "Backspace", "Enter"],
      screen: [`${prompt} 17`, " 5", ...answer], status: normally },
    { name: "a paste over a selection replaces it",
      steps: ["19 5", "Home", "ArrowRight", "Shift+ArrowRight", { paste: "7\n" }, "Enter"],
      screen: [`${prompt} 17`, " 5", ...answer], status: normally },
    { name: "a paste of 100,000 lines", steps: [{ paste: `${"\n".repeat(100000)}17 5\n` }],
      screen: [prompt, "17 5", ...answer], status: normally },
    { name: "a line left in the field at the end goes", steps: [{ paste: "17 5\n9" }], ...ok("17 5") },
    { name: "a paste of 1 MiB", steps: [{ paste: `17${spaces}5\n` }], ...ok(`17${spaces}5`) },
    { name: "a long number handed over in parts with Ctrl+D", steps: [{ paste: zeros }, "Control+D", " 4", "Enter"],
      screen: [`${prompt} ${zeros} 4`, ...nothingEach], status: normally },
    { name: "a long number, then the boys on the next line", steps: [{ paste: zeros }, "Enter", "4", "Enter"],
      screen: [`${prompt} ${zeros}`, "4", ...nothingEach], status: normally },
    { name: "many zeros before 17 5", steps: [{ paste: `${zeros}17 5\n` }], ...ok(`${zeros}17 5`) },
    // A pasted right-to-left override turns around the line it is in, and
    // not the program's text after it.
    { name: "a right-to-left override at the end of a line", steps: [{ paste: "17 5\u202e" }, "Control+D", "Control+D"],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally },
    { name: "a right-to-left override at the start of a line", steps: [{ paste: "\u202e17 5\n" }],
      ...refused("17 5", texts.not_two_integers) },
    { name: "a fault inside the module ends the run", before: "faultAtTheAnswer", steps: ["17 5", "Enter"],
      screen: [`${prompt} 17 5`], status: internalError },
    { name: "a module that cannot be compiled", before: "uncompilable", start: null, steps: [],
      screen: [], status: cannotStart, buttons: "", focus: "BODY" },
    { name: "Ctrl+C stops the program", steps: ["17", "Control+C"], screen: [`${prompt} 17^C`], status: stopped },
    { name: "the end of the input typed while the module is still loading", before: "heldModule",
      start: { rows: [], focusWhenParsed: "riga" }, steps: ["17 5", "Control+D", "Control+D", { release: "module" }],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally },
    { name: "Ctrl+C while the module is still loading", before: "heldModule", start: { rows: [], focusWhenParsed: "riga" },
      steps: ["17", "Control+C", { release: "module" }], screen: ["17^C"], status: stopped },
    // Kept from the browser (a bookmark, a copy) during a run, and given
    // back to it once the run has ended.
    { name: "Ctrl+D and Ctrl+C belong to the run while it goes", before: "shortcuts",
      steps: ["17", "Control+D", "Control+C", { until: "ended" }, "Control+D", "Control+C"],
      screen: [`${prompt} 17^C`], status: stopped, shortcuts: ["d kept", "c kept", "d given", "c given"] },
    { name: "Ctrl+Shift+C and Ctrl+Alt with C or D leave the run going",
      steps: ["17 5", "Control+Shift+C", "Control+Alt+C", "Control+Alt+D", "Enter"], ...ok("17 5") },
    { name: "the output selected and copied with Ctrl+C", copies: texts.prompt,
      steps: ["17", { selectOutput: true }, "Control+C", { expect: { status: running } }, { click: "riga" }, "End", " 5",
        "Enter"], ...ok("17 5") },
    { name: "an error, then a fresh run in white", steps: ["17 0", "Enter", { until: "ended" }, { click: "di-nuovo" },
      "17 5", "Enter"], ...ok("17 5") },
    { name: "the stop button, then a fresh run", steps: ["17", { click: "ferma" }, { until: "ended" },
      { expect: { focus: "schermo" } }, { click: "di-nuovo" }, { expect: { focus: "riga" } }, "17 5", "Enter"], ...ok("17 5") },
    // What is typed after the last Enter, out of habit, changes nothing;
    // Tab leads to the button that starts again.
    { name: "Enter and Space just after the end", steps: ["17 5", "Enter", { until: "ended" }, "Enter", "Space", "Enter"],
      ...ok("17 5") },
    { name: "typing on after an error", steps: ["17 0", "Enter", " 3 ciao", "Enter"], ...refused("17 0", texts.zero_boys) },
    { name: "Tab after the end leads to the button that starts again",
      steps: ["17 5", "Enter", { until: "ended" }, "Tab"], ...ok("17 5"), focus: "di-nuovo" },
    { name: "the focus left on the program's source while it is read",
      steps: ["17 5", "Tab", "Tab", "Tab", { expect: { focus: "sorgente" } }, "Control+D", "Control+D"],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally, focus: "sorgente" },
    { name: "Ctrl+C over a selection copies it", copies: "17 5",
      steps: ["17 5", "Shift+Home", "Control+C", "End", "Enter"], ...ok("17 5") },
    { name: "Tab leaves the field for the buttons", steps: ["17 5", "Tab", { expect: { focus: "fine" } }, "Tab",
      { expect: { focus: "ferma" } }, { click: "riga" }, "End", "Enter"], ...ok("17 5") },
    // What follows a Tab in the middle of a line goes on in the field, in
    // view, to be mended.
    { name: "Tab in the middle of a line",
      steps: ["17", "Tab", "5", { expect: { focus: "riga", field: "175" } }, "Backspace", " 5", "Enter"], ...ok("17 5") },
    { name: "keys typed on the page go to the field",
      steps: ["1", { blur: true }, "7", { click: "schermo" }, " 59", { blur: true }, "Backspace",
        { expect: { focus: "riga", field: "17 5" } }, "Enter"], ...ok("17 5") },
    // Keys typed from the moment the page is painted, on a slow device, and
    // keys that reach the page while it is still read, before its script
    // has given the field the focus.
    { name: "typing from the first paint", whileLoading: ["17 5", "Enter"], slowdown: 4, start: null, steps: [],
      ...ok("17 5") },
    { name: "keys typed before the field has the focus", before: "keysWhileRead", start: null, steps: [], ...ok("17 5") },
    ...screens.map((device) => ({ ...device, steps: ["17 5", "Enter"], ...ok("17 5") })),
    { name: "a phone turned sideways in the middle of a line", width: 360, height: 740,
      steps: ["17", { resize: [740, 360] }, { expect: { fieldPlaced: true } }, { resize: [360, 740] },
        { expect: { fieldPlaced: true } }, " 5", "Enter"], ...ok("17 5") },
    { name: "320 px", width: 320, steps: ["17 0", "Enter"], ...refused("17 0", texts.zero_boys), screenshot: "320" },
    { name: "a long line at 320 px wraps", width: 320, steps: [long, "Enter"], ...refused(long, texts.not_two_integers) },
  ];
}

// Run in the page: the text of the screen as rendered, with the number of
// blank rows between its first row and its last, and its red part,
// the lowest contrast of its text (null with no text), whether a line of
// the program's own text is drawn right to left and whether the screen
// holds a CR, whether the end of the output is in view; the field: where
// it stands, after the output when five characters' room is left there
// and on a line of its own below otherwise, and whether it is below all
// the output; the controls' state, where the focus is and was when the
// page had been read (where a case's script noted it), the shortcuts that
// a case's script saw, the waiting path the page took, and whether the
// page and the box fit the width.
export const readPage = () => {
  const form = document.getElementById("terminale");
  const screen = document.getElementById("schermo");
  const field = document.getElementById("riga");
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
  const end = document.getElementById("cursore").getBoundingClientRect();
  const place = field.getBoundingClientRect();
  const measure = document.createElement("canvas").getContext("2d");
  measure.font = getComputedStyle(field).font;
  const room = (right - end.left) / measure.measureText("0").width;
  const near = (a, b) => Math.abs(a - b) < 2;
  const afterOutput = place.top < end.bottom && place.bottom > end.top && near(place.left, end.left) && near(place.right, right);
  const ownLine = place.top >= end.bottom - 1 && near(place.left, left) && near(place.right, right);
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
  // Without the marks of direction, which some engines leave out.
  const rows = screen.innerText.replace(/[\u202a-\u202e\u2066-\u2069]/g, "").split("\n").map((row) => row.trimEnd());
  const [first, last] = [rows.findIndex((row) => row !== ""), rows.findLastIndex((row) => row !== "")];
  return {
    rows: rows.filter((row) => row !== ""),
    blankRows: rows.slice(first, last).filter((row) => row === "").length,
    red: red.trim(),
    contrast: contrast === Infinity ? null : Math.round(contrast * 10) / 10,
    backwards: texts.some(drawnBackwards),
    cr: texts.some((node) => node.data.includes("\r")),
    inView: lastBoxes.every((box) => box.top >= view.offsetTop - 1 && box.bottom <= view.offsetTop + view.height + 1),
    // Near the edge between the two, either will do.
    fieldPlaced: Math.abs(room - 5) < 0.2 ? afterOutput || ownLine : room > 5 ? afterOutput : ownLine,
    fieldBelowOutput: lastBoxes.every((box) => place.top >= box.bottom - 1),
    status: document.getElementById("stato").textContent,
    field: field.value,
    placeholder: field.placeholder,
    open: !field.disabled,
    buttons: ["fine", "ferma", "di-nuovo"].filter(shown).join(" "),
    focus: document.activeElement.id || document.activeElement.tagName,
    focusWhenParsed: window.gettoniFocusWhenParsed,
    shortcuts: window.gettoniShortcuts ?? null,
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
  // What became of Ctrl+D and Ctrl+C once the page had seen them: kept
  // from the browser, or given to it.
  shortcuts: `addEventListener("keydown", (event) => {
    const key = event.key.toLowerCase();
    if (event.ctrlKey && !event.altKey && !event.shiftKey && (key === "c" || key === "d")) {
      (window.gettoniShortcuts ??= []).push(key + (event.defaultPrevented ? " kept" : " given"));
    }
  });`,
  // Keys that reach the page once the field is there, before the script
  // that gives it the focus has run.
  keysWhileRead: `new MutationObserver((changes, observer) => {
    if (!document.getElementById("riga")) return;
    observer.disconnect();
    for (const key of ["1", "7", " ", "5", "Enter"]) document.body.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
  }).observe(document, { childList: true, subtree: true });`,
  // A browser that cannot compile the module.
  uncompilable: "WebAssembly.compile = () => Promise.reject(new WebAssembly.CompileError('not in this browser'));",
};

// What runs in the page before its own script, for a case in a mode.
const scriptBefore = (mode, name) =>
  [mode === "fallback" ? oldBrowser : "", name ? before[name] : ""].join("\n");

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

const ended = (shown) => shown.buttons === "di-nuovo";

async function play(page, step) {
  if (typeof step === "string") return keys.has(step) ? page.press(step) : page.type(step);
  if ("insert" in step) return page.insertText(step.insert);
  if ("compose" in step) return page.compose(step.compose);
  if ("paste" in step) return page.paste(step.paste);
  if ("click" in step) return page.click(step.click);
  if ("blur" in step) return page.evaluate(() => document.activeElement.blur());
  if ("selectOutput" in step) return page.evaluate(() => getSelection().selectAllChildren(document.getElementById("schermo")));
  if ("resize" in step) return page.resize(...step.resize);
  if ("until" in step) return readUntil(page, ended);
  if ("release" in step) return page.evaluate(() => window.gettoniRelease());
  const shown = await readUntil(page, (reading) => differences(reading, step.expect).length === 0);
  const wrong = differences(shown, step.expect);
  return wrong.length === 0 ? null : `midway, ${wrong.join("; ")}`;
}

// What differs between a reading and what was expected, as lines.
function differences(shown, expected) {
  return Object.entries(expected)
    .filter(([key, value]) => JSON.stringify(shown[key]) !== JSON.stringify(value))
    .map(([key, value]) => {
      const clip = (text = "nothing") => (text.length > 300 ? `${text.slice(0, 300)}... (${text.length} characters)` : text);
      return `${key}: expected ${clip(JSON.stringify(value))}, shown ${clip(JSON.stringify(shown[key]))}`;
    });
}

// Plays every case in every mode. `open(mode, { width, height, script,
// whileLoading, slowdown })` loads the page, with `script` run in it before
// its own, plays `whileLoading(page)` from the moment it starts to load
// where `open.playsWhileLoading`, and resolves to a page with
// evaluate(fn, arg), type(text), press(key), insertText(text), paste(text),
// click(id), resize(width, height), screenshot(path, whole), problems()
// and close(); and, where the engine can, compose(text) and copied(), the
// clipboard's text. Prints a line a case and a summary, and resolves to the
// number of failures.
export async function run(engine, modes, open, texts, screenshotPath) {
  // GETTONI_PAGE_CASES, a regular expression, plays only the cases whose
  // names it matches.
  const table = cases(texts).filter((c) => new RegExp(process.env.GETTONI_PAGE_CASES ?? "").test(c.name));
  const prompt = texts.prompt.trimEnd();
  let failures = 0;
  let passed = 0;
  for (const mode of modes) {
    for (const c of table) {
      const label = `${engine}, ${mode}, ${c.name}`;
      if (c.whileLoading && !open.playsWhileLoading) {
        console.log(`not in this engine: ${label}`);
        continue;
      }
      const [width, height] = [c.width ?? 1000, c.height ?? 800];
      const wrong = [];
      const page = await open(mode, {
        width, height, script: scriptBefore(mode, c.before), slowdown: c.slowdown,
        whileLoading: c.whileLoading && (async (loading) => {
          const painted = () => document.getElementById("schermo") !== null && performance.getEntriesByType("paint").length > 0;
          while (!(await loading.evaluate(painted).catch(() => false)));
          for (const step of c.whileLoading) await play(loading, step);
        }),
      });
      if (c.needs && !page[c.needs]) {
        console.log(`not in this engine: ${label}`);
        await page.close();
        continue;
      }
      if (c.start !== null) {
        const expectedStart = { rows: [prompt], status: running, open: true, placeholder: "", fieldPlaced: true,
          buttons: "fine ferma", focus: "riga", ...c.start };
        const start = await readUntil(page, (shown) => differences(shown, expectedStart).length === 0);
        wrong.push(...differences(start, expectedStart).map((line) => `at the start, ${line}`));
      }
      if (c.keyboard) await page.resize(width, height - c.keyboard);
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
      // The on-screen keyboard goes once the field has let go of the focus.
      if (c.keyboard && (await readUntil(page, ended)).focus !== "riga") await page.resize(width, height);
      const expected = {
        rows: c.screen, status: c.status, red: (c.red ?? "").trim(), backwards: false, cr: false, inView: true,
        fieldBelowOutput: true, field: "", placeholder: "Il programma è terminato.", open: false,
        buttons: c.buttons ?? "di-nuovo", focus: c.focus ?? "schermo", shortcuts: c.shortcuts ?? null,
        ...(c.blankRows === undefined ? {} : { blankRows: c.blankRows }),
        waiting: mode === "JSPI" ? "JSPI" : "asyncify", width, fits: true,
      };
      const shown = await readUntil(page, (reading) => differences(reading, expected).length === 0);
      wrong.push(...differences(shown, expected));
      if (shown.contrast !== null && shown.contrast < 4.5) wrong.push(`the screen's text has a contrast of ${shown.contrast}, under 4.5`);
      // Where the driver can read the clipboard.
      if (c.copies && page.copied && (await page.copied()) !== c.copies) wrong.push(`Ctrl+C copied "${await page.copied()}"`);
      // The whole page, or what a screen of the case's height shows.
      if (c.screenshot && screenshotPath) await page.screenshot(screenshotPath(mode, c.screenshot), c.height === undefined);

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
// when Tab must also lead from the end to "Esegui di nuovo", then to the
// program's source.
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
  for (const next of ["Esegui di nuovo", "Il sorgente del programma"]) {
    await page.press("Tab");
    const reached = await page.evaluate(() => document.activeElement.textContent.trim());
    if (!reached.startsWith(next)) {
      failures += 1;
      console.log(`FAILED: ${engine}: Tab at the end reaches "${reached.slice(0, 60)}", not "${next}"`);
    }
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
