// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The one table of cases that the page's tests play in every browser
// engine, with the scripts that some of them run in the page first.
// player.mjs plays it, as each step and field below says.

import { readFileSync } from "node:fs";
import { ids, statuses } from "./page/texts.mjs";

// The program's texts, as the suite expects them (texts.json, which the
// build writes beside the suite).
export const readTexts = (path) => JSON.parse(readFileSync(path, "utf8"));

// The prompt as the screen's first row shows it, before anything is typed.
export const promptRow = (texts) => texts.prompt.trimEnd();

// The page's own status lines.
const { running, arriving, normally, withError, stopped, internalError, cannotStart } = statuses;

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

// A case's `before` names a script of `before` below that runs before the
// page's own; `whileLoading` are steps played from the page's first paint,
// while it still loads, with the CPU `slowdown` times slower where the
// engine can be slowed; `start` is what the page must show before the first step,
// where it differs from the prompt, or null where it cannot be foretold;
// `buttons` and `focus` are the end's, where they differ from the usual.
// A case with a `keyboard` has the viewport that many pixels shorter while
// the field has the focus, as an on-screen keyboard makes it, and of its
// full `height` again once the run has ended and the field lost the focus.
// `blankRows`, `shortcuts` and `copies` are held where a case gives them,
// and `end` holds what else the end must show, or show otherwise. A case
// that names a folder that it is `served` from is loaded from a server,
// with the page's bytes as that folder sends them (servePage in
// browsers.mjs); one that `emulates` "touch", "media" (with `media` for
// playwright's emulateMedia) or "scripts-off", or `needs` a capability,
// plays only in an engine that declares it (engines.mjs).
export function cases(texts) {
  const prompt = promptRow(texts);
  // Until the module has been compiled, the run has no status.
  const loadingStart = { focusWhenParsed: ids.field, status: "" };
  const share = texts.share_line_17_5.trimEnd();
  const answer = [share, texts.remainder_line_17_5];
  const ok = (typed) => ({ screen: [`${prompt} ${typed}`, ...answer], status: normally });
  const refused = (typed, error) => ({ screen: [`${prompt} ${typed}`, error], status: withError(1), red: error });
  const spaces = " ".repeat(1 << 20);
  const wide = " ".repeat(600000 - 3);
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
    { name: "the end-of-input button", steps: ["17", { click: ids.endButton }, { expect: { focus: ids.field, fieldPlaced: true } },
      { click: ids.endButton }],
      screen: [`${prompt} 17${texts.not_two_integers}`], status: withError(1), red: texts.not_two_integers },
    // What was typed stays in sight, and the status says why nothing
    // answers yet.
    { name: "lines typed while the module is still loading", before: "heldModule", start: loadingStart,
      steps: ["17", "Enter", "5", "Enter", { expect: { rows: [`${prompt} 17`, "5"], status: arriving, field: "" } },
        { release: "module" }], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    // The page arrives in three parts: the status is not there yet when the
    // line is sent, and says that the program is on its way once it is.
    { name: "a line typed while the page itself still arrives", served: "lento", start: null,
      whileLoading: ["17 5", "Enter", { expect: { rows: [`${prompt} 17 5`], status: null, field: "" } },
        { release: "page" }, { expect: { rows: [`${prompt} 17 5`], status: arriving, field: "" } }, { release: "page" }],
      steps: [], ...ok("17 5") },
    { name: "text with no key events", steps: [{ insert: "17 5" }, "Enter"], ...ok("17 5") },
    { name: "text through an input method", needs: "composes", steps: [{ compose: "17 5" }, "Enter"], ...ok("17 5") },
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
    // Longer than a field holds in WebKit, on one line.
    { name: "a paste of one line of 600,000 characters", steps: [{ paste: `17${wide}5` }, "Enter"], ...ok(`17${wide}5`) },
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
      screen: [], status: cannotStart, buttons: "" },
    { name: "Ctrl+C stops the program", steps: ["17", "Control+C"], screen: [`${prompt} 17^C`], status: stopped },
    { name: "the end of the input typed while the module is still loading", before: "heldModule",
      start: loadingStart, steps: ["17 5", "Control+D", "Control+D", { release: "module" }],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally },
    { name: "Ctrl+C while the module is still loading", before: "heldModule", start: loadingStart,
      steps: ["17", "Control+C", { release: "module" }], screen: [`${prompt} 17^C`], status: stopped },
    // As on a slow device, where the program has not yet read what Ctrl+D
    // handed over when Ctrl+C comes.
    { name: "Ctrl+D, then Ctrl+C, while the module is still loading", before: "heldModule", slowdown: 4,
      start: loadingStart, steps: ["17", "Control+D", "Control+C", { release: "module" }],
      screen: [`${prompt} 17^C`], status: stopped },
    // The prompt on the screen before the module runs stays where the
    // program writes the same, and a selection over it holds.
    { name: "the output selected while the module is still loading, then copied", before: "heldModule",
      start: loadingStart, steps: ["17", "Enter", { selectOutput: true }, { release: "module" },
        { expect: { rows: [`${prompt} 17`] } }, "Control+C", { expect: { status: running } }, { click: ids.field }, "5",
        "Enter"], screen: [`${prompt} 17`, "5", ...answer], status: normally },
    // What the page shows before the module runs, which the build recorded,
    // is replaced by what the program writes where the two differ.
    ...[["a wrong recording of what the program writes first", "wrongRecording"],
      ["a recording of more than the program writes first", "longRecording"]].map(([name, script]) => ({
      name, before: script, steps: ["17 5", "Enter"], ...ok("17 5") })),
    // Kept from the browser (a bookmark, a copy) during a run, and given
    // back to it once the run has ended.
    { name: "Ctrl+D and Ctrl+C belong to the run while it goes", before: "shortcuts",
      steps: ["17", "Control+D", "Control+C", { until: "ended" }, "Control+D", "Control+C"],
      screen: [`${prompt} 17^C`], status: stopped, shortcuts: ["d kept", "c kept", "d given", "c given"] },
    { name: "Ctrl+Shift+C and Ctrl+Alt with C or D leave the run going",
      steps: ["17 5", "Control+Shift+C", "Control+Alt+C", "Control+Alt+D", "Enter"], ...ok("17 5") },
    { name: "the output selected and copied with Ctrl+C", copies: texts.prompt,
      steps: ["17", { selectOutput: true }, "Control+C", { expect: { status: running } }, { click: ids.field }, "End", " 5",
        "Enter"], ...ok("17 5") },
    // The fresh run's field stands on its prompt's line, as the first did.
    { name: "an error, then a fresh run in white", steps: ["17 0", "Enter", { until: "ended" }, { click: ids.againButton },
      { expect: { rows: [prompt], fieldPlaced: true, focus: ids.field } }, "17 5", "Enter"], ...ok("17 5") },
    // A button that has the focus hands it to the field before it is
    // hidden, at the end of a run and at the start of the next.
    { name: "the stop button, then a fresh run", steps: ["17", { click: ids.stopButton }, { until: "ended" },
      { expect: { focus: ids.field } }, "Tab", { expect: { focus: ids.againButton } }, "Enter", { expect: { focus: ids.field } },
      "17 5", "Enter"], ...ok("17 5") },
    // What is typed after the last Enter, out of habit, changes nothing;
    // Tab leads to the button that starts again.
    { name: "Enter and Space just after the end", steps: ["17 5", "Enter", { until: "ended" }, "Enter", "Space", "Enter"],
      ...ok("17 5") },
    // Once the error is shown: typed before it, on a busy machine, the rest
    // is read with the first line, as a terminal's typing ahead is.
    { name: "typing on after an error", steps: ["17 0", "Enter", { until: "ended" }, " 3 ciao", "Enter"],
      ...refused("17 0", texts.zero_boys) },
    { name: "Tab after the end leads to the button that starts again",
      steps: ["17 5", "Enter", { until: "ended" }, "Tab"], ...ok("17 5"), focus: ids.againButton },
    { name: "the focus left on the program's source while it is read",
      steps: ["17 5", "Tab", "Tab", "Tab", { expect: { focus: "sorgente" } }, "Control+D", "Control+D"],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally, focus: "sorgente" },
    { name: "Ctrl+C over a selection copies it", copies: "17 5",
      steps: ["17 5", "Shift+Home", "Control+C", "End", "Enter"], ...ok("17 5") },
    // A focused button takes Enter and Space for itself, as anywhere on a
    // page.
    { name: "Enter on the stop button stops the program",
      steps: ["17", "Tab", "Tab", { expect: { focus: ids.stopButton } }, "Enter"], screen: [`${prompt} 17^C`], status: stopped },
    { name: "Space on the end-of-input button hands the line over",
      steps: ["17 5", "Tab", { expect: { focus: ids.endButton } }, "Space", { expect: { focus: ids.field } }, "Control+D"],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally },
    // Command is the shortcuts' key on a Mac keyboard, which types nothing.
    { name: "Command+C and Command+V on the page type nothing",
      steps: ["17 5", { blur: true }, "Meta+C", "Meta+V", { expect: { field: "17 5" } }, "Enter"], ...ok("17 5") },
    ...[["on the page's background", { blur: true }, "BODY"], ["on the end-of-input button", "Tab", ids.field]]
      .map(([where, step, focus]) => ({
        name: `a run that ends with the focus ${where}`, steps: ["17 5", step, "Control+D", "Control+D"],
        screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally, focus })),
    { name: "the field in view after more than a screen of output",
      steps: [{ paste: "\n".repeat(80) }, { expect: { fieldInView: true } }, "17 5", "Enter"],
      screen: [prompt, "17 5", ...answer], status: normally },
    { name: "Tab leaves the field for the buttons", steps: ["17 5", "Tab", { expect: { focus: ids.endButton } }, "Tab",
      { expect: { focus: ids.stopButton } }, { click: ids.field }, "End", "Enter"], ...ok("17 5") },
    // What follows a Tab in the middle of a line goes on in the field, in
    // view, to be mended.
    { name: "Tab in the middle of a line",
      steps: ["17", "Tab", "5", { expect: { focus: ids.field, field: "175" } }, "Backspace", " 5", "Enter"], ...ok("17 5") },
    // Anywhere on the terminal, a click or a tap gives the field the focus,
    // and with it, on a touch screen, the keyboard; a selection of the
    // output made with the mouse stays, to be copied.
    { name: "a click on the terminal gives the field the focus",
      steps: ["17", { blur: true }, { click: ids.form }, { expect: { focus: ids.field } }, " 5", "Enter"], ...ok("17 5") },
    { name: "a tap on the terminal gives the field the focus", width: 360, height: 740, emulates: ["touch"],
      steps: ["17", { blur: true }, { tap: ids.form }, { expect: { focus: ids.field } }, " 5", "Enter"], ...ok("17 5") },
    { name: "the output selected with the mouse stays selected",
      steps: ["17", { drag: ids.screen }, { expect: { selected: true } }, { click: ids.field }, "End", " 5", "Enter"],
      ...ok("17 5") },
    { name: "keys typed on the page go to the field",
      steps: ["1", { blur: true }, "7", { click: ids.screen }, " 59", { blur: true }, "Backspace",
        { expect: { focus: ids.field, field: "17 5" } }, "Enter"], ...ok("17 5") },
    // Keys typed from the moment the page is painted, on a slow device, and
    // keys that reach the page while it is still read, before its script
    // has given the field the focus.
    { name: "typing from the first paint", whileLoading: ["17 5", "Enter"], slowdown: 4, start: null, steps: [],
      ...ok("17 5") },
    { name: "keys typed before the field has the focus", before: "keysWhileRead", start: null, steps: [], ...ok("17 5") },
    // The first frame that shows the field shows it where it stays.
    { name: "the field on the prompt's line from the first paint", before: "lineWhenPainted",
      start: { fieldLineWhenPainted: "the prompt's", noScriptsWhenPainted: false }, steps: ["17 5", "Enter"], ...ok("17 5") },
    ...screens.map((device) => ({ ...device, steps: ["17 5", "Enter"], ...ok("17 5") })),
    // What a pupil types in full, on every width of phone: the largest
    // number, too, where the field has a line of its own.
    ...[320, 360, 390, 412, 430].map((width) => ({ name: `a whole line in view at ${width} px`, width, height: 740,
      steps: ["1000 25", { expect: { field: "1000 25", fieldShowsAll: true, fieldPlaced: true } }, "Shift+Home",
        "-2147483648 1", { expect: { field: "-2147483648 1", fieldShowsAll: true, fieldPlaced: true } }, "Control+C"],
      screen: [`${prompt} -2147483648 1^C`], status: stopped })),
    { name: "text at 200 % on a phone", width: 320, height: 568, before: "largeText", steps: ["17 5", "Enter"],
      ...ok("17 5") },
    { name: "a dark scheme", emulates: ["media"], media: { colorScheme: "dark" }, steps: ["17 0", "Enter"],
      ...refused("17 0", texts.zero_boys), end: { pageDark: true } },
    // The terminal's box and the field have edges of the system's own colour.
    { name: "forced colours", emulates: ["media"], media: { forcedColors: "active" },
      steps: ["17 5", { blur: true }, { expect: { edges: true } }, "Control+D", "Control+D"],
      screen: [`${prompt} 17 5${share}`, texts.remainder_line_17_5], status: normally, focus: "BODY", end: { edges: true } },
    { name: "a host's policy that lets the page run", served: "permette", steps: ["17 5", "Enter"], ...ok("17 5") },
    // A page that cannot run says so, and offers no field or button that
    // would do nothing.
    ...[["a host's policy that refuses the page's scripts and styles", { served: "rifiuta" }],
      ["the page with its scripts off", { emulates: ["scripts-off"] }]].map(([name, how]) => ({
      name, ...how, start: null, steps: [{ click: ids.field }, "17 5", "Enter"], screen: [prompt], status: "",
      end: { placeholder: "", buttons: `${ids.endButton} ${ids.stopButton}`, working: "", noScripts: true, waiting: undefined,
        ...(how.served ? { codeAtTextSize: undefined } : {}) } })),
    { name: "a phone turned sideways in the middle of a line", width: 360, height: 740,
      steps: ["17", { resize: [740, 360] }, { expect: { fieldPlaced: true } }, { resize: [360, 740] },
        { expect: { fieldPlaced: true } }, " 5", "Enter"], ...ok("17 5") },
    { name: "320 px", width: 320, steps: ["17 0", "Enter"], ...refused("17 0", texts.zero_boys), screenshot: "320" },
    { name: "a long line at 320 px wraps", width: 320, steps: [long, "Enter"], ...refused(long, texts.not_two_integers) },
  ];
}

