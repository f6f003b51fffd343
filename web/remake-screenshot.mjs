// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Makes web/screenshot.png, which BUILDING.md shows, from the one that the
// page's check in Chromium leaves in the build tree, and writes into it
// which page it shows: the SHA-256 of web/page/index.html and style.css
// together, in a text chunk named gettoni-page, which the documents' tests
// hold against the page. After cmake --workflow --preset wasi:
//
//   node web/remake-screenshot.mjs build/wasi/screenshot-chromium-JSPI-1000.png

import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { crc32 } from "node:zlib";

const [made] = process.argv.slice(2);
const here = new URL(".", import.meta.url);
const look = createHash("sha256")
  .update(readFileSync(new URL("page/index.html", here)))
  .update(readFileSync(new URL("page/style.css", here)))
  .digest("hex");

// A PNG is its signature and chunks, the first the header, 8 + 25 bytes.
const png = readFileSync(made);
const data = Buffer.from(`gettoni-page\0${look}`, "latin1");
const chunk = Buffer.alloc(12 + data.length);
chunk.writeUInt32BE(data.length, 0);
chunk.write("tEXt", 4, "latin1");
data.copy(chunk, 8);
chunk.writeUInt32BE(crc32(chunk.subarray(4, 8 + data.length)), 8 + data.length);
writeFileSync(new URL("screenshot.png", here), Buffer.concat([png.subarray(0, 33), chunk, png.subarray(33)]));
