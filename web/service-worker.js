// The site's service worker: keeps every file of the site in the browser's cache when the page
// is first opened, so that the series opens and plays without a network (added to a tablet's
// home screen, it is an app). Files come from the cache first; a new build has a new version,
// whose files replace the old ones. assemble.py fills in the version and the file list.
'use strict';

const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = 'chemistry-demonstrations-' + kVersion;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kFiles); })
    .then(function () { return self.skipWaiting(); }));
});

// The caches of older versions are given up once this one is in charge.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('chemistry-demonstrations-') && name !== kCache;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (kept) {
      return kept || fetch(event.request);
    });
  }));
});
