// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page as a blind pupil meets it, in Chromium or Firefox ESR, shown on
// DISPLAY, with Orca already running there: real keys, sent through the X
// server with xdotool, and what Orca says, read from its debug log.
//
//   node screen-reader.mjs chromium|firefox NODE_MODULES PAGE.html TEXTS_JSON ORCA_LOG
//
// check-screen-reader.sh starts all that it runs with. Orca's words vary
// from run to run, so what it says is judged by rules: spoken, spoken
// once, spoken before, not spoken. Each step waits for what Orca must say
// after it, and then for the echo of a key that changes nothing, Shift, so
// that all that the step made Orca say is in.

import { execFileSync } from "node:child_process";
import { closeSync, openSync, readSync, watch } from "node:fs";
import { pathToFileURL } from "node:url";
import { limit, timeLimitSeconds } from "./browsers.mjs";
import { capabilitiesOf, launch } from "./engines.mjs";
import { promptRow, readTexts } from "./page-cases.mjs";
import { names, statuses } from "./page/texts.mjs";
import { ended, readPage, readUntil } from "./reader.mjs";

const [engineName, modules, pagePath, textsPath, logPath] = process.argv.slice(2);
if (!capabilitiesOf(engineName).includes("screen-reader")) {
  console.error(`FAILED: Orca hears no page in ${engineName}`);
  process.exit(2);
}
const texts = readTexts(textsPath);
const url = pathToFileURL(pagePath).href;

