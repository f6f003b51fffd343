// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Keeps the site's files, so that the page opens without the network once
// it has been opened with it. The page is served from what is kept, even
// with the network there, so a page in use is never swapped under the
// pupil's hands: a new version is fetched in the background at a visit
// with the network, replaces the old one, and is the one shown from the
// next visit on. site.mjs writes the version and the files.

const version = "/*VERSION*/";
const files = [/*FILES*/];
// Another program on the same host may keep caches of its own, and another
// copy of this site may live in another folder: each copy names its own.
const prefix = `gettoni ${self.registration.scope} `;
const kept = prefix + version;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(kept)
      // Past any copy the browser's HTTP cache still holds of an old version.
      .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "reload" }))))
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
const addresses = new Map(files.map((file) => [new URL(file, self.location).href, file]));
addresses.set(new URL("index.html", self.location).href, "./");

self.addEventListener("fetch", (event) => {
  const address = new URL(event.request.url);
  address.search = "";
  address.hash = "";
  const file = addresses.get(address.href);
  if (event.request.method !== "GET" || file === undefined) return;
  event.respondWith(
    caches
      .open(kept)
      .then((cache) => cache.match(file))
      .then((answer) => answer ?? fetch(event.request)),
  );
});
