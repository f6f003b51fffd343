// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Runs a WASI program with node's WASI, started by run.sh, which names
// the standard descriptors that were closed and hands over the program's
// input and output as descriptors 3 and 4:
//
//   node --no-warnings run.mjs CLOSED PROGRAM.wasm [ARGUMENT...]
//
// The program gets no environment and no files, and its exit status is the
// program's. node's WASI takes only open descriptors, so a closed one is
// given as /dev/null opened the other way: reading a closed input, or
// writing a closed output, then fails with EBADF, as it would. process.stdin
// is never touched: reading it would make standard input non-blocking.

import { openSync, readFileSync } from "node:fs";
import { WASI } from "node:wasi";

// The global process, since importing node:process reads every property.
const [closed, program, ...args] = process.argv.slice(2);
const handed = [3, 4, 2];
const descriptor = (fd) =>
  closed.includes(String(fd)) ? openSync("/dev/null", fd === 0 ? "w" : "r") : handed[fd];

const wasi = new WASI({
  version: "preview1",
  args: [program, ...args],
  env: {},
  stdin: descriptor(0),
  stdout: descriptor(1),
  stderr: descriptor(2),
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(program));
// wasiImport rather than getImportObject(), which Debian 12's node 18 lacks.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
