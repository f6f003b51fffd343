// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Makes gettoni.html, one file that works offline: the page's script,
// bundled by esbuild with xterm.js, its styles, the module and the
// program's source, with the licences of the code of others that it holds.
//
//   node build.mjs NODE_MODULES MODULE.wasm SOURCE.cpp OUTPUT.html

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [modules, wasm, source, html] = process.argv.slice(2);
const here = new URL(".", import.meta.url).pathname;
const esbuild = await import(join(modules, "esbuild", "lib", "main.js"));

const script = await esbuild.build({
  entryPoints: [join(here, "main.js")],
  bundle: true,
  format: "iife",
  minify: true,
  legalComments: "none",
  nodePaths: [modules],
  target: "es2020",
  write: false,
});
const style = await esbuild.transform(
  readFileSync(join(modules, "@xterm", "xterm", "css", "xterm.css"), "utf8") +
    readFileSync(join(here, "style.css"), "utf8"),
  { loader: "css", minify: true, legalComments: "none" },
);

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
// The licence of each package whose code the page holds.
const notices = [
  ["xterm.js", join(modules, "@xterm", "xterm", "LICENSE")],
  ["esbuild", join(modules, "esbuild", "LICENSE.md")],
]
  .map(([name, file]) => `<h3>${name}</h3>\n<pre>${escaped(readFileSync(file, "utf8"))}</pre>`)
  .join("\n");

const parts = {
  "/*STYLE*/": style.code,
  "/*SOURCE*/": escaped(readFileSync(source, "utf8")),
  "/*NOTICES*/": notices,
  "/*WASM*/": readFileSync(wasm).toString("base64"),
  // A script may not hold its own end tag.
  "/*SCRIPT*/": script.outputFiles[0].text.replace(/<\/script/gi, "<\\/script"),
};
let page = readFileSync(join(here, "index.html"), "utf8");
for (const [mark, text] of Object.entries(parts)) {
  page = page.replace(mark, () => text);
}
writeFileSync(html, page);
