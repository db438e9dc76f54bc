// Keeps one build of the game on the device, so it starts with no connection. scripts/build-web
// writes this file as sw.js with the build's name (a hash of every file it ships) and each file's
// SHA-256 in place of the two @ markers below.
//
// Installing fetches every file of the build, checks each against its hash and only then stores
// them, all in one cache named after the build: a download cut short, or a server caught halfway
// through an update, fails the install and leaves the build in use as it was. A new build waits
// until the page that is running says it has everything it needs ("take-over", sent once the game
// has drawn its first frame); it then takes over and deletes the older caches, and the next visit
// runs the new build whole. Requests for the build's files are answered from its cache; anything
// else goes to the network.
'use strict';
const kBuild = '@BUILD@';
const kFiles = {/* @FILES@ */};
const kCache = 'dogwork-' + kBuild;
const kScope = new URL('./', self.location).href;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

async function store() {
  await caches.delete(kCache);  // what an earlier, failed install of this build left
  const fetched = await Promise.all(Object.entries(kFiles).map(async ([path, hash]) => {
    const response = await fetch(kScope + path, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
    const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    if (digest !== hash) throw new Error(`${path} is not the file of build ${kBuild}`);
    return [path, response];
  }));
  const cache = await caches.open(kCache);
  try {
    await Promise.all(fetched.map(([path, response]) => cache.put(kScope + path, response)));
  } catch (error) {
    await caches.delete(kCache);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(store()));

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('dogwork-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  if (event.data === 'build' && event.source) event.source.postMessage({ build: kBuild });
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(kScope)) return;
  let path = new URL(request.url).pathname.slice(new URL(kScope).pathname.length);
  if (path === '') path = 'index.html';
  if (!(path in kFiles)) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(kScope + path)) || fetch(request);
  })());
});
