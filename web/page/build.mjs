// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Makes gettoni.html, one file that works offline: the page's script,
// bundled by esbuild, its styles, the module, packed, and the program's
// source, with the licences of the code of others that the module holds;
// what the program writes before it first reads, which the page shows
// from its first paint; and the policy that names the page's scripts and
// styles.
//
//   node build.mjs NODE_MODULES MODULE.wasm SOURCE.cpp WASI_LIBC_COPYRIGHT OUTPUT.html

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateRawSync } from "node:zlib";
import { inflate } from "./inflate.mjs";
import { withDigests } from "./policy.mjs";
import { run } from "./wasi.mjs";

const [modules, wasm, source, wasiLibcCopyright, html] = process.argv.slice(2);
const module = readFileSync(wasm);
// A path, not a URL's, which would keep a blank or an accent escaped.
const here = fileURLToPath(new URL(".", import.meta.url));
const esbuild = await import(join(modules, "esbuild", "lib", "main.js"));

// A script, bundled; as a script may not hold its own end tag, any is
// escaped.
const bundled = async (entry) => {
  const built = await esbuild.build({
    entryPoints: [join(here, entry)],
    bundle: true,
    format: "iife",
    minify: true,
    legalComments: "none",
    nodePaths: [modules],
    target: "es2020",
    write: false,
  });
  return built.outputFiles[0].text.replace(/<\/script/gi, "<\\/script");
};
const style = await esbuild.transform(readFileSync(join(here, "style.css"), "utf8"), {
  loader: "css",
  minify: true,
  legalComments: "none",
});

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
// The code of others that the module holds: the C library, whose notices
// are those of Debian's package, and LLVM's C++ library and run-time, whose
// licence asks for no notice in a compiled program.
const notices = `<h3>wasi-libc</h3>
<pre>${escaped(readFileSync(wasiLibcCopyright, "utf8"))}</pre>
<h3>libc++, libc++abi e compiler-rt di LLVM</h3>
<p>Licenza Apache 2.0 con l'eccezione LLVM (<code>Apache-2.0 WITH LLVM-exception</code>), che non chiede di riportarne l'avviso in un programma compilato.</p>`;

// What the program writes before its first read depends on nothing but the
// module, so it is run here, through the page's own layer, up to that read,
// and what it wrote is laid out as the page lays it out: each line an
// element, and standard error in a span of its own. The page checks it
// against what the module writes as it runs.
const writes = [];
await new Promise((resolve, reject) => {
  const input = () => {
    resolve();
    return new Promise(() => {});
  };
  const output = (fd, bytes) => writes.push([fd, bytes]);
  run(new WebAssembly.Module(module), { input, output, useJspi: false }).then(resolve, reject);
});
const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
let recorded = "";
let lineOpen = false;
for (const [fd, bytes] of writes) {
  for (const line of decoders[fd].decode(bytes, { stream: true }).split(/(?<=\n)/)) {
    if (line === "") continue;
    if (!lineOpen) recorded += '<span role="paragraph">';
    recorded += fd === 2 ? `<span class="errore">${escaped(line)}</span>` : escaped(line);
    lineOpen = !line.endsWith("\n");
    if (!lineOpen) recorded += "</span>";
  }
}
if (lineOpen) recorded += "</span>";

// The module is packed, as its text is most of the page, which a browser
// reads before it shows the page; the page unpacks it as this does, byte
// for byte.
const packed = deflateRawSync(module, { level: 9 });
if (!Buffer.from(inflate(packed)).equals(module)) throw new Error(`the page would not unpack ${wasm} as it is`);

const parts = {
  "/*RECORDED*/": recorded,
  "/*STYLE*/": style.code,
  "/*SOURCE*/": escaped(readFileSync(source, "utf8")),
  "/*NOTICES*/": notices,
  "/*WASM*/": packed.toString("base64"),
  "/*FIELD*/": await bundled("field.mjs"),
  "/*SCRIPT*/": await bundled("main.js"),
};
let page = readFileSync(join(here, "index.html"), "utf8");
for (const [mark, text] of Object.entries(parts)) {
  page = page.replace(mark, () => text);
}
writeFileSync(html, withDigests(page));
