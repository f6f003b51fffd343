// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page: a log of what the program writes and a text field where the
// pupil edits the line, with gettoni.wasm, embedded in the page, running
// behind them. The browser edits the line, so on-screen keyboards, input
// methods, dictation and paste work as in any form. Enter hands the line
// and a line end to the program; Ctrl+D hands it over without one, or, on
// an empty line, ends the input; Ctrl+C stops the program.

import { inflate } from "./inflate.mjs";
import { endedPlaceholder, ids, statuses } from "./texts.mjs";
import { hasJspi, run } from "./wasi.mjs";

const form = document.getElementById(ids.form);
const screen = document.getElementById(ids.screen);
const cursor = document.getElementById(ids.cursor);
const field = document.getElementById(ids.field);
const endButton = document.getElementById(ids.endButton);
const stopButton = document.getElementById(ids.stopButton);
const again = document.getElementById(ids.againButton);
const status = document.getElementById(ids.status);
const early = window.gettoniEarly;

class Stopped extends Error {}

// The run on screen: what was handed over, of which the program has read
// the pieces before `next`; the read that waits for more; whether the
// program has begun to read, and whether the run is over. An empty piece is the
// end of the input.
const newSession = () => ({ pieces: [], next: 0, waiting: null, reading: false, over: false });
let current = newSession();

// What the screen gains in one frame, and how the run goes, is said as one
// text, from a live region of its own that is not shown: of several
// elements that a screen reader is told of at once, it says each, in no
// set order. The last text said stays there, after the buttons, where
// the status stands on the screen.
const announcer = document.getElementById(ids.announcer);
let toSay = "";
let sayingSoon = false;
const say = (text) => {
  toSay += text;
  // What is said before the recording is settled waits for the program's
  // own first words, which come before it.
  if (sayingSoon || firstWrites !== null) return;
  sayingSoon = true;
  painted().then(() => {
    sayingSoon = false;
    if (toSay.trim() !== "") {
      const said = document.createElement("p");
      said.textContent = toSay;
      announcer.replaceChildren(said);
    }
    toSay = "";
  });
};
// Each line on the screen is an element, so that a screen reader reads the
// lines back one by one; a line written in pieces, as the pupil's line
// echoed after the prompt, is one line. New lines go at the end of the
// screen, or `into` a fragment.
let openLine = null;
const putLines = (text, nodes, into = screen) => {
  for (const line of text.split(/(?<=\n)/)) {
    if (line === "") continue;
    if (openLine === null) {
      openLine = document.createElement("span");
      openLine.setAttribute("role", "paragraph");
      into.append(openLine);
    }
    openLine.append(nodes(line));
    if (line.endsWith("\n")) openLine = null;
  }
  say(text);
};
// How the run goes is shown below the buttons and said after what the
// program wrote, never before.
const setStatus = (text) => {
  status.textContent = text;
  say(`\n${text}\n`);
};
// What the program wrote on standard output is plain text, and on
// standard error in red.
const written = (fd) => (text) => {
  if (fd !== 2) return document.createTextNode(text);
  const span = document.createElement("span");
  span.className = "errore";
  span.textContent = text;
  return span;
};
const show = (text, fd = 1, into = screen) => {
  if (text === "") return;
  putLines(text, written(fd), into);
};

// What the program writes before it first reads, which the build recorded
// from the module and put on the screen, laid out as the page lays it out,
// so that the prompt is there from the first paint. The first run's writes
// are held against it: while they agree with it, the screen stays as it
// is. At the first read or the run's end, what the program wrote is said,
// as all the rest is; and where it differs from the recording, it takes
// the recording's place, in one step that paints nothing in between.
// Each side is compared as one text, with a mark where the stream changes.
const asText = (writes) => {
  let text = "";
  let lastFd = 0;
  for (const [fd, part] of writes) {
    if (part === "") continue;
    text += (fd === lastFd ? "" : String.fromCharCode(fd)) + part;
    lastFd = fd;
  }
  return text;
};
const recordedNodes = [...screen.childNodes];
const recorded = asText(recordedNodes.flatMap((line) => [...line.childNodes])
  .map((node) => [node.nodeType === Node.TEXT_NODE ? 1 : 2, node.textContent]));
