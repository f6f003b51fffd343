// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The site's icon, drawn here as a PNG of any size, for site.mjs.

import { deflateSync } from "node:zlib";

// The icon: three tokens on the terminal's dark ground, all within the
// middle circle that a launcher's mask may leave (maskable icons: 40% of
// the side from the centre). An icon that is not maskable has its corners
// rounded and clear; a launcher shows a maskable one, or Apple's, whole.
export function drawIcon(size, { rounded }) {
  const ground = [0x1e, 0x1e, 0x1e];
  const token = [0xf2, 0xc2, 0x30];
  const rim = [0x9a, 0x6f, 0x00];
  const tokens = [
    [0.5, 0.36],
    [0.36, 0.6],
    [0.64, 0.6],
  ];
  const colourAt = (x, y) => {
    if (rounded) {
      const corner = 0.18;
      const dx = Math.max(corner - x, x - (1 - corner), 0);
      const dy = Math.max(corner - y, y - (1 - corner), 0);
      if (dx * dx + dy * dy > corner * corner) return null;
    }
    for (const [cx, cy] of tokens) {
      const distance = Math.hypot(x - cx, y - cy);
      if (distance <= 0.13) return distance >= 0.085 && distance <= 0.1 ? rim : token;
    }
    return ground;
  };
  // Each pixel is the mean of 4 × 4 samples, so edges are smooth.
  const samples = 4;
  const pixels = Buffer.alloc(size * size * 4);
  for (let row = 0; row < size; ++row) {
    for (let column = 0; column < size; ++column) {
      const sum = [0, 0, 0, 0];
      for (let i = 0; i < samples; ++i) {
        for (let j = 0; j < samples; ++j) {
          const colour = colourAt((column + (j + 0.5) / samples) / size, (row + (i + 0.5) / samples) / size);
          if (colour === null) continue;
          for (let c = 0; c < 3; ++c) sum[c] += colour[c];
          sum[3] += 1;
        }
      }
      const at = (row * size + column) * 4;
      for (let c = 0; c < 3; ++c) pixels[at + c] = sum[3] ? Math.round(sum[c] / sum[3]) : 0;
      pixels[at + 3] = Math.round((255 * sum[3]) / (samples * samples));
    }
  }
  return png(size, pixels);
}

// A PNG of 8-bit RGBA rows, each with no filter.
function png(size, pixels) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const typed = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const check = Buffer.alloc(4);
    check.writeUInt32BE(crc(typed));
    return Buffer.concat([length, typed, check]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let row = 0; row < size; ++row) {
    pixels.copy(rows, row * (size * 4 + 1) + 1, row * size * 4, (row + 1) * size * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}
