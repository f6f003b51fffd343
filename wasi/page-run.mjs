// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Runs a WASI program through the page's own WASI layer, web/page/wasi.mjs,
// under node, so that the suite tests what the page runs. Started by run.sh,
// which hands over the program's input and output as descriptors 3 and 4:
//
//   node --no-warnings page-run.mjs CLOSED fallback|JSPI PROGRAM.wasm
//
// The fallback takes the module that wasm-opt --asyncify made, as a browser
// without JSPI does. Standard input reaches the layer as typing reaches the
// page: in parts of many sizes, each after a pause of its own, both drawn
// from GETTONI_SEED, which the suite prints and sets for every program it
// starts. A page has no files, no closed descriptors and no command line,
// so a run that asks for one fails.

import { read, readFileSync, writeSync } from "node:fs";
import { hasJspi, run } from "../web/page/wasi.mjs";

const [closed, mode, program, ...args] = process.argv.slice(2);
const cannot = closed !== "" ? `descriptors ${closed} closed`
  : !["fallback", "JSPI"].includes(mode) || (mode === "JSPI" && !hasJspi()) ? `mode ${mode}`
  : args.length > 0 ? "arguments" : "";
if (cannot) {
  console.error(`page-run.mjs: a page cannot run with ${cannot}`);
  process.exit(125);
}

// mulberry32, enough to vary the parts and pauses and to replay them.
let state = Number(BigInt(process.env.GETTONI_SEED ?? "0") % 4294967296n);
const random = () => {
  state = (state + 0x6d2b79f5) | 0;
  let t = Math.imul(state ^ (state >>> 15), 1 | state);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const oneOf = (choices) => choices[Math.floor(random() * choices.length)];

const pause = () =>
  oneOf([
    () => Promise.resolve(),
    () => new Promise((resolve) => setImmediate(resolve)),
    () => new Promise((resolve) => setTimeout(resolve, Math.floor(random() * 4))),
  ])();
const input = async () => {
  const size = oneOf([1, 1, 2, 3, 7, 64, 4096, 65536]);
  const bytes = await new Promise((resolve, reject) => {
    const buffer = new Uint8Array(size);
    read(3, buffer, 0, size, null, (error, count) => (error ? reject(error) : resolve(buffer.subarray(0, count))));
  });
  await pause();
  return bytes;
};
const output = (fd, bytes) => {
  for (let at = 0; at < bytes.length; ) at += writeSync(fd === 1 ? 4 : 2, bytes, at);
};

const module = await WebAssembly.compile(readFileSync(program));
process.exitCode = await run(module, { input, output, useJspi: mode === "JSPI" });
