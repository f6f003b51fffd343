// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Makes the site: a folder that any static server serves as it is, with
// the page that build.mjs made, a web app manifest, the icons (icons.mjs),
// and the service worker that keeps them for use without the network.
//
//   node site.mjs PAGE.html VERSION DESCRIPTION SITE_DIR

import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { drawIcon } from "./icons.mjs";
import { withDigests } from "./policy.mjs";

const [pagePath, projectVersion, description, site] = process.argv.slice(2);
const here = fileURLToPath(new URL(".", import.meta.url));
const background = "#ffffff";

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
// The worker keeps each file with its bytes' SHA-256, the page as "./".
const kept = Object.entries(files).map(([name, content]) =>
  `${JSON.stringify(name === "index.html" ? "./" : name)}: "${createHash("sha256").update(content).digest("hex")}"`);
files["service-worker.js"] = readFileSync(join(here, "service-worker.js"), "utf8")
  .replace("/*VERSION*/", () => version)
  .replace("/*FILES*/", () => kept.join(", "));

mkdirSync(site, { recursive: true });
for (const [name, content] of Object.entries(files)) writeFileSync(join(site, name), content);
