// The page around the game: checks for WebGL2, shows a loading bar while the data file downloads,
// mounts the data folder on IndexedDB and loads it before the game starts, routes the game's output
// to the console, keeps frame times (window.dogwork.frames) and the first drawn frame's time, and lets
// sound start on the player's first tap, click or key (browsers allow no sound before one). On a
// phone it asks for full screen on the first tap, measures the safe area for the game's layout and
// keeps the page from scrolling, zooming or selecting. Once the game draws, it registers the service
// worker (sw.js) that keeps the game for offline play, and hands over to an updated build when one
// has been stored.
'use strict';
(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const message = document.getElementById('message');

  // What the page and its tests can read.
  const state = window.dogwork = {
    firstFrameMs: null,  // milliseconds from the start of the page's load to the first drawn frame
    startup: {},         // milliseconds from the same start: script (run), files (wasm, data and saved data in), runtime (ready)
    frames: [],          // the last frames' work in milliseconds (stepping, drawing, swapping)
    intervals: [],       // milliseconds between the last frames' starts
    error: null,
    audioState: () => 'none',  // the Web Audio context's state: "none", "suspended", "running" or "closed"
    safeArea: [0, 0, 0, 0],    // the page's safe-area insets in CSS pixels: left, top, right, bottom
    fullScreen: 'not asked',   // "not asked", "asked", "on", "refused" or "not offered"
    offline: 'none',           // the service worker: "none", "unavailable", "storing", "stored" or "failed"
    update: 'none',            // a newer build: "none", "storing", "ready" (it starts on the next visit) or "failed"
  };
  const kKeptFrames = 600;
  let lastFrameAt = null;

  function showMessage(text) {
    state.error = text;
    loading.style.display = 'none';
    document.getElementById('canvas').style.display = 'none';
    message.textContent = text;
    message.style.display = 'flex';
    console.error('dogwork: ' + text);
  }

  // Only whether the browser knows WebGL2: making a context here would cost as much as the game's own
  // (a browser that knows it but cannot make one gets the game's own message).
  const hasWebGL2 = () => typeof WebGL2RenderingContext === 'function';
  if (!window.WebAssembly || !hasWebGL2()) {
    showMessage('Dogwork needs a browser with WebGL 2 and WebAssembly.\n' +
                'Please open this page in a current Chrome, Firefox, Safari or Edge, ' +
                'with hardware acceleration turned on.');
    return;
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    // "Downloading data... (loaded/total)" while the data file arrives.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
        status.textContent = 'Loading… ' + Math.round(Number(m[2]) / 1024) + ' KB';
      } else if (text) {
        status.textContent = text;
      }
    },
    preRun: [() => {
      // The data folder lives in IndexedDB; the game opens it only once it is loaded.
      FS.mkdir('/save');
      FS.mount(IDBFS, {}, '/save');
      Module.addRunDependency('dogwork-save');
      FS.syncfs(true, (error) => {
        if (error) console.warn('saved progress could not be read from IndexedDB: ' + error);
        Module.removeRunDependency('dogwork-save');
      });
    }],
    onFrameDone: (milliseconds) => {
      const now = performance.now();
      if (state.firstFrameMs === null) {
        state.firstFrameMs = now;
        loading.style.display = 'none';
        console.log('dogwork: first frame drawn ' + now.toFixed(0) + ' ms after the page started loading');
        // Everything the game needs is loaded: storing it for offline play no longer competes with it.
        keepForOffline();
      }
      state.frames.push(milliseconds);
      if (lastFrameAt !== null) state.intervals.push(now - lastFrameAt);
      lastFrameAt = now;
      if (state.frames.length > kKeptFrames) state.frames.shift();
      if (state.intervals.length > kKeptFrames) state.intervals.shift();
    },
    monitorRunDependencies: (left) => {
      if (left === 0 && state.startup.files === undefined) state.startup.files = performance.now();
    },
    onRuntimeInitialized: () => { state.startup.runtime = performance.now(); },
    onGameError: (text) => showMessage(text),
    onAbort: (what) => showMessage('The game stopped: ' + what),
  };
  // ---- sound ----
  // The game opens SDL's Web Audio context when it starts; the browser holds it suspended until a
  // gesture. Every gesture resumes it if it is not running. The game counts the next half second as
  // started (Module.dwAudioStartingUntil), so the tap's own click is heard, while nothing asked for
  // before the gesture is queued to burst out later. A hidden page suspends it, showing it again
  // resumes it.
  function audioContext() {
    const sdl = window.Module && window.Module.SDL2;
    return (sdl && sdl.audioContext) || null;
  }
  state.audioState = () => (audioContext() ? audioContext().state : 'none');
  let suspendedByHiding = false;
  function startSound() {
    const context = audioContext();
    if (!context || context.state !== 'suspended' || document.hidden) return;
    // Only an event the browser counts as the user's activation may start sound (a touch counts at
    // its end, not its start); browsers that cannot tell are asked on every event.
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    // One gesture sends several events: one resume for them all, another on a later gesture if
    // this one did not count.
    const now = performance.now();
    if (now < (window.Module.dwAudioStartingUntil || 0)) return;
    window.Module.dwAudioStartingUntil = now + 500;
    context.resume().then(() => console.log('dogwork: sound started'),
                          (error) => console.warn('dogwork: sound could not start: ' + error));
  }
  // The events that can be a user's activation.
  for (const kind of ['pointerdown', 'pointerup', 'mousedown', 'touchend', 'keydown', 'click']) {
    window.addEventListener(kind, startSound, { capture: true, passive: true });
  }
  document.addEventListener('visibilitychange', () => {
    const context = audioContext();
    if (!context) return;
    if (document.hidden && context.state === 'running') {
      suspendedByHiding = true;
      context.suspend();
    } else if (!document.hidden && suspendedByHiding) {
      suspendedByHiding = false;
      context.resume();
    }
  });

  // Hidden tab: the game pauses itself; the data folder is written back on the way out as well.
  window.addEventListener('pagehide', () => {
    if (window.Module.calledRun && window.FS) window.FS.syncfs(false, () => {});
  });

  // ---- the phone's screen ----
  // The safe area: the insets the browser gives for notches, rounded corners and the home bar, read
  // from a hidden element padded by env(safe-area-inset-*). The game reads Module.safeAreaInsets
  // each frame and keeps its buttons inside.
  const safeProbe = document.getElementById('safe-area');
  function measureSafeArea() {
    const style = getComputedStyle(safeProbe);
    const px = (value) => parseFloat(value) || 0;
    state.safeArea = [px(style.paddingLeft), px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom)];
    window.Module.safeAreaInsets = state.safeArea;
  }
  // The probe's content box is the page less the insets, so it changes size whenever they change
  // (a turn, a full-screen switch) even when the page itself does not.
  if (window.ResizeObserver) new ResizeObserver(measureSafeArea).observe(safeProbe);
  for (const kind of ['resize', 'orientationchange']) window.addEventListener(kind, measureSafeArea);
  measureSafeArea();

  // Full screen on the first tap, where the browser offers it and the game is not already an app
  // window; then portrait is held where the browser lets a page hold it.
  const installed = () => matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  function askFullScreen(event) {
    if (state.fullScreen !== 'not asked' || event.pointerType === 'mouse') return;
    const page = document.documentElement;
    if (installed() || !document.fullscreenEnabled || !page.requestFullscreen) {
      state.fullScreen = 'not offered';
      return;
    }
    state.fullScreen = 'asked';
    page.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      state.fullScreen = 'on';
      console.log('dogwork: full screen');
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
    }, (error) => {
      state.fullScreen = 'refused';
      console.log('dogwork: full screen refused: ' + error);
    });
  }
  window.addEventListener('pointerup', askFullScreen, { capture: true, passive: true });
  // Touch gestures never scroll, zoom or select: the game takes every touch.
  const noDefault = (event) => { if (event.cancelable) event.preventDefault(); };
  for (const kind of ['touchmove', 'gesturestart', 'gesturechange', 'dblclick', 'selectstart', 'contextmenu']) {
    document.addEventListener(kind, noDefault, { passive: false });
  }

  // ---- offline play and updates ----
  // The service worker stores the whole build on the first visit. When a later visit finds a newer
  // build on the server, the worker stores it beside the one running; once it is complete the page
  // learns of it (the new worker's state becomes "installed" while this one still controls the page),
  // tells it to take over — everything this page needs is already loaded — and says so in a short
  // note; the next visit then starts the new build, all of it. The worker needs a secure page
  // (https:// or localhost).
  const note = document.getElementById('note');
  function showNote(text) {
    note.textContent = text;
    note.style.opacity = '1';
    setTimeout(() => { note.style.opacity = '0'; }, 4000);
  }
  const watched = new WeakSet();
  function watchWorker(worker, isUpdate) {
    if (!worker || watched.has(worker)) return;
    watched.add(worker);
    const follow = () => {
      if (worker.state === 'installed' && isUpdate) {
        state.update = 'ready';
        console.log('dogwork: an updated game is stored; it starts on the next visit');
        showNote('Updated: the new version starts next time');
        worker.postMessage('take-over');
      } else if (worker.state === 'activated' && !isUpdate) {
        state.offline = 'stored';
        console.log('dogwork: stored for offline play');
      } else if (worker.state === 'redundant' && state[isUpdate ? 'update' : 'offline'] === 'storing') {
        state[isUpdate ? 'update' : 'offline'] = 'failed';
        console.log('dogwork: the ' + (isUpdate ? 'update' : 'game') + ' could not be stored; the running version stays');
      }
    };
    state[isUpdate ? 'update' : 'offline'] = 'storing';
    worker.addEventListener('statechange', follow);
    follow();
  }
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
      state.offline = 'unavailable';
      return;
    }
    const workers = navigator.serviceWorker;
    workers.addEventListener('message', (event) => {
      if (event.data && event.data.build) state.build = event.data.build;
    });
    if (workers.controller) {
      state.offline = 'stored';
      workers.controller.postMessage('build');
    }
    workers.addEventListener('controllerchange', () => workers.controller && workers.controller.postMessage('build'));
    workers.register('sw.js').then((registration) => {
      const running = !!workers.controller;
      if (registration.installing) watchWorker(registration.installing, running);
      if (registration.waiting) watchWorker(registration.waiting, true);
      registration.addEventListener('updatefound', () => watchWorker(registration.installing, !!workers.controller));
      // A visit without a connection keeps the stored build; one with a connection checks for a newer.
      if (running) registration.update().catch(() => {});
    }, (error) => {
      state.offline = 'failed';
      console.log('dogwork: offline play is not available: ' + error);
    });
  }

  const script = document.createElement('script');
  script.src = 'dogwork.js';
  script.onload = () => { state.startup.script = performance.now(); };
  script.onerror = () => showMessage('The game could not be downloaded. Please reload the page.');
  document.body.appendChild(script);
})();