// The first run's writes, until they are settled.
let firstWrites = recordedNodes.length > 0 ? [] : null;
const settleRecording = () => {
  if (firstWrites === null) return;
  const writes = firstWrites;
  firstWrites = null;
  // What was to be said meanwhile comes after what the program wrote.
  const saidSince = toSay;
  toSay = "";
  const shownSince = screen.lastChild !== recordedNodes.at(-1);
  if (asText(writes) === recorded) {
    if (!shownSince && !recorded.endsWith("\n")) openLine = recordedNodes.at(-1);
    say(writes.map(([, text]) => text).join(""));
  } else {
    // In the recording's place, before what a stop may have shown since;
    // put in before the place goes, as a replacement in one step would
    // leave a selection over the place empty.
    const place = document.createComment("");
    recordedNodes[0].before(place);
    for (const node of recordedNodes) node.remove();
    const openSince = openLine;
    openLine = null;
    const replacement = document.createDocumentFragment();
    for (const [fd, text] of writes) show(text, fd, replacement);
    place.before(replacement);
    place.remove();
    if (shownSince) openLine = openSince;
  }
  say(saidSince);
};
// Whether a write is held against the recording, and so shown already.
const heldAgainstRecording = (fd, text) => {
  if (firstWrites === null) return false;
  firstWrites.push([fd, text]);
  if (!recorded.startsWith(asText(firstWrites))) settleRecording();
  return true;
};

// What the program read, each line isolated from the text around it, so
// that a direction mark pasted into it cannot turn the program's own text
// around. Lines, each with its line end if it has one; a run of line ends
// is one text, as a long paste is mostly empty lines, and a node for each
// would make the page ten times slower.
const isolated = (...lines) => {
  const echoed = document.createDocumentFragment();
  let ends = "";
  for (const line of lines) {
    const text = line.endsWith("\n") ? line.slice(0, -1) : line;
    if (text !== "") {
      if (ends !== "") echoed.append(ends);
      ends = "";
      const part = document.createElement("bdi");
      part.textContent = text;
      echoed.append(part);
    }
    if (text !== line) ends += "\n";
  }
  if (ends !== "") echoed.append(ends);
  return echoed;
};
// A long paste's lines are laid out in blocks of lines, each drawn only
// while it is in view, so that the page stays as quick as with a few.
const linesPerBlock = 1000;
const echo = (text) => {
  const lines = text.split(/(?<=\n)/);
  if (lines.length <= linesPerBlock + 1) {
    putLines(text, isolated);
  } else {
    const last = lines.length - 1;
    putLines(lines[0], isolated);
    for (let from = 1; from < last; from += linesPerBlock) {
      const to = Math.min(from + linesPerBlock, last);
      const block = document.createElement("div");
      block.className = "righe";
      block.style.containIntrinsicBlockSize = `auto ${to - from}lh`;
      block.append(isolated(...lines.slice(from, to)));
      screen.append(block);
    }
    putLines(lines[last], isolated);
  }
};

// Everything handed over since the program's last read, in one piece, up
// to the end of the input, which is a read of its own: a paste of many
// lines is read in few reads, of whole lines of about `mostAtOnce`
// characters at most, so that each line is echoed whole.
const mostAtOnce = 65536;
const take = (session) => {
  const { pieces } = session;
  if (pieces[session.next] === "") {
    session.next += 1;
    return "";
  }
  let end = session.next;
  while (end < pieces.length && pieces[end] !== "") end += 1;
  let text = pieces.slice(session.next, end).join("");
  session.next = end;
  const lineEnd = text.lastIndexOf("\n", mostAtOnce - 1);
  const cut = lineEnd >= 0 ? lineEnd + 1 : text.indexOf("\n") + 1;
  if (text.length > mostAtOnce && cut > 0 && cut < text.length) {
    session.next -= 1;
    pieces[session.next] = text.slice(cut);
    text = text.slice(0, cut);
  }
  if (session.next === pieces.length) {
    session.pieces = [];
    session.next = 0;
  }
  return text;
};

// What is handed over before the program begins to read stays in sight
// after the screen, as a terminal shows what is typed ahead, until the
// program reads it and it is echoed in its place; while the module is
// still on its way, the status says so.
const typedAhead = document.getElementById(ids.typedAhead);
let arrived = false;

const handOver = (text) => {
  const session = current;
  if (session.over) return;
  session.pieces.push(text);
  if (!session.reading) {
    typedAhead.append(text);
    if (!arrived) early.arriving();
  }
  if (session.waiting) {
    const { resolve } = session.waiting;
    session.waiting = null;
    resolve(take(session));
  }
};

