// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Names each inline script and style of a page in its policy by its
// SHA-256 digest, so that the browser runs only those, as they are: one
// added or changed after this has run is refused. build.mjs and site.mjs
// call it once a page's scripts are in place; given a file, it does the
// same to the file:
//
//   node policy.mjs PAGE.html

import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const policyMeta = /(<meta http-equiv="Content-Security-Policy" content=")([^"]*)(")/;

// The digest as a policy names it, of the code as the browser reads it.
const digest = (code) => `'sha256-${createHash("sha256").update(code, "utf8").digest("base64")}'`;

// The digests of the page's inline scripts, or styles, in order. A script
// with a type of its own, as the module's text, is data, which no browser
// runs.
export function inlineDigests(page, tag) {
  const elements = page.matchAll(new RegExp(`<${tag}(\\s[^>]*)?>([\\s\\S]*?)</${tag}>`, "g"));
  return [...elements].filter(([, attributes = ""]) => !/\btype=/.test(attributes)).map(([, , code]) => digest(code));
}

export function withDigests(page) {
  if (!policyMeta.test(page)) throw new Error("the page has no policy");
  const named = { "script-src": inlineDigests(page, "script"), "style-src": inlineDigests(page, "style") };
  return page.replace(policyMeta, (_, start, policy, end) => {
    const directives = policy.split(";").map((directive) => {
      const [name, ...sources] = directive.trim().split(/\s+/);
      if (!(name in named)) return directive.trim();
      return [name, ...named[name], ...sources.filter((source) => !source.startsWith("'sha256-"))].join(" ");
    });
    return start + directives.join("; ") + end;
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [path] = process.argv.slice(2);
  writeFileSync(path, withDigests(readFileSync(path, "utf8")));
}
