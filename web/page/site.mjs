// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Makes the site: a folder that any static server serves as it is, with
// the page that build.mjs made, a web app manifest, the icons, drawn here,
// and the service worker that keeps them for use without the network.
//
//   node site.mjs PAGE.html VERSION DESCRIPTION SITE_DIR

import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";
import { withDigests } from "./policy.mjs";

const [pagePath, projectVersion, description, site] = process.argv.slice(2);
const here = fileURLToPath(new URL(".", import.meta.url));
const background = "#ffffff";

// The icon: three tokens on the terminal's dark ground, all within the
// middle circle that a launcher's mask may leave (maskable icons: 40% of
// the side from the centre). An icon that is not maskable has its corners
// rounded and clear; a launcher shows a maskable one, or Apple's, whole.
function drawIcon(size, { rounded }) {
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

const icons = {
  "icon-192.png": drawIcon(192, { rounded: true }),
  "icon-512.png": drawIcon(512, { rounded: true }),
  "icon-maskable-512.png": drawIcon(512, { rounded: false }),
  "apple-touch-icon.png": drawIcon(180, { rounded: false }),
};
const manifest = {
  lang: "it",
  dir: "ltr",
  name: "gettoni",
  short_name: "gettoni",
  description,
  // With no "id", the app is known by its start_url, so two copies in two
  // folders of one host are two apps.
  start_url: "./",
  scope: "./",
  display: "standalone",
  theme_color: background,
  background_color: background,
  icons: [
    { src: "icon-192.png", sizes: "192x192", type: "image/png" },
    { src: "icon-512.png", sizes: "512x512", type: "image/png" },
    { src: "icon-maskable-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
  ],
};

// The page as it is, with the manifest, the icons and the service worker
// named in its head, and allowed by its policy: the worker, the manifest
// and the icons from its own folder, the script that registers the worker
// by its digest, and nothing more.
const page = readFileSync(pagePath, "utf8");
const policy = "default-src 'none';";
const head = `<meta name="theme-color" content="${background}">
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" href="icon-192.png" sizes="192x192" type="image/png">
<link rel="apple-touch-icon" href="apple-touch-icon.png">
<!-- Once the page is up, it keeps itself for use without the network; where
     the browser cannot, the page works just the same. -->
<script>
addEventListener("load", () => navigator.serviceWorker?.register("service-worker.js").catch(() => {}));
</script>
</head>`;
if (!page.includes(policy) || !page.includes("</head>")) throw new Error(`${pagePath} is not the page`);
const files = {
  "index.html": withDigests(
    page
      .replace(policy, () => `${policy} worker-src 'self'; manifest-src 'self'; img-src 'self';`)
      .replace("</head>", () => head),
  ),
  "manifest.webmanifest": `${JSON.stringify(manifest, null, 2)}\n`,
  ...icons,
};

// The version names the cache: the project's, and a digest of every other
// file, so that any change to the site is a new version.
const digest = createHash("sha256");
for (const [name, content] of Object.entries(files)) digest.update(name).update("\0").update(content);
const version = `${projectVersion}-${digest.digest("hex").slice(0, 16)}`;
const kept = ["./", ...Object.keys(files).filter((name) => name !== "index.html")];
files["service-worker.js"] = readFileSync(join(here, "service-worker.js"), "utf8")
  .replace("/*VERSION*/", () => version)
  .replace("/*FILES*/", () => kept.map((name) => JSON.stringify(name)).join(", "));

mkdirSync(site, { recursive: true });
for (const [name, content] of Object.entries(files)) writeFileSync(join(site, name), content);
