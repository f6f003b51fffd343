// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The site folder of the zip, as a teacher unpacks it, served by a plain
// static server and by Debian's nginx as a school runs it, in one engine:
// nginx's headers; the dialogue served; the manifest, the
// icons and the page's policy; the service worker in control after a
// reload; the dialogue at the folder's address without its last "/"; the
// dialogue again, at the page's own address, at index.html, with a query
// and, where the engine keeps the host's redirect, without the "/", with
// the server stopped (and, where the driver can, the network gone), and on
// a network that takes connections and never answers; the kept page
// replaced by another page of the host, and the site's own page back; a new
// worker on the host before its page, refused; the site made again from a
// changed page, served in the same place, kept at the next visit, with the
// old one dropped and the caches of other copies and other programs left,
// and shown from the visit after; in Chromium, what the DevTools protocol
// says of the manifest and of installing the site, and the page in the
// window of an installed app; the page sent in two parts; and a host that
// redirects the folder to its index.html.
// check-page.sh runs it on the zip, unpacked whole as a teacher would:
//
//   node site-check.mjs chromium|firefox|webkit NODE_MODULES ZIP_FOLDER SITE_FOLDER TEXTS_JSON

import { execFileSync } from "node:child_process";
import { cpSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { connect, createServer } from "node:net";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./browsers.mjs";
import { runIn } from "./engines.mjs";
import { nginxHeaderFaults, startNginx, subFolder } from "./nginx.mjs";
import { cases, promptRow, readTexts } from "./page-cases.mjs";
import { play } from "./player.mjs";
import { differences, fieldShown, readUntil, whenLoading } from "./reader.mjs";
import { ids } from "./page/texts.mjs";
import { policyFaults } from "./policy-faults.mjs";

// The zip's folder, the site's folder in it, and what makes the site.
const [engineName, modules, root, folder, textsPath] = process.argv.slice(2);
const siteMaker = fileURLToPath(new URL("page/site.mjs", import.meta.url));

// What the service worker has made of the page's visit: whether one is in
// control of the page, the state of the newest that has taken over the
// site (once "activated", it is in control of every later visit), and the
// names of the caches.
const workerState = async () => ({
  controlled: navigator.serviceWorker?.controller != null,
  active: (await navigator.serviceWorker?.getRegistration())?.active?.state ?? null,
  caches: typeof caches === "undefined" ? null : (await caches.keys()).sort(),
});

// Run in the page: how the install of the host's newest worker ended,
// asked for at once: "redundant" where it was refused, "activated" or
// "installed" where it was kept, or "none" where the host has no new one.
const updateTried = async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update().catch(() => {});
  const worker = registration.installing;
  if (!worker) return registration.waiting ? "installed" : "none";
  return new Promise((resolve) => {
    const ended = () => {
      if (["redundant", "installed", "activated"].includes(worker.state)) resolve(worker.state);
    };
    worker.addEventListener("statechange", ended);
    ended();
  });
};

// The sizes of an installed app's window: a phone's whole screen, which
// has no address bar, and a tablet's or a Chromebook's.
const appWindows = [
  [360, 800],
  [1024, 768],
];

// The site made again by site.mjs in `to`, from the zip's page changed by
// `change`, with the zip's version of the project and description, as a
// new build would make it.
function makeSite(root, to, change = (page) => page) {
  const worker = readFileSync(join(root, folder, "service-worker.js"), "utf8");
  const [, version] = worker.match(/const version = "(.*)-[0-9a-f]{16}";/) ?? [];
  const { description } = JSON.parse(readFileSync(join(root, folder, "manifest.webmanifest"), "utf8"));
  const page = join(to, "gettoni.html");
  writeFileSync(page, change(readFileSync(join(root, "gettoni.html"), "utf8")));
  execFileSync(process.execPath, [siteMaker, page, version, description, join(to, folder)]);
}

