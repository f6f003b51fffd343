// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The field, from the moment it exists, as this script follows it: it has
// the focus, as an autofocus attribute would be applied late by a browser
// under load; and it takes the rest of the line after the program's last
// output, as a terminal's cursor would, or a line of its own when less
// than five characters' room is left, measured once a frame in which the
// box or the screen has changed, so that the first frame shows it in its
// place. The field, where it has the focus, is kept in view, as a
// terminal keeps its cursor. The page's script (main.js) comes later.

const form = document.getElementById("terminale");
const screen = document.getElementById("schermo");
const cursor = document.getElementById("cursore");
const field = document.getElementById("riga");

const leastRoomInCharacters = 5;
// The width of a character of a monospace font, in ems.
const monospaceWidth = 0.6;
let fitting = false;
const fit = () => {
  fitting = false;
  // Measured in fractions of a pixel, as the line is laid out.
  const style = getComputedStyle(form);
  const right = form.getBoundingClientRect().right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight);
  const room = right - cursor.getBoundingClientRect().left;
  const least = leastRoomInCharacters * monospaceWidth * parseFloat(getComputedStyle(field).fontSize);
  field.style.width = room >= least ? `${Math.floor(room)}px` : "100%";
  if (document.activeElement === field) field.scrollIntoView({ block: "nearest" });
};
new ResizeObserver(fit).observe(form);
new MutationObserver(() => {
  if (fitting) return;
  fitting = true;
  requestAnimationFrame(fit);
}).observe(screen, { childList: true, subtree: true, characterData: true });
field.focus();

// The moment the prompt, which the page holds as it comes, has been
// painted, on the page's own clock, for the benchmark: the first frame
// after it is shown.
requestAnimationFrame(() => setTimeout(() => performance.mark("prompt")));
