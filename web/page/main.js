// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page: a log of what the program writes and a text field where the
// pupil edits the line, with gettoni.wasm, embedded in the page, running
// behind them. The browser edits the line, so on-screen keyboards, input
// methods, dictation and paste work as in any form. Enter hands the line
// and a line end to the program; Ctrl+D hands it over without one, or, on
// an empty line, ends the input; Ctrl+C stops the program.

import { hasJspi, run } from "./wasi.js";

const form = document.getElementById("terminale");
const screen = document.getElementById("schermo");
const cursor = document.getElementById("cursore");
const field = document.getElementById("riga");
const endButton = document.getElementById("fine");
const stopButton = document.getElementById("ferma");
const again = document.getElementById("di-nuovo");
const status = document.getElementById("stato");
// The field has the focus from the moment it exists, as this script
// follows it: an autofocus attribute would be applied late by a browser
// under load, and what was typed meanwhile lost.
field.focus();

class Stopped extends Error {}

// The run on screen: the lines handed over that the program has not read
// yet, the read that waits for the next one, and whether it is over.
let current = { queued: [], waiting: null, over: false };

const show = (text, kind) => {
  if (text === "") return;
  const node = document.createTextNode(text);
  if (kind) {
    const span = document.createElement("span");
    span.className = kind;
    span.append(node);
    screen.append(span);
  } else {
    screen.append(node);
  }
  if (!fitting) {
    fitting = true;
    requestAnimationFrame(fit);
  }
};

// The field takes the rest of the line after the program's last output, as
// a terminal's cursor would, or a line of its own when little is left;
// measured once a frame, as the frame is laid out anyway.
let fitting = false;
const fit = () => {
  fitting = false;
  const room = form.clientWidth - parseFloat(getComputedStyle(form).paddingRight) - cursor.offsetLeft;
  const least = 5 * 0.6 * parseFloat(getComputedStyle(field).fontSize);
  field.style.width = room >= least ? `${Math.floor(room)}px` : "100%";
};
new ResizeObserver(fit).observe(form);

const handOver = (text) => {
  const session = current;
  if (session.over) return;
  if (session.waiting) {
    session.waiting.resolve(text);
    session.waiting = null;
  } else {
    session.queued.push(text);
  }
};

// The program's read: the next line handed over, echoed where the program
// takes it, so that the screen shows what the program got, and in order.
const encoder = new TextEncoder();
const read = (session) =>
  new Promise((resolve, reject) => {
    if (session.over) reject(new Stopped());
    else if (session.queued.length > 0) resolve(session.queued.shift());
    else session.waiting = { resolve, reject };
  }).then((text) => {
    show(text);
    return encoder.encode(text);
  });

form.addEventListener("submit", (event) => {
  event.preventDefault();
  handOver(`${field.value}\n`);
  field.value = "";
});

// An input drops the line ends of what is pasted into it; a paste of
// several lines is as many lines typed, and the rest stays to be edited.
field.addEventListener("paste", (event) => {
  const pasted = event.clipboardData?.getData("text/plain") ?? "";
  if (!/[\r\n]/.test(pasted)) return;
  event.preventDefault();
  const after = field.value.slice(field.selectionEnd);
  const lines = (field.value.slice(0, field.selectionStart) + pasted).split(/\r\n|\r|\n/);
  const last = lines.pop();
  for (const line of lines) handOver(`${line}\n`);
  field.value = last + after;
  field.setSelectionRange(last.length, last.length);
});

const endInput = () => {
  handOver(field.value);
  field.value = "";
};

const stop = () => {
  const session = current;
  if (session.over) return;
  show(`${field.value}^C\n`);
  field.value = "";
  session.over = true;
  session.waiting?.reject(new Stopped());
};

// With text selected, on the page or in a field, Ctrl+C copies it, as
// anywhere on a page.
const nothingSelected = () => {
  const { selectionStart, selectionEnd } = document.activeElement ?? {};
  return String(getSelection()) === "" && (typeof selectionStart !== "number" || selectionStart === selectionEnd);
};

document.addEventListener("keydown", (event) => {
  if (current.over || !event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
  const key = event.key.toLowerCase();
  if (key === "d") {
    event.preventDefault();
    endInput();
  } else if (key === "c" && nothingSelected()) {
    event.preventDefault();
    stop();
  }
});
endButton.addEventListener("click", () => {
  endInput();
  field.focus();
});
stopButton.addEventListener("click", stop);

const decode = (text) => {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
};
// The module's text follows this script in the page.
const module = new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve)).then(() =>
  WebAssembly.compile(decode(document.getElementById("programma").textContent)),
);

const useJspi = hasJspi();
form.dataset.attesa = useJspi ? "JSPI" : "asyncify";

// The moment the prompt has been painted, on the page's own clock, for the
// benchmark: the first frame after it is shown.
let promptPainted = false;
const markPrompt = () => {
  if (promptPainted) return;
  promptPainted = true;
  requestAnimationFrame(() => setTimeout(() => performance.mark("prompt")));
};

// What is left in the field when a run ends goes nowhere, so it goes; what
// is typed before the first run starts is kept for it.
const setRunning = (running) => {
  if (!running) field.value = "";
  endButton.hidden = !running;
  stopButton.hidden = !running;
  again.hidden = running;
  field.disabled = !running;
  field.placeholder = running ? "" : "Il programma è terminato.";
};

async function start() {
  const session = { queued: [], waiting: null, over: false };
  current = session;
  screen.replaceChildren();
  setRunning(true);
  status.textContent = "Il programma è in esecuzione.";

  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  const output = (fd, bytes) => {
    if (session.over) return;
    show(decoders[fd].decode(bytes, { stream: true }), fd === 2 ? "errore" : "");
    markPrompt();
  };
  // A run ends as the program exits, or is stopped, or fails: a module
  // that this browser cannot compile cannot start, and running it again
  // would not help; a fault inside the module, or in the page's layer,
  // ends the run as an exit would.
  let ending;
  let canRunAgain = true;
  try {
    const compiled = await module.catch((error) => {
      canRunAgain = false;
      throw error;
    });
    const code = await run(compiled, { input: () => read(session), output, useJspi });
    ending =
      code === 0
        ? "Il programma è terminato normalmente, con stato 0."
        : `Il programma è terminato con un errore, con stato ${code}.`;
  } catch (error) {
    if (error instanceof Stopped) ending = "Il programma è stato fermato con Ctrl+C.";
    else if (!canRunAgain) ending = "Il programma non è potuto partire: questo browser non riesce a caricarlo.";
    else ending = "Il programma si è fermato per un errore interno.";
  }
  session.over = true;
  if (current !== session) return;
  const focusWasHere = form.contains(document.activeElement) || document.activeElement === document.body ||
    document.activeElement === endButton || document.activeElement === stopButton;
  setRunning(false);
  again.hidden = !canRunAgain;
  status.textContent = ending;
  if (focusWasHere && canRunAgain) again.focus();
}

again.addEventListener("click", () => {
  start();
  field.focus();
});
start();
