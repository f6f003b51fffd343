// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Makes web/screenshot.png, which BUILDING.md shows, from the one that the
// page's check in Chromium leaves in the build tree, and writes into it
// which page it shows: the SHA-256 of what makes what it shows, the page's
// markup, styles and scripts, then the program's texts on its screen, a run
// of `17 0`, each with a line end, and the files' paths, in a text chunk
// named gettoni-page, which the documents' tests hold against those files
// and the program's texts. After cmake --workflow --preset wasi:
//
//   node web/remake-screenshot.mjs build/wasi/screenshot-chromium-JSPI-1000.png build/wasi/suite/tests/texts.json

import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";

const [made, textsPath] = process.argv.slice(2);
const top = new URL("..", import.meta.url);
const shown = ["web/page/index.html", "web/page/style.css", "web/page/main.js", "web/page/field.mjs", "web/page/texts.mjs"];
const texts = JSON.parse(readFileSync(textsPath, "utf8"));
const hash = createHash("sha256");
for (const path of shown) hash.update(readFileSync(new URL(path, top)));
for (const name of ["prompt", "zero_boys"]) hash.update(`${texts[name]}\n`);

// PNG's CRC-32, written out: node:zlib has crc32 only from node 20.15 on.
const crc32 = (bytes) => {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
};

// A PNG is its signature and chunks, the first the header, 8 + 25 bytes.
const png = readFileSync(made);
const data = Buffer.from(`gettoni-page\0${hash.digest("hex")} ${shown.join(" ")}`, "latin1");
const chunk = Buffer.alloc(12 + data.length);
chunk.writeUInt32BE(data.length, 0);
chunk.write("tEXt", 4, "latin1");
data.copy(chunk, 8);
chunk.writeUInt32BE(crc32(chunk.subarray(4, 8 + data.length)), 8 + data.length);
writeFileSync(new URL("web/screenshot.png", top), Buffer.concat([png.subarray(0, 33), chunk, png.subarray(33)]));
