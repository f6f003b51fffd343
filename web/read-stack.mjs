// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Names the functions that can be on the stack when the program reads, for
// wasm-opt --asyncify to make only those able to wait: the rest of the
// module then runs as it was built. Runs the module, linked with its
// functions' names, under node's WASI on inputs that take each way the
// program can end, fed one byte per read so that every byte it takes can
// be the read that waits, and writes each function seen on the stack at a
// read as a pattern that wasm-opt matches, comma-separated with no line
// end, which Debian 12's wasm-opt would take into the last pattern:
//
//   node read-stack.mjs PROGRAM.wasm LIST
//
// A read on a path that these inputs miss traps in the module built with
// asyncify's asserts, which the suite runs too.

import { openSync, readFileSync, writeFileSync } from "node:fs";
import { WASI } from "node:wasi";

const [program, listPath] = process.argv.slice(2);
const inputs = ["17 5\n", "17\n5\n", "  17 \t\n\n  5  \n", "", "\n", "17", "17 ", "17\n", "x\n", "17 x\n",
  "-2147483648 -1\n", "2147483648 1\n", "1 0\n", "+3 -2\n", "0x10 3\n", "17 5 6\n"];

// wasm-opt splits a list at its commas, but for those within brackets, and
// takes `*` for any run of characters. So a bracketed group that holds a
// comma stands as `*`, and so do an operator's symbols, which may be
// brackets: `operator>>(int&)` would close two.
function pattern(name) {
  const plain = name.replace(/operator[^\w\s(]+/g, "operator*");
  let out = "";
  for (let at = 0; at < plain.length; ) {
    if (!"<(".includes(plain[at])) {
      out += plain[at++];
      continue;
    }
    let end = at;
    for (let depth = 0; end < plain.length; ++end) {
      depth += "<(".includes(plain[end]) ? 1 : ">)".includes(plain[end]) ? -1 : 0;
      if (depth === 0) break;
    }
    const group = plain.slice(at, end + 1);
    out += group.includes(",") ? `${group[0]}*${group.at(-1)}` : group;
    at = end + 1;
  }
  return out;
}

const module = await WebAssembly.compile(readFileSync(program));
const names = new Set();
Error.stackTraceLimit = Infinity;
const nowhere = openSync("/dev/null", "w");
for (const input of inputs) {
  const bytes = new TextEncoder().encode(input);
  let taken = 0;
  let memory;
  const wasi = new WASI({ version: "preview1", args: [program], env: {}, returnOnExit: true, stdout: nowhere, stderr: nowhere });
  const fdRead = (fd, iovs, count, readCount) => {
    const saved = Error.prepareStackTrace;
    Error.prepareStackTrace = (_, frames) => frames;
    const frames = new Error().stack;
    Error.prepareStackTrace = saved;
    for (const frame of frames) {
      if (frame.getFileName()?.startsWith("wasm://")) names.add(frame.getFunctionName());
    }
    const view = new DataView(memory.buffer);
    const size = count > 0 ? Math.min(1, view.getUint32(iovs + 4, true), bytes.length - taken) : 0;
    if (size > 0) new Uint8Array(memory.buffer)[view.getUint32(iovs, true)] = bytes[taken++];
    view.setUint32(readCount, size, true);
    return fd === 0 ? 0 : 8; // EBADF: the program reads only its standard input
  };
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: { ...wasi.wasiImport, fd_read: fdRead },
  });
  memory = instance.exports.memory;
  wasi.start(instance);
}
if (names.size === 0 || [...names].some((name) => name === null || /^wasm-function\[/.test(name))) {
  throw new Error(`read-stack.mjs: ${program} holds no names for the functions at its reads, linked with --strip-all?: ${[...names]}`);
}
const patterns = [...new Set([...names].map(pattern))].sort();
writeFileSync(listPath, patterns.join(","));
console.log(`read-stack.mjs: ${patterns.length} functions can be on the stack at a read`);
