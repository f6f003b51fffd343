// SPDX-FileCopyrightText: 2027 The gettoni authors
// SPDX-License-Identifier: MIT

// The one way that the checks read the page: its text as rendered, the
// state of its controls, whether it fits its width, run in the page; read
// again until what is expected is shown, or the page has settled; and how
// a reading differs from what was expected.

import { patienceSeconds } from "./browsers.mjs";
import { ids } from "./page/texts.mjs";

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
