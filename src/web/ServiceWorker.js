// The site's service worker (written into the site as sw.js by tools/site_worker.py, which
// fills in the cache's name and the file list). It keeps every file of the site in a cache
// named after the build, so that after the first visit the game starts with no network (and
// from the home screen). Files come from the cache first; a new build has a new cache name,
// so the browser installs the new worker at the next visit it makes online: the worker fetches
// the new files whole, then drops the old build's cache, and the visit after that uses them.
"use strict";
const CACHE = "@CACHE@";
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("dudeforge-") && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page's options are its query: every "?…" of a file is that file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(request)));
});