// The program's read: what was handed over, echoed where the program takes
// it, so that the screen shows what the program got, and in order. Reads
// of what is there already run on in one task of the page's for at most
// `busiestTurn` ms; then the page takes its turn, paints and takes keys.
const encoder = new TextEncoder();
const busiestTurn = 50;
let turnStarted = 0;
const nextTurn = () =>
  new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = resolve;
    port2.postMessage(null);
  });
const read = async (session) => {
  settleRecording();
  session.reading = true;
  if (session.next < session.pieces.length && performance.now() - turnStarted > busiestTurn) {
    await nextTurn();
    turnStarted = performance.now();
  }
  if (session.over) throw new Stopped();
  let text;
  if (session.next < session.pieces.length) {
    text = take(session);
  } else {
    text = await new Promise((resolve, reject) => {
      session.waiting = { resolve, reject };
    });
    turnStarted = performance.now();
  }
  echo(text);
  if (typedAhead.firstChild) typedAhead.replaceChildren(session.pieces.slice(session.next).join(""));
  return encoder.encode(text);
};

const submitLine = () => {
  handOver(`${field.value}\n`);
  field.value = "";
};
form.addEventListener("submit", (event) => {
  event.preventDefault();
  submitLine();
});

// An input drops the line ends of what is pasted into it; a paste of
// several lines is as many lines typed, and the rest stays to be edited.
// A line longer than a field holds, as a paste can make it, is handed over
// as it stands, as Ctrl+D would, and what followed the cursor stays:
// WebKit's field cuts a line at 524,288 characters without a word.
const longestLine = 65536;
field.addEventListener("paste", (event) => {
  if (field.readOnly) return;
  const pasted = event.clipboardData?.getData("text/plain") ?? "";
  const after = field.value.slice(field.selectionEnd);
  const text = (field.value.slice(0, field.selectionStart) + pasted).replace(/\r\n?/g, "\n");
  let handed = text.lastIndexOf("\n") + 1;
  if (text.length - handed + after.length > longestLine) handed = text.length;
  if (handed === 0) return;
  event.preventDefault();
  handOver(text.slice(0, handed));
  const rest = text.slice(handed);
  field.value = rest + after;
  field.setSelectionRange(rest.length, rest.length);
});

const endInput = () => {
  handOver(field.value);
  field.value = "";
};

