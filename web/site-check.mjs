// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The site folder of the zip, as a teacher unpacks it and a plain static
// server serves it, in one engine: the dialogue served; the service worker
// in control after a reload; the dialogue again with the server stopped
// (and, where the driver can, the network gone); a new version, served in
// the same place, kept at the next visit, with the old one dropped, and
// shown from the visit after; and, in Chromium, what the DevTools protocol
// says of the manifest and of installing the site, and the page in the
// window of an installed app. Run by each driver's finish() (harness.mjs).

import { cpSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { differences, play, readUntil, serve } from "./harness.mjs";

// The site's folder in the zip's.
const folder = "sito";

// What the service worker has made of the page's visit: whether one is in
// control of the page, the state of the newest that has taken over the
// site (once "activated", it is in control of every later visit), and the
// names of the caches.
const workerState = async () => ({
  controlled: navigator.serviceWorker?.controller != null,
  active: (await navigator.serviceWorker?.getRegistration())?.active?.state ?? null,
  caches: typeof caches === "undefined" ? null : (await caches.keys()).sort(),
});

// The sizes of an installed app's window: a phone's whole screen, which
// has no address bar, and a tablet's or a Chromebook's.
const appWindows = [
  [360, 800],
  [1024, 768],
];

export async function checkSite(engine, open, { root, texts, table }) {
  const dialogue = table.cases(texts).find((c) => c.name === "17 5");
  const answered = { rows: dialogue.screen, status: dialogue.status, fits: true };
  const wrong = [];
  let ran = 0;
  const prompt = texts.prompt.trimEnd();
  let stage = "the first visit";
  const check = async (label, page, expected = answered) => {
    stage = label;
    const start = { rows: [prompt], focus: "riga" };
    wrong.push(...differences(await readUntil(page, (reading) => differences(reading, start).length === 0), start)
      .map((line) => `${label}, at the start: ${line}`));
    for (const step of dialogue.steps) await play(page, step);
    const shown = await readUntil(page, (reading) => differences(reading, expected).length === 0);
    wrong.push(...differences(shown, expected).map((line) => `${label}: ${line}`));
    ran += 1;
  };
  const until = async (page, done, what) => {
    const state = await readUntil(page, done, workerState);
    if (!done(state)) wrong.push(`${what}: the service worker's state is ${JSON.stringify(state)}`);
    return state;
  };

  // The new version: the same site with another title and another version
  // in its service worker, as a new release differs from the old.
  const next = join(root, "..", "next");
  cpSync(root, next, { recursive: true });
  const edit = (file, from, to) => {
    const path = join(next, folder, file);
    const text = readFileSync(path, "utf8");
    if (!text.includes(from)) throw new Error(`${path} holds no ${from}`);
    writeFileSync(path, text.replace(from, to));
  };
  edit("index.html", "<title>gettoni</title>", "<title>gettoni, nuova versione</title>");
  edit("service-worker.js", '";\nconst files', '-nuova";\nconst files');

  let server = await serve(root);
  const address = `http://127.0.0.1:${server.port}/${folder}/`;
  const page = await open("as served", { address });
  try {
    await check("first visit", page);
    const first = await until(page, (state) => state.active === "activated" && state.caches?.length === 1,
      "after the first visit");
    await page.reload();
    await until(page, (state) => state.controlled, "after a reload");
    await check("after a reload", page);

    await server.stop();
    if (page.offline) await page.offline(true);
    await page.reload();
    await check(page.offline ? "with the network gone and the server stopped" : "with the server stopped", page);
    if (page.offline) await page.offline(false);

    server = await serve(next, server.port);
    await page.reload();
    const replaced = await until(page, (state) => state.active === "activated" && state.caches?.length === 1 &&
      state.caches[0] !== first.caches?.[0], "at the visit after a new version was served");
    if (!replaced.caches?.[0]?.endsWith("-nuova")) wrong.push(`the new version's cache is not kept: ${JSON.stringify(replaced)}`);
    await page.reload();
    const title = await page.evaluate(() => document.title);
    if (title !== "gettoni, nuova versione") wrong.push(`at the visit after that, the title is "${title}", not the new version's`);
    await check("the new version", page);

    if (page.protocol) {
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
    wrong.push(...(await page.problems()));
  } catch (error) {
    // A page that no longer loads ends the check there.
    wrong.push(`after "${stage}": ${error.message.split("\n")[0]}`);
  } finally {
    await page.close();
    await server.stop();
  }
  console.log(`${wrong.length === 0 ? "ok" : "FAILED"}: ${engine}, the site (${ran} dialogues)`);
  for (const line of wrong) console.log(`  ${line}`);
  return wrong.length === 0 ? 0 : 1;
}
