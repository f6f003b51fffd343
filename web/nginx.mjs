// SPDX-FileCopyrightText: 2027 The gettoni authors
// SPDX-License-Identifier: MIT

// Debian's own nginx serving a folder as a school's server would: with
// Debian's /etc/nginx/nginx.conf as it is, its compression and its types
// included, the folder at /scuola/ of the host, each file cached for a
// year, and the lines that the README gives hosts in the site's location.
// Only what ties it to a machine's system changes: it runs as the check's
// user, in one process, with its files and its socket in the check's own
// folder, and no port of its own.

import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// The sub-folder of the host where the zip's folder is served.
export const subFolder = "scuola";

// The lines of the README's block of nginx configuration.
export function readmeLines() {
  const readme = readFileSync(new URL("../README.md", import.meta.url), "utf8");
  const [, lines] = readme.match(/^```nginx\n([\s\S]*?)^```$/m) ?? [];
  if (!lines) throw new Error("README.md has no ```nginx block of lines for hosts");
  return lines;
}

// Debian's nginx.conf with what ties it to the system put in the check's
// folder `home`, and `server` in place of the machine's own sites.
function configuration(home, server) {
  const debian = readFileSync("/etc/nginx/nginx.conf", "utf8");
  const changes = [
    // Without a master process nginx never changes its user, so the
    // check's folder, readable by the check's user alone, can be served.
    [/^user .*;$/m, "daemon off;\nmaster_process off;"],
    [/^pid .*;$/m, `pid ${home}/nginx.pid;`],
    [/^error_log .*;$/m, `error_log ${home}/error.log;`],
    [/^([ \t]*)access_log .*;$/m, `$1access_log ${home}/access.log;\n${["client_body", "proxy", "fastcgi", "uwsgi", "scgi"]
      .map((kind) => `$1${kind}_temp_path ${home}/${kind};`).join("\n")}`],
    [/^[ \t]*include \/etc\/nginx\/conf\.d\/\*\.conf;$/m, ""],
    [/^[ \t]*include \/etc\/nginx\/sites-enabled\/\*;$/m, server],
  ];
  return changes.reduce((text, [line, replacement]) => {
    if (!line.test(text)) throw new Error(`/etc/nginx/nginx.conf has no line ${line.source}`);
    return text.replace(line, replacement);
  }, debian);
}

// Starts nginx on `directory`, served at /scuola/, in the folder `home`,
// which it makes. Resolves, once nginx listens, to the socket's path and
// a stop() that resolves once nginx has ended.
export function startNginx(directory, home) {
  rmSync(home, { recursive: true, force: true });
  mkdirSync(join(home, "www"), { recursive: true });
  symlinkSync(directory, join(home, "www", subFolder));
  const socket = join(home, "nginx.sock");
  // The check reaches nginx through a loopback port that it holds, so the
  // redirects that nginx makes name no host and no port of their own.
  const server = `server {
    listen unix:${socket};
    root ${home}/www;
    absolute_redirect off;
    location /${subFolder}/ {
      expires 1y;
      ${readmeLines().trim().split("\n").join("\n      ")}
    }
  }`;
  const conf = join(home, "nginx.conf");
  writeFileSync(conf, configuration(home, server));
  const nginx = spawn("nginx", ["-p", home, "-c", conf, "-e", join(home, "error.log")], { stdio: ["ignore", "ignore", "pipe"] });
  let said = "";
  nginx.stderr.on("data", (chunk) => (said += chunk));
  const stopWithCheck = () => nginx.kill();
  process.on("exit", stopWithCheck);
  const ended = new Promise((resolve) => nginx.on("exit", resolve)).finally(() => process.off("exit", stopWithCheck));
  const error = () => readFileSync(join(home, "error.log"), "utf8");
  return new Promise((resolve, reject) => {
    ended.then((code) => reject(new Error(`nginx ended with ${code} before it listened: ${said}${error()}`)));
    // nginx says nothing once it listens; its pid file is written then.
    const listening = setInterval(() => {
      try {
        readFileSync(join(home, "nginx.pid"));
      } catch {
        return;
      }
      clearInterval(listening);
      resolve({ path: socket, configuration: readFileSync(conf, "utf8"), stop: () => (nginx.kill("SIGQUIT"), ended) });
    }, 20);
    ended.then(() => clearInterval(listening));
  });
}

// What is wrong with the headers that nginx sends with the site at
// `address`, each file fetched as a browser asks for it: the page
// compressed, each file of the type that a browser needs under nosniff,
// cached for a year, with the README's policy. Says what the page came with.
export async function nginxHeaderFaults(address) {
  const wrong = [];
  const types = { "": "text/html", "manifest.webmanifest": "application/manifest+json",
    "service-worker.js": "text/javascript", "icon-192.png": "image/png" };
  for (const [name, type] of Object.entries(types)) {
    const answer = await fetch(`${address}${name}`, { headers: { "Accept-Encoding": "gzip" } });
    const headers = Object.fromEntries(answer.headers);
    const expected = {
      "content-type": (seen) => seen?.split(";")[0] === type,
      "cache-control": (seen) => seen === "max-age=31536000",
      "x-content-type-options": (seen) => seen === "nosniff",
      "content-security-policy": (seen) => seen?.includes("frame-ancestors 'none'"),
      ...(name === "" ? { "content-encoding": (seen) => seen === "gzip" } : {}),
    };
    if (answer.status !== 200) wrong.push(`${name || "the folder"} is answered ${answer.status}`);
    for (const [header, holds] of Object.entries(expected)) {
      if (!holds(headers[header])) wrong.push(`${name || "the folder"} comes with ${header}: ${headers[header] ?? "none"}`);
    }
    if (name === "") console.log(`  nginx sends the page with ${JSON.stringify(headers)}`);
    await answer.arrayBuffer();
  }
  return wrong;
}