// What was handed over and not yet read stays on the screen, before the
// ^C, as a terminal shows what was typed whether or not it was read.
const stop = () => {
  const session = current;
  if (session.over) return;
  typedAhead.replaceChildren();
  echo(session.pieces.slice(session.next).join("") + field.value);
  show("^C\n");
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

// A key that types into the field: a character, Enter or Backspace, with
// no Ctrl or Command held, which would make it a shortcut.
const typesInField = (event) =>
  (event.key.length === 1 || event.key === "Enter" || event.key === "Backspace") && !event.ctrlKey && !event.metaKey;
const typeInField = (key) => {
  field.focus();
  if (key === "Enter") {
    submitLine();
  } else if (key === "Backspace") {
    const end = field.selectionEnd;
    const start = field.selectionStart === end ? Math.max(0, end - 1) : field.selectionStart;
    field.setRangeText("", start, end, "end");
  } else {
    field.setRangeText(key, field.selectionStart, field.selectionEnd, "end");
  }
};
// The run's part of the page: the page itself, the terminal and its
// buttons, but not the source or the licences. "Esegui di nuovo" is one of
// them for the moment between its click and its going, when a screen
// reader may put the focus back on it.
const ofTheRun = (element) =>
  element === null || element === document.body || form.contains(element) || element === endButton ||
  element === stopButton || element === again;
// During a run, a key typed where nothing takes it, on the run's part of
// the page but for the field, goes to the field, so that no key is lost:
// after Tab, say, the rest of the line goes on in the field. A button keeps
// Enter and Space.
const takesNoTyping = (element, key) =>
  ofTheRun(element) && element !== field && !(element instanceof HTMLButtonElement && (key === "Enter" || key === " "));

document.addEventListener("keydown", (event) => {
  if (current.over || event.defaultPrevented) return;
  if (event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey) {
    const key = event.key.toLowerCase();
    if (key === "d") {
      event.preventDefault();
      endInput();
    } else if (key === "c" && nothingSelected()) {
      event.preventDefault();
      stop();
    }
  } else if (takesNoTyping(document.activeElement, event.key) && typesInField(event)) {
    event.preventDefault();
    typeInField(event.key);
  }
});
// The buttons work from now on.
endButton.disabled = false;
stopButton.disabled = false;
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
// The module's text comes before this script in the page. It is unpacked
// and compiled once the page is painted, which the screen, with the
// recorded prompt, needs no module for; a page out of sight paints
// nothing, and waits for no frame.
const painted = () =>
  new Promise((resolve) => {
    if (document.visibilityState === "hidden") resolve();
    else requestAnimationFrame(() => setTimeout(resolve));
  });
const module = painted().then(() =>
  WebAssembly.compile(inflate(decode(document.getElementById(ids.program).textContent))),
);

const useJspi = hasJspi();
form.dataset.attesa = useJspi ? "JSPI" : "fallback";

// What is left in the field when a run ends goes nowhere, so it goes; what
// is typed before the first run starts is kept for it. Between runs the
// field takes nothing and Tab passes it by, but it keeps the focus that it
// has, so that nothing is said about it and a screen reader stays where
// the pupil is. A module that cannot start cannot be run again.
let canRunAgain = true;
// The buttons that the run's state takes away: a button that goes with the
// focus, which a screen reader may have put back on it, hands it on first.
const goingButtons = () => (current.over ? [endButton, stopButton] : [again]);
const showButtons = () => {
  if (goingButtons().includes(document.activeElement)) field.focus();
  endButton.hidden = current.over;
  stopButton.hidden = current.over;
  again.hidden = !current.over || !canRunAgain;
};
const setRunning = (running) => {
  if (!running) field.value = "";
  field.readOnly = !running;
  field.tabIndex = running ? 0 : -1;
  field.setAttribute("aria-disabled", String(!running));
  field.placeholder = running ? "" : endedPlaceholder;
  // A button that has the focus hands it to the field, and goes a frame
  // later, once a screen reader has heard of the move: a control that goes
  // with the focus leaves it nowhere, and the reader out of the field.
  if (goingButtons().includes(document.activeElement)) {
    field.focus();
    painted().then(showButtons);
  } else {
    showButtons();
  }
};

async function start() {
  const session = newSession();
  current = session;
  setRunning(true);

  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  const output = (fd, bytes) => {
    const text = decoders[fd].decode(bytes, { stream: true });
    if (heldAgainstRecording(fd, text) || session.over) return;
    show(text, fd);
  };
  // A run ends as the program exits, or is stopped, or fails: a module
  // that this browser cannot compile cannot start, and running it again
  // would not help; a fault inside the module, or in the page's layer,
  // ends the run as an exit would.
  let ending;
  try {
    const compiled = await module.catch((error) => {
      canRunAgain = false;
      throw error;
    });
    arrived = true;
    if (current === session && !session.over) setStatus(statuses.running);
    const code = await run(compiled, { input: () => read(session), output, useJspi });
    ending = code === 0 ? statuses.normally : statuses.withError(code);
  } catch (error) {
    if (error instanceof Stopped) ending = statuses.stopped;
    else if (!canRunAgain) ending = statuses.cannotStart;
    else ending = statuses.internalError;
  }
  session.over = true;
  settleRecording();
  if (current !== session) return;
  const focusWasHere = ofTheRun(document.activeElement);
  setRunning(false);
  setStatus(ending);
  // A key pressed out of habit after the last Enter changes nothing, and
  // Tab leads on to "Esegui di nuovo". The end of the output is brought
  // into view, unless the pupil is reading elsewhere.
  if (focusWasHere) cursor.scrollIntoView({ block: "nearest" });
}

// A click in Safari leaves the focus where it was, so the field takes it
// here too.
again.addEventListener("click", () => {
  screen.replaceChildren();
  openLine = null;
  start();
  field.focus();
});
start();

// What reached the page before this script, which a script first in the
// page kept, is handed on now, in order: keys that no field took, typed
// into the field, and lines sent from it, which it showed.
removeEventListener("keydown", early.key);
removeEventListener("submit", early.line);
typedAhead.replaceChildren();
for (const kept of early.kept) {
  if ("line" in kept) handOver(`${kept.line}\n`);
  else if (typesInField(kept)) typeInField(kept.key);
}