// The site's address, on a port of the loopback that the check holds from
// its start to its end, so that no other check's server can take it
// between two stages: in front of a server of a folder that `start`
// starts, by default `python3 -m http.server` (serve in browsers.mjs), to
// which it hands every connection; or, once that server is stopped,
// dropping every connection at once, as a host that is down; or taking
// every connection and never answering, as a school's network can.
// Resolves once it listens, to its port, serving(folder, start), down(),
// silent() and stop(), each of which resolves once the change is made.
function siteServer() {
  const open = new Set();
  let mode = "down";
  let backend = null;
  const server = createServer((socket) => {
    open.add(socket);
    socket.on("close", () => open.delete(socket));
    socket.on("error", () => socket.destroy());
    if (mode === "down") {
      socket.destroy();
    } else if (mode === "serving") {
      const upstream = backend.path ? connect(backend.path) : connect(backend.port, "127.0.0.1");
      upstream.on("error", () => socket.destroy());
      socket.on("close", () => upstream.destroy());
      socket.pipe(upstream).pipe(socket);
    }
  });
  const down = async () => {
    mode = "down";
    for (const socket of open) socket.destroy();
    await backend?.stop();
    backend = null;
  };
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () =>
      resolve({
        port: server.address().port,
        serving: async (directory, start = serve) => {
          await down();
          backend = await start(directory);
          mode = "serving";
        },
        down,
        silent: async () => {
          await down();
          mode = "silent";
        },
        stop: async () => {
          await down();
          await new Promise((closed) => server.close(closed));
        },
      }),
    );
  });
}

// A server of `directory` on a free port of the loopback, as some hosts
// serve a site: with `redirect`, sending the folder's address on to its
// index.html; with `twoParts`, sending the site's page in two parts, as a
// slow network does, all up to the end of the form, and the rest once
// release() is called. Resolves once it listens, to its port, release()
// and a stop() that resolves once it has ended.
function hostServer(directory, { redirect = false, twoParts = false }) {
  const types = { ".html": "text/html; charset=utf-8", ".webmanifest": "application/manifest+json",
    ".js": "text/javascript", ".png": "image/png" };
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const server = createHttpServer(async (request, answer) => {
    const asked = new URL(request.url, "http://localhost").pathname;
    if (redirect && asked.endsWith("/")) {
      answer.writeHead(302, { Location: `${asked}index.html` }).end();
      return;
    }
    const path = asked.replace(/\/$/, "/index.html");
    let content;
    try {
      content = readFileSync(join(directory, decodeURIComponent(path)));
    } catch {
      answer.writeHead(404).end();
      return;
    }
    answer.writeHead(200, { "Content-Type": types[path.slice(path.lastIndexOf("."))] ?? "application/octet-stream" });
    if (!twoParts || path !== `/${folder}/index.html`) {
      answer.end(content);
      return;
    }
    const cut = content.indexOf("</form>") + "</form>".length;
    answer.write(content.subarray(0, cut));
    await released;
    answer.end(content.subarray(cut));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () =>
      resolve({
        port: server.address().port,
        release,
        stop: () =>
          new Promise((closed) => {
            release();
            server.closeAllConnections();
            server.close(closed);
          }),
      }),
    );
  });
}

// The width and height of a PNG, from its header, or null.
const pngSize = (bytes) =>
  bytes.length >= 24 && bytes.toString("latin1", 12, 16) === "IHDR" ? [bytes.readUInt32BE(16), bytes.readUInt32BE(20)] : null;

// What is wrong with what the site gives a browser that installs it, fetched
// as the browser would: the manifest's start and scope, which must be the
// site's own folder, and not the whole host; its icons, which must be of
// the sizes they claim, with a 192 and a 512 px one for any use and one
// that a launcher may mask; the page's apple-touch-icon, of Apple's 180 px;
// and the page's policy, as policy-faults.mjs reads it. `named` are the
// addresses that the page's head names. Resolves
// to what is wrong, and to the addresses of the manifest and of every icon.
async function checkInstallable(address, named) {
  const wrong = [];
  const get = async (url) => Buffer.from(await (await fetch(url)).arrayBuffer());
  const manifest = JSON.parse((await get(named.manifest)).toString("utf8"));
  for (const key of ["start_url", "scope"]) {
    const resolved = new URL(manifest[key], named.manifest).href;
    if (resolved !== address) wrong.push(`the manifest's ${key} is ${resolved}, not the site's ${address}`);
  }
  const icons = manifest.icons ?? [];
  const needed = [named.manifest, ...named.icons, ...icons.map((icon) => new URL(icon.src, named.manifest).href)];
  for (const icon of icons) {
    const size = pngSize(await get(new URL(icon.src, named.manifest)));
    if (size?.join("x") !== icon.sizes) wrong.push(`the icon ${icon.src} is ${size?.join("x") ?? "no PNG"}, not ${icon.sizes}`);
  }
  const purposes = (icon) => (icon.purpose ?? "any").split(" ");
  for (const [sizes, purpose] of [["192x192", "any"], ["512x512", "any"], ["512x512", "maskable"]]) {
    if (!icons.some((icon) => icon.sizes === sizes && purposes(icon).includes(purpose))) {
      wrong.push(`the manifest has no ${sizes} icon for ${purpose} use`);
    }
  }
  if (!named.appleTouchIcon) wrong.push("the page names no apple-touch-icon");
  else if (pngSize(await get(named.appleTouchIcon))?.join("x") !== "180x180") wrong.push("the apple-touch-icon is not 180 by 180 px");
  wrong.push(...policyFaults((await get(address)).toString("utf8")));
  return { wrong, needed: [...new Set(needed)] };
}

