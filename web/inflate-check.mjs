// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The page's unpacking (page/inflate.mjs) against node's zlib: the module
// packed in each kind of block that deflate has, and nothing packed, come
// back byte for byte; data cut short, or of a kind that deflate does not
// have, is refused with an error, not unpacked into something else:
//
//   node inflate-check.mjs MODULE.wasm

import { readFileSync } from "node:fs";
import { constants, deflateRawSync } from "node:zlib";
import { inflate } from "./page/inflate.mjs";

const module = readFileSync(process.argv[2]);
const packed = deflateRawSync(module, { level: 9 });
const unpacked = [
  ["the module, as the page packs it", module, packed],
  ["the module in blocks of the fixed code", module, deflateRawSync(module, { strategy: constants.Z_FIXED })],
  ["the module in stored blocks", module, deflateRawSync(module, { level: 0 })],
  ["nothing", Buffer.alloc(0), deflateRawSync(Buffer.alloc(0))],
];
const refused = [
  ["the module's packed data cut in half", packed.subarray(0, packed.length >> 1), "cut short"],
  ["a block of the one type that deflate lacks", Buffer.from([0b111]), "no known type"],
  ["a stored block whose length's check is wrong", Buffer.from([0b001, 5, 0, 5, 0]), "damaged"],
];

let failed = 0;
const report = (name, fault) => {
  console.log(fault ? `FAILED: ${name}: ${fault}` : `ok: ${name}`);
  if (fault) failed += 1;
};
for (const [name, expected, data] of unpacked) {
  let fault = "";
  try {
    const bytes = Buffer.from(inflate(data));
    if (!bytes.equals(expected)) {
      const differs = bytes.findIndex((byte, i) => byte !== expected[i]);
      const at = differs < 0 ? Math.min(bytes.length, expected.length) : differs;
      fault = `expected ${expected.length} bytes, saw ${bytes.length}, the first that differs at ${at}`;
    }
  } catch (error) {
    fault = `expected ${expected.length} bytes, saw the error "${error.message}"`;
  }
  report(name, fault);
}
for (const [name, data, error] of refused) {
  let fault = "";
  try {
    fault = `expected an error that says "${error}", saw ${inflate(data).length} bytes unpacked`;
  } catch (thrown) {
    if (!thrown.message.includes(error)) fault = `expected an error that says "${error}", saw "${thrown.message}"`;
  }
  report(name, fault);
}
process.exitCode = failed ? 1 : 0;
