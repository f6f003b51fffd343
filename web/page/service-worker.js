// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Keeps the site's files, so that the page opens without the network once
// it has been opened with it. The page is served from what is kept, even
// with the network there, so a page in use is never swapped under the
// pupil's hands: a new version is fetched in the background at a visit
// with the network, replaces the old one, and is the one shown from the
// next visit on. site.mjs writes the version, and the files with the
// SHA-256 of their bytes.

const version = "/*VERSION*/";
// Each file kept, by its address beside the worker, with the SHA-256 of
// the bytes that this version holds, in hex.
const files = {/*FILES*/};
// Another program on the same host may keep caches of its own, and another
// copy of this site may live in another folder: each copy names its own.
const prefix = `gettoni ${self.registration.scope} `;
const kept = prefix + version;

const digestOf = async (bytes) =>
  [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))].map((byte) => byte.toString(16).padStart(2, "0")).join("");
// The same answer, with its own status and headers, as a plain one: never
// a redirected answer, which a browser refuses for a page it navigates to.
const plain = (answer, bytes) => new Response(bytes, { status: answer.status, statusText: answer.statusText, headers: answer.headers });

// A version is kept only whole and only with its own bytes. A file that
// the host answers with other bytes (a deploy that has not all arrived, a
// proxy's old copy) fails the install, and the version in use stays.
self.addEventListener("install", (event) => {
  const fetchChecked = async (file) => {
    // Past any copy the browser's HTTP cache still holds of an old version.
    const answer = await fetch(new Request(file, { cache: "reload" }));
    const bytes = await answer.arrayBuffer();
    if (!answer.ok || (await digestOf(bytes)) !== files[file]) throw new Error(`${file} is not version ${version}'s`);
    return [file, plain(answer, bytes)];
  };
  event.waitUntil(
    Promise.all(Object.keys(files).map(fetchChecked))
      .then(async (answers) => {
        const cache = await caches.open(kept);
        await Promise.all(answers.map(([file, answer]) => cache.put(file, answer)));
      })
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => names.filter((name) => name.startsWith(prefix) && name !== kept))
      .then((old) => Promise.all(old.map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The kept files by address, the page under both of its own ("./" and
// "index.html"); anything else in the folder goes to the network.
const addresses = new Map(Object.keys(files).map((file) => [new URL(file, self.location).href, file]));
addresses.set(new URL("index.html", self.location).href, "./");

// A kept file is answered only while its bytes are this version's. The
// cache belongs to the whole host, so another page there may change it:
// an entry that no longer holds them is dropped, and the host answers,
// whose answer is kept again where it holds them. A host's redirect of a
// page reaches the browser as it is, for the browser to follow.
async function answerFor(file, request) {
  const cache = await caches.open(kept);
  const answer = await cache.match(file);
  if (answer) {
    const bytes = await answer.arrayBuffer();
    if ((await digestOf(bytes)) === files[file]) return plain(answer, bytes);
    await cache.delete(file);
  }
  const fresh = await fetch(request);
  if (fresh.type !== "basic" || !fresh.ok) return fresh;
  const bytes = await fresh.arrayBuffer();
  if ((await digestOf(bytes)) === files[file]) await cache.put(file, plain(fresh, bytes));
  return plain(fresh, bytes);
}

self.addEventListener("fetch", (event) => {
  const address = new URL(event.request.url);
  address.search = "";
  address.hash = "";
  const file = addresses.get(address.href);
  if (event.request.method !== "GET" || file === undefined) return;
  event.respondWith(answerFor(file, event.request));
});