// Run in the page: the addresses of the manifest and of the icons that its
// head names.
const namedInHead = () => ({
  manifest: document.querySelector('link[rel="manifest"]')?.href,
  appleTouchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.href,
  icons: [...document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]')].map((link) => link.href),
});

async function checkSite(engine, texts) {
  const dialogue = cases(texts).find((c) => c.name === "17 5");
  const answered = { rows: dialogue.screen, status: dialogue.status, fits: true };
  const wrong = [];
  let ran = 0;
  const prompt = promptRow(texts);
  let stage = "the first visit";
  const check = async (label, page, expected = answered) => {
    stage = label;
    const start = { rows: [prompt], focus: ids.field };
    wrong.push(...differences(await readUntil(page, (reading) => differences(reading, start).length === 0), start)
      .map((line) => `${label}, at the start: ${line}`));
    for (const step of dialogue.steps) await play(page, step);
    const shown = await readUntil(page, (reading) => differences(reading, expected).length === 0);
    wrong.push(...differences(shown, expected).map((line) => `${label}: ${line}`));
    ran += 1;
  };
  // An error ends the stage, named by its first line; a stage's page, once
  // opened, reports its problems however the stage ended, and is closed
  // with its server, and the network that it took away is given back to
  // the stages after it.
  const failedAt = (error) => wrong.push(`${stage}: ${error.message.trim().split("\n")[0] || error.name}`);
  const endStage = async (opened, host) => {
    if (opened) wrong.push(...(await opened.problems().catch((error) => [`its problems could not be read: ${error.message}`])));
    if (engine.can("goes-offline")) await opened?.offline(false).catch(() => {});
    await opened?.close();
    await host.stop();
  };
  const until = async (page, done, what) => {
    const state = await readUntil(page, done, workerState);
    if (!done(state)) wrong.push(`${what}: the service worker's state is ${JSON.stringify(state)}`);
    return state;
  };

  // The site made again from the zip's page is the zip's, file for file,
  // so that the new version below differs from it only where it is meant
  // to: a new release, whose page has another title.
  const same = join(root, "..", "same");
  const next = join(root, "..", "next");
  cpSync(root, same, { recursive: true });
  cpSync(root, next, { recursive: true });
  makeSite(root, same);
  for (const name of readdirSync(join(root, folder))) {
    if (!readFileSync(join(same, folder, name)).equals(readFileSync(join(root, folder, name)))) {
      wrong.push(`${name}, made again from the zip's page, differs from the zip's`);
    }
  }
  makeSite(root, next, (page) => page.replace("<title>gettoni</title>", "<title>gettoni, nuova versione</title>"));

  // A deploy that arrives out of order: the new worker on the host before
  // the new page.
  const mixed = join(root, "..", "mixed");
  cpSync(root, mixed, { recursive: true });
  cpSync(join(next, folder, "service-worker.js"), join(mixed, folder, "service-worker.js"));

  // The site on a plain static server, and on Debian's nginx as a school
  // runs it; what goes wrong on nginx says so.
  const hosts = [
    { serve },
    { name: "on Debian's nginx", path: `${subFolder}/`, checkHeaders: nginxHeaderFaults,
      serve: (directory) => startNginx(directory, join(root, "..", "nginx")) },
  ];
  // The stages below each name themselves as they go, in `stage`, for what
  // an error that ends one says. On one host, in one page: the visits,
  // online and offline, the replaced page, the deploy out of order, the new
  // version, and the install.
  const visitHost = async (host) => {
    const before = wrong.length;
    const server = await siteServer();
    await server.serving(root, host.serve);
    const address = `http://127.0.0.1:${server.port}/${host.path ?? ""}${folder}/`;
    let page = null;
    try {
      if (host.checkHeaders) wrong.push(...(await host.checkHeaders(address)));
      page = await engine.open({ address });
      await check("first visit", page);
      const installable = await checkInstallable(address, await page.evaluate(namedInHead));
      wrong.push(...installable.wrong);
      const first = await until(page, (state) => state.active === "activated" && state.caches?.length === 1,
        "after the first visit");
      await page.reload();
      await until(page, (state) => state.controlled, "after a reload");
      await check("after a reload", page);
      // The folder's address without its last "/", which the host sends on to
      // the folder, as a pupil may type it; the browser keeps that answer.
      const bare = address.slice(0, -1);
      await page.visit(bare);
      await check("at the folder's address without its last /", page);
      // Caches of another copy of the site, in another folder of the host,
      // and of another program there.
      const others = [`gettoni ${address}copia/ 0.9.0-0123456789abcdef`, "un altro programma"];
      await page.evaluate((names) => Promise.all(names.map((name) => caches.open(name))), others);

      await server.down();
      const offline = engine.can("goes-offline");
      if (offline) await page.offline(true);
      const away = offline ? "with the network gone and the server stopped" : "with the server stopped";
      stage = away;
      await page.reload();
      await check(away, page);
      const missing = await page.evaluate(
        (addresses) => Promise.all(addresses.map(async (url) => ((await caches.match(url)) ? null : url))),
        installable.needed);
      for (const url of missing.filter(Boolean)) wrong.push(`${away}, ${url} is not kept`);
      const bareAway = "the folder's address without its last /";
      if (!engine.can("keeps-redirects")) console.log(`  not in this engine: ${away}, at ${bareAway}`);
      for (const [name, at] of [["index.html", `${address}index.html`], ["a query", `${address}?classe=3B`],
        ...(engine.can("keeps-redirects") ? [[bareAway, bare]] : [])]) {
        stage = `${away}, at ${name}`;
        await page.visit(at);
        await check(stage, page);
      }
      if (offline) await page.offline(false);
      await server.silent();
      stage = "on a network that takes connections and never answers";
      await page.visit(address);
      await check(stage, page);

      // Another page of the host, which shares the site's cache, puts a page
      // of its own in place of the site's: the site's page comes back from
      // the host, and is kept again.
      await server.serving(root, host.serve);
      stage = "after another page of the host replaced the kept page";
      await page.visit(address);
      const replaced = "<!doctype html><title>altro</title><p>Un'altra pagina.</p>";
      await page.evaluate(([name, html]) => caches.open(name).then((cache) =>
        cache.put("./", new Response(html, { headers: { "Content-Type": "text/html" } }))), [first.caches[0], replaced]);
      await page.reload();
      await check(stage, page);
      const keptAgain = await page.evaluate((name) => caches.open(name).then((cache) => cache.match("./"))
        .then((kept) => kept?.text()), first.caches[0]);
      if (!keptAgain?.includes("<title>gettoni</title>")) wrong.push(`${stage}: the site's page is not kept again`);

      // A deploy that arrives out of order: the new worker on the host before
      // the new page. Its install finds the old page, and fails, and the
      // version in use stays; then the whole new version arrives.
      await server.serving(mixed, host.serve);
      stage = "with the new worker on the host before the new page";
      await page.reload();
      const tried = await page.evaluate(updateTried);
      if (tried !== "redundant") wrong.push(`${stage}: the new worker's install ended ${tried}, not refused`);
      await page.reload();
      await check(stage, page);
      const still = await page.evaluate(() => caches.keys());
      if (!still.includes(first.caches[0])) wrong.push(`${stage}: the version in use is no longer kept: ${JSON.stringify(still)}`);

      await server.serving(next, host.serve);
      stage = "the visit after a new version was served";
      await page.reload();
      await until(page, (state) => state.active === "activated" &&
        state.caches?.length === others.length + 1 && others.every((name) => state.caches.includes(name)) &&
        !state.caches.includes(first.caches?.[0]), "at the visit after a new version was served");
      const title = await page.evaluate(() => document.title);
      if (title !== "gettoni") wrong.push(`the visit that found the new version shows "${title}"`);
      await page.reload();
      const newTitle = await page.evaluate(() => document.title);
      if (newTitle !== "gettoni, nuova versione") wrong.push(`at the visit after that, the title is "${newTitle}", not the new version's`);
      await check("the new version", page);

      if (engine.can("installs")) {
        const { installabilityErrors } = await page.protocol("Page.getInstallabilityErrors");
        if (installabilityErrors.length) wrong.push(`installability errors: ${JSON.stringify(installabilityErrors)}`);
        const { errors, url } = await page.protocol("Page.getAppManifest");
        if (errors.length) wrong.push(`manifest errors: ${JSON.stringify(errors)}`);
        console.log(`  manifest ${url}: ${errors.length} errors; installability: ${installabilityErrors.length} errors`);
        // Installed as the browser's own menu would; headless Chromium opens
        // the app in a page, not a window of its own, so the page is seen at
        // the sizes of one.
        const { appId } = await page.protocol("Page.getAppId");
        await page.protocol("PWA.install", { manifestId: appId });
        console.log(`  installed as ${appId}`);
        for (const [width, height] of appWindows) {
          await page.resize(width, height);
          await page.reload();
          await check(`installed, in a window of ${width} by ${height} px`, page, { ...answered, width });
        }
      } else {
        console.log(`  not in this engine: installability, the manifest, installing`);
      }
    } catch (error) {
      // A page that no longer loads ends the check there, with what it
      // reported up to then.
      failedAt(error);
    } finally {
      await endStage(page, server);
    }
    if (host.name) wrong.splice(before, Infinity, ...wrong.slice(before).map((line) => `${host.name}, ${line}`));
  };
  // The page sent in two parts, with a pause after the form, where the
  // pupil taps the field that is there and types, with Enter during the
  // pause or once the page is whole: each key reaches the program once,
  // and the page stays where it is. Each on a server, and so an origin, of
  // its own, where no service worker has kept the page whole.
  const sendInTwoParts = async (enterDuring) => {
    stage = `the page sent in two parts, with Enter ${enterDuring ? "during the pause" : "once the page is whole"}`;
    if (!engine.can("plays-while-loading-served")) {
      console.log(`  not in this engine: ${stage}`);
      return;
    }
    const halves = await hostServer(root, { twoParts: true });
    const halfAddress = `http://127.0.0.1:${halves.port}/${folder}/`;
    let halfPage = null;
    try {
      halfPage = await engine.open({
        address: halfAddress,
        whileLoading: async (loading) => {
          await whenLoading(loading, fieldShown);
          // During the pause, a line sent is shown after the prompt and
          // leaves the field empty, and one not sent yet stays in the field.
          const typed = enterDuring ? ["Enter", { expect: { rows: [`${prompt} 17 5`], field: "" } }] : [{ expect: { field: "17 5" } }];
          for (const step of [{ click: ids.field }, "17 5", ...typed]) {
            const problem = await play(loading, step);
            if (typeof problem === "string") wrong.push(`${stage}, during the pause: ${problem}`);
          }
          halves.release();
        },
      });
      if (!enterDuring) await play(halfPage, "Enter");
      const shown = await readUntil(halfPage, (reading) => differences(reading, answered).length === 0);
      wrong.push(...differences(shown, answered).map((line) => `${stage}: ${line}`));
      const at = await halfPage.evaluate(() => location.href);
      if (at !== halfAddress) wrong.push(`${stage}: the page went from ${halfAddress} to ${at}`);
      ran += 1;
    } catch (error) {
      failedAt(error);
    } finally {
      await endStage(halfPage, halves);
    }
  };
  // A host that sends the folder's address on to index.html: once the
  // worker is in control, both addresses still open the site. On an origin
  // of its own, where no worker has kept the site yet.
  const redirectFolder = async () => {
    stage = "on a host that redirects the folder to index.html";
    const redirecting = await hostServer(root, { redirect: true });
    const folderAddress = `http://127.0.0.1:${redirecting.port}/${folder}/`;
    let kept = null;
    try {
      kept = await engine.open({ address: folderAddress });
      await check(`${stage}, the first visit`, kept);
      await until(kept, (state) => state.active === "activated", `${stage}, after the first visit`);
      await kept.reload();
      await until(kept, (state) => state.controlled, `${stage}, after a reload`);
      for (const at of [folderAddress, `${folderAddress}index.html`]) {
        await kept.visit(at);
        await check(`${stage}, again at ${at.slice(folderAddress.length - folder.length - 2)}`, kept);
      }
    } catch (error) {
      failedAt(error);
    } finally {
      await endStage(kept, redirecting);
    }
  };

  for (const host of hosts) await visitHost(host);
  for (const enterDuring of [true, false]) await sendInTwoParts(enterDuring);
  await redirectFolder();
  console.log(`${wrong.length === 0 ? "ok" : "FAILED"}: ${engine.name}, the site (${ran} dialogues)`);
  for (const line of wrong) console.log(`  ${line}`);
  return wrong.length === 0 ? 0 : 1;
}

// The site is checked in a profile of its own, where an engine that can
// install it does.
await runIn(engineName, modules, { installable: true }, (engine) => checkSite(engine, readTexts(textsPath)));
