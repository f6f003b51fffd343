// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The terminal, from the moment its field exists, as this script follows
// it; the page's script (main.js) comes much later, with the module.
//
// The field takes the rest of the line after the program's last
// output, as a terminal's cursor would, or a line of its own where the
// rest has no room for what a line holds, measured once a frame in which
// the box, the screen or the line has changed, so that the first frame
// shows it in its place. The field, where it has the focus, is kept in
// view, as a terminal keeps its cursor; and a tap or a click anywhere on
// the terminal gives it the focus, which on a touch screen brings up the
// keyboard, unless it ends a selection of the output, made to copy it.

import { ids } from "./texts.mjs";

const form = document.getElementById(ids.form);
const cursor = document.getElementById(ids.cursor);
const field = document.getElementById(ids.field);

// Two numbers of four digits and a blank, and the caret after them.
const leastRoomInCharacters = 10;
// The width of a character of a monospace font, in ems.
const monospaceWidth = 0.6;
let fitting = false;
const fit = () => {
  fitting = false;
  // Measured in fractions of a pixel, as the line is laid out.
  const style = getComputedStyle(form);
  const right = form.getBoundingClientRect().right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight);
  const room = right - cursor.getBoundingClientRect().left;
  const characters = Math.max(leastRoomInCharacters, field.value.length + 1, field.placeholder.length + 1);
  const least = characters * monospaceWidth * parseFloat(getComputedStyle(field).fontSize);
  field.style.width = room >= least ? `${Math.floor(room)}px` : "100%";
  if (document.activeElement === field) field.scrollIntoView({ block: "nearest" });
};
const fitSoon = () => {
  if (fitting) return;
  fitting = true;
  requestAnimationFrame(fit);
};
new ResizeObserver(fit).observe(form);
new MutationObserver(fitSoon).observe(form, { childList: true, subtree: true, characterData: true, attributeFilter: ["placeholder"] });
field.addEventListener("input", fitSoon);
form.addEventListener("click", () => {
  if (document.activeElement !== field && String(getSelection()) === "") field.focus();
});

// The moment the prompt, which the page holds as it comes, has been
// painted, on the page's own clock, for the benchmark: the first frame
// after it is shown.
requestAnimationFrame(() => setTimeout(() => performance.mark("prompt")));
