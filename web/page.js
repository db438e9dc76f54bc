// The page around the game: checks for WebGL2, shows a loading bar while the data file downloads,
// mounts the data folder on IndexedDB and loads it before the game starts, routes the game's output
// to the console, keeps frame times (window.dogwork.frames) and the first drawn frame's time, and lets
// sound start on the player's first tap, click or key (browsers allow no sound before one).
'use strict';
(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const message = document.getElementById('message');

  // What the page and its tests can read.
  const state = window.dogwork = {
    firstFrameMs: null,  // milliseconds from the start of the page's load to the first drawn frame
    frames: [],          // the last frames' work in milliseconds (stepping, drawing, swapping)
    intervals: [],       // milliseconds between the last frames' starts
    error: null,
    audioState: () => 'none',  // the Web Audio context's state: "none", "suspended", "running" or "closed"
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

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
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
      }
      state.frames.push(milliseconds);
      if (lastFrameAt !== null) state.intervals.push(now - lastFrameAt);
      lastFrameAt = now;
      if (state.frames.length > kKeptFrames) state.frames.shift();
      if (state.intervals.length > kKeptFrames) state.intervals.shift();
    },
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

  const script = document.createElement('script');
  script.src = 'dogwork.js';
  script.onerror = () => showMessage('The game could not be downloaded. Please reload the page.');
  document.body.appendChild(script);
})();
