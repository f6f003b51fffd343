// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page: a terminal where the pupil types as at a real one, and
// gettoni.wasm, embedded in the page, running in it. The terminal edits the
// line as a Unix terminal does: typed characters echo, Backspace takes the
// last one back, Enter hands the line to the program, Ctrl+D hands it over
// without a line end, or, on an empty line, ends the input.

import { Terminal } from "@xterm/xterm";
import { hasJspi, run } from "./wasi.js";

const red = "\x1b[31m";
const plain = "\x1b[0m";

// xterm.js names its parts in English for screen readers.
Terminal.strings.promptLabel = "Ingresso del terminale";
Terminal.strings.tooMuchOutput = "Troppe righe da leggere: il lettore di schermo le salta";

const terminal = new Terminal({
  convertEol: true,
  cursorBlink: true,
  fontSize: 18,
  rows: 12,
  screenReaderMode: true,
  theme: { background: "#1e1e1e", foreground: "#f0f0f0", red: "#ff8a80" },
});
terminal.open(document.getElementById("terminale"));
// Tab leaves the terminal, for the button and the source, as on a page.
terminal.attachCustomKeyEventHandler((event) => event.key !== "Tab");

const status = document.getElementById("stato");
const again = document.getElementById("di-nuovo");

// What has been typed on the line so far, and the lines typed but not yet
// read, each resolved by the next read.
let line = "";
let waiting = null;
const queued = [];
const encoder = new TextEncoder();

const handOver = (text) => {
  const typed = encoder.encode(text);
  if (waiting) {
    waiting(typed);
    waiting = null;
  } else {
    queued.push(typed);
  }
};
const input = () =>
  queued.length > 0 ? Promise.resolve(queued.shift()) : new Promise((resolve) => (waiting = resolve));

let running = false;
terminal.onData((data) => {
  if (!running) return;
  for (const character of data) {
    if (character === "\r") {
      terminal.write("\n");
      handOver(line + "\n");
      line = "";
    } else if (character === "\x7f" || character === "\b") {
      if (line.length > 0) {
        line = Array.from(line).slice(0, -1).join("");
        terminal.write("\b \b");
      }
    } else if (character === "\x04") {
      handOver(line);
      line = "";
    } else if (character >= " ") {
      line += character;
      terminal.write(character);
    }
  }
});

const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
const output = (fd, bytes) => {
  const text = decoders[fd].decode(bytes, { stream: true });
  terminal.write(fd === 2 ? red + text + plain : text);
};

const module = WebAssembly.compile(
  Uint8Array.from(atob(document.getElementById("programma").textContent), (c) => c.charCodeAt(0)),
);

async function start() {
  terminal.reset();
  line = "";
  queued.length = 0;
  status.textContent = "Il programma è in esecuzione.";
  again.hidden = true;
  running = true;
  terminal.focus();
  const code = await run(await module, { input, output, useJspi: hasJspi() });
  running = false;
  status.textContent = `Il programma è terminato con stato ${code}.`;
  again.hidden = false;
}

again.addEventListener("click", start);
start();