// What Orca has said, an utterance a line of its log, with each line that
// goes on an utterance indented by 18 blanks.
const said = [];
let read = 0;
let pending = "";
let unread = "";
const readLog = () => {
  const log = openSync(logPath, "r");
  const chunk = Buffer.alloc(1 << 16);
  for (let length; (length = readSync(log, chunk, 0, chunk.length, read)) > 0; read += length) {
    unread += chunk.toString("utf8", 0, length);
  }
  closeSync(log);
  const lines = unread.split("\n");
  unread = lines.pop();
  for (const line of lines) {
    if (line.startsWith(" ".repeat(18))) {
      pending += `\n${line.slice(18)}`;
      continue;
    }
    const utterance = pending.match(/ - SPEECH OUTPUT: '(.*?)' ?\{'established[^{}]*\}/s);
    if (utterance) said.push(utterance[1].replace(/\s+/g, " ").trim());
    pending = line;
  }
};
let changed = () => {};
watch(logPath, () => changed());
// Resolves once Orca has said what `heard` holds of, to true, or, if it has
// not within `patience` seconds, far more than it takes on a busy machine,
// to false. The harness gives less to a copy that must stay silent.
const patience = Number(process.env.GETTONI_SCREEN_READER_PATIENCE ?? 60);
const until = (heard) =>
  new Promise((resolve) => {
    const done = (result) => {
      clearTimeout(late);
      changed = () => {};
      resolve(result);
    };
    const late = setTimeout(() => done(false), patience * 1000);
    changed = () => {
      readLog();
      if (heard(said)) done(true);
    };
    changed();
  });

let browser;
const timer = limit(timeLimitSeconds, () => browser?.close());

const spoke = (text) => (utterances) => utterances.some((utterance) => utterance.includes(text));
// A step waits for all that it must hear: a key pressed earlier would cut
// short what Orca has still to say.
const allOf = (...wanted) => (utterances) => wanted.every((text) => spoke(text)(utterances));
const xdotool = (...words) => execFileSync("xdotool", words);
// Keys as the X server sends them to the window with the focus.
const type = (text) => xdotool("type", "--delay", "80", "--", text);
const press = (key) => xdotool("key", "--delay", "80", key);
// What a step made Orca say: from here to the echo of Shift, once Orca has
// said what `heard` holds of, or has not in time, and the page has drawn
// two frames since, so that what the step changed is laid out, as it is by
// the time a pupil presses the next key.
const shift = /^(left )?shift$/;
const twoFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
const step = async (keys, heard, what) => {
  const from = said.length;
  await keys();
  if (!(await until((utterances) => heard(utterances.slice(from))))) {
    console.log(`  Orca did not say ${what} in ${patience} s`);
  }
  await page.evaluate(twoFrames);
  press("shift");
  if (!(await until((utterances) => shift.test(utterances.slice(from).at(-1))))) {
    console.log(`  Orca did not echo Shift in ${patience} s`);
  }
  const utterances = said.slice(from);
  if (process.env.GETTONI_SAID) for (const utterance of utterances) console.log(`  said: ${JSON.stringify(utterance)}`);
  return shift.test(utterances.at(-1)) ? utterances.slice(0, -1) : utterances;
};

// The rules that a step's utterances are held to, read as one text.
const once = (utterances, text) => utterances.join("\n").split(text).length === 2;
const before = (utterances, first, then) => {
  const all = utterances.join("\n");
  const at = all.indexOf(first);
  return at >= 0 && all.indexOf(then, at + first.length) >= 0;
};
const failures = [];
const hold = (name, rules) => {
  for (const [rule, ok] of rules) {
    console.log(`${ok ? "ok" : "FAILED"}: ${engineName}, ${name}: ${rule}`);
    if (!ok) failures.push(rule);
  }
};

browser = await launch(engineName, modules, { headless: false, accessibility: true });
const page = await browser.newPage();
// The browser's window has the keyboard before the page is there, as it
// has for a pupil who opens the page.
const window = execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--class", engineName], { encoding: "utf8" })
  .trim().split("\n").at(-1);
xdotool("windowfocus", "--sync", window);
await page.goto(url);

const prompt = promptRow(texts);
const share = texts.share_line_17_5.trimEnd();
const remainder = texts.remainder_line_17_5.trimEnd();
const { running, normally } = statuses;
const refusedEnding = statuses.withError(1);
const field = names.field;
const controls = [field, names.endButton, names.stopButton, names.againButton, "Focus mode", "Browse mode",
  "Che cosa scrive il programma", "unavailable"];

const start = await step(() => {}, allOf(field, prompt, running), "the field, the prompt and the run's status");
hold("the page's start", [
  ["the field is said, then the prompt, once", before(start, field, prompt) && once(start, prompt)],
  [`"${running}" is said once`, once(start, running)],
]);

const answer = await step(() => (type("17 5"), press("Return")), allOf(share, remainder, normally),
  "the answer and how the run ended");
// The line typed, which the screen shows once the program has read it,
// may be said with it, once.
const atMostOnce = (utterances, text) => utterances.join("\n").split(text).length <= 2;
hold("an answer", [
  ...[share, remainder, normally].map((text) => [`"${text}" is said once`, once(answer, text)]),
  ["the answer is said in the order of the screen, then how the run ended", before(answer, share, remainder) &&
    before(answer, remainder, normally)],
  ...[prompt, "17 5"].map((text) => [`"${text}" is said at most once`, atMostOnce(answer, text)]),
  ...[...controls, running].map((text) => [`"${text}" is not said`, !spoke(text)(answer)]),
]);

// Orca+A leaves the field for the page's text, where each Up reads the
// line above, from the answer's last line up to its first: each line the
// start of what one Up says.
await step(() => press("Insert+a"), spoke("Browse mode"), "browse mode");
const readBack = [];
const starts = (line) => readBack.findIndex((utterance) => utterance.startsWith(line));
for (let lines = 0; lines < 4 && starts(share) < 0; ++lines) {
  readBack.push((await step(() => press("Up"), (utterances) => utterances.length > 0, "a line"))[0] ?? "");
}
hold("the answer read again", [["Up reads it back line by line", starts(remainder) >= 0 &&
  starts(share) === starts(remainder) + 1]]);

const button = await step(() => press("Tab"), spoke(names.againButton), "the button that runs the program again");
const again = await step(() => press("Return"), allOf(field, prompt, running),
  "the field, the prompt and the status of the new run");
hold("a run again", [
  ["the field is said after the button is pressed", spoke(names.againButton)(button) && spoke(field)(again)],
  ["the prompt is said once", once(again, prompt)],
  [`"${running}" is said once`, once(again, running)],
]);
const refused = await step(() => (type("17 0"), press("Return")), allOf(texts.zero_boys, refusedEnding),
  "the error and how the run ended");
const shown = await readUntil({ evaluate: (fn, arg) => page.evaluate(fn, arg) }, ended, readPage);
hold("the new run", [
  ["every key reaches the program", shown.rows[0] === `${prompt} 17 0`],
  [`"${texts.zero_boys}" is said once, then how the run ended, once`, once(refused, texts.zero_boys) &&
    before(refused, texts.zero_boys, refusedEnding) && once(refused, refusedEnding)],
]);
if (shown.rows[0] !== `${prompt} 17 0`) console.log(`  the screen shows ${JSON.stringify(shown.rows)}`);

clearTimeout(timer);
await browser.close();
console.log(`${engineName}, with Orca: ${failures.length === 0 ? "every rule held" : `${failures.length} rules failed`}`);
process.exit(failures.length === 0 ? 0 : 1);