// A script that changes the screen's first text, as soon as the page has
// been read up to the end of the screen, with `change` of its `node`.
const changedRecording = (change) => `new MutationObserver((changes, observer) => {
    const node = document.getElementById(${JSON.stringify(ids.screen)})?.firstChild?.firstChild;
    if (!node) return;
    observer.disconnect();
    node.data = ${change};
  }).observe(document, { childList: true, subtree: true });`;

// Scripts that a case runs in the page before the page's own.
export const before = {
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
    if (!document.getElementById(${JSON.stringify(ids.field)})) return;
    observer.disconnect();
    for (const key of ["1", "7", " ", "5", "Enter"]) document.body.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
  }).observe(document, { childList: true, subtree: true });`,
  // The line that the field stood on in the first frame that showed it,
  // and whether that frame showed the words for a page that cannot run.
  lineWhenPainted: `new MutationObserver((changes, observer) => {
    const field = document.getElementById(${JSON.stringify(ids.field)});
    if (!field) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => {
      const [place, end] = [field, document.getElementById(${JSON.stringify(ids.cursor)})].map((element) => element.getBoundingClientRect());
      window.gettoniFieldLineWhenPainted = place.top < end.bottom && place.bottom > end.top ? "the prompt's" : "one below";
      window.gettoniNoScriptsWhenPainted = document.getElementById(${JSON.stringify(ids.noScripts)}) !== null;
    }));
  }).observe(document, { childList: true, subtree: true });`,
  // The recording of what the program writes first, changed as the page
  // is read, whatever its words: its first word another, or a line more.
  wrongRecording: changedRecording("node.data.replace(/\\S+/, 'biglie')"),
  longRecording: changedRecording("node.data + 'Ancora una riga\\n'"),
  // The browser's text size at 200 %, as a pupil may set it: the root's
  // size, which the page's sizes follow, once the page has a body.
  largeText: `new MutationObserver((changes, observer) => {
    if (!document.body) return;
    observer.disconnect();
    document.documentElement.style.fontSize = "200%";
  }).observe(document, { childList: true, subtree: true });`,
  // A browser that cannot compile the module.
  uncompilable: "WebAssembly.compile = () => Promise.reject(new WebAssembly.CompileError('not in this browser'));",
};
