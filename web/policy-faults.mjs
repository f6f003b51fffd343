// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// What is wrong with a page's policy, read from the page's text as it is
// served: it must refuse by default, name no source beyond the page's own
// folder, run no inline code but the scripts and styles that it names by
// their digests, each of which stands in the page as it is now, and let
// no form or base element send the page elsewhere; and the page must have
// no inline event handler, which no digest can allow. page-check.mjs holds
// the one-file page to it, and site-check.mjs the site's.

import { inlineDigests } from "./page/policy.mjs";

const keywords = /^('none'|'self'|'wasm-unsafe-eval'|'sha256-[A-Za-z0-9+/=]+')$/;

export function policyFaults(page) {
  const wrong = [];
  const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)"/)?.[1] ?? "";
  const directives = new Map(
    policy
      .split(";")
      .map((directive) => directive.trim().split(/\s+/))
      .filter(([name]) => name)
      .map(([name, ...sources]) => [name, sources]),
  );
  for (const name of ["default-src", "form-action", "base-uri"]) {
    if (directives.get(name)?.join(" ") !== "'none'") wrong.push(`the policy "${policy}" does not set ${name} 'none'`);
  }
  for (const [name, sources] of directives) {
    const beyond = sources.filter((source) => !keywords.test(source));
    if (beyond.length) wrong.push(`the policy's ${name} allows ${beyond.join(" ")}`);
  }
  for (const [name, tag] of [["script-src", "script"], ["style-src", "style"]]) {
    const named = (directives.get(name) ?? []).filter((source) => source.startsWith("'sha256-"));
    const inPage = inlineDigests(page, tag);
    const unnamed = inPage.filter((digest) => !named.includes(digest));
    const stale = named.filter((digest) => !inPage.includes(digest));
    if (unnamed.length) wrong.push(`${unnamed.length} inline ${tag}s of the page are not named in its ${name}`);
    if (stale.length) wrong.push(`the policy's ${name} names ${stale.length} ${tag}s that the page does not hold`);
  }
  const markup = page.replace(/<(script|style)(\s[^>]*)?>[\s\S]*?<\/\1>/g, "");
  const handlers = markup.match(/<[a-z][^>]*\son[a-z]+\s*=/gi) ?? [];
  if (handlers.length) wrong.push(`inline event handlers: ${handlers.join(" ")}`);
  return wrong;
}
