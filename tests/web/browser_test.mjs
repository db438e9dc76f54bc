// The game in a real browser: headless Chromium driven through the DevTools protocol (node's own
// WebSocket, or a small one of its own on older node; no packages). Checks by pixels and by the
// page's log that the dog choice is drawn; that sound waits for the first click (the audio context
// suspended, nothing mixed) and that click starts it and is heard (a synthetic click is a user's
// gesture: no autoplay flag is needed); that taps on the police-dog button, "train me" and
// tap-to-start reach the first police-dog level; that a win by taps shows the winner panel; that
// after a reload and after a browser restart the game resumes at the stored level; that the M key's
// mute survives a reload; that a dense screen gets a sharper canvas and a touch starts the sound; and
// that a damaged store is moved aside as on the desktop; and that a browser whose user prefers German
// starts the game in German (the page's navigator.languages). Prints frame-time figures and
// "N passed, N failed".
//
// Serves the build itself (scripts/serve-web) and also prints the first visit's download, as sent.
//
//   node [--experimental-websocket] tests/web/browser_test.mjs --build DIR [--chromium PATH] [--shots DIR]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { Browser, Server, args, check, drawnFrame, expect, finish, fmt, results, shots, sleep } from './browser.mjs';

if (!args.build) {
  console.error('usage: browser_test.mjs --build DIR [--chromium PATH] [--shots DIR]');
  process.exit(2);
}
const server = await Server.start(args.build);
const url = server.url;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dogwork-web-profile-'));
let browser = new Browser(profile);
const figures = {};
try {
  await browser.launch();

  await check('a new player sees the dog choice drawn', async () => {
    await browser.open(url);
    await browser.waitForFirstFrame();
    expect(!(await browser.evaluate('window.dogwork.error')), 'the page shows an error: ' + (await browser.evaluate('window.dogwork.error')));
    figures.firstFrameMs = await browser.evaluate('window.dogwork.firstFrameMs');
    figures.startup = await browser.evaluate('window.dogwork.startup');
    // What the first visit fetched, as sent (compressed where the server had a compressed copy).
    figures.download = await browser.evaluate(`performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .map((e) => ({ name: e.name.replace(/^.*\\//, '') || 'index.html', sent: e.encodedBodySize, size: e.decodedBodySize }))`);
    await browser.waitForActive('kNineBtn');
    await sleep(1000);
    const frame = drawnFrame(await browser.screenshot('dog-choice'));
    expect(frame.ok, `the frame looks blank (${frame.colours} colours, largest ${(100 * frame.largest).toFixed(0)} %)`);
    figures.dogChoice = await browser.frameFigures(3);
  });

  await check('sound waits for the first click, which starts it and is heard', async () => {
    // Before any gesture: the menu music was asked for, but nothing reaches the mixer.
    await browser.waitForSound('the menu music asked for', (r) => r.kind === 'music' && r.sound === 'music_menu');
    const before = await browser.audio();
    expect(before.context === 'suspended', `the audio context is ${before.context} before a gesture`);
    expect(!before.running && before.framesMixed === 0 && before.voicesStarted === 0,
      `sound was mixed before a gesture: ${JSON.stringify(before)}`);
    expect(browser.sounds().every((r) => !r.heard), 'a sound was heard before a gesture');
    await browser.tap('kNineBtn');
    await browser.waitFor('the audio context running', async () => (await browser.audio()).context === 'running', 5000);
    await browser.waitForSound('the click heard', (r) => r.kind === 'effect' && r.sound === 'click' && r.source === 'kNineBtn' && r.heard);
    // The click and the music went through the mixer; the music starts once, the click plays once.
    await browser.waitFor('the click mixed', async () => {
      const a = await browser.audio();
      return a.running && a.voicesStarted >= 1 && a.framesMixed > 0;
    }, 5000);
    const after = await browser.audio();
    expect(after.voicesStarted <= 2, `${after.voicesStarted} effects started for one click`);
  });

  await check('police dog, train me and tap-to-start reach the first police-dog level', async () => {
    // The sound check taps the police-dog button; should it have stopped before, the tap is made here.
    try { await browser.waitForActive('trainMeBtn', 3000); } catch { await browser.tap('kNineBtn'); }
    await browser.waitForActive('trainMeBtn');
    await browser.tap('trainMeBtn', { touch: true });
    await browser.waitForActive('stapToStartBtn');
    await browser.tap('stapToStartBtn');
    await browser.waitForLog(/analytics .*"status":"start".*"name":"k9_level_1"/);
    expect(await browser.active('Level1(Clone)'), 'the first level is not running');
    await sleep(500);
    const frame = drawnFrame(await browser.screenshot('k9-level-1'));
    expect(frame.ok, `the level frame looks blank (${frame.colours} colours)`);
    figures.level1 = await browser.frameFigures(3);
  });

  await check('finding the drugs by taps shows the winner panel', async () => {
    await browser.tap('Male_Drugs0607 (1)', { touch: true });
    await browser.waitForActive('winnerPanel', 40000);
    await browser.waitForLog(/analytics .*"status":"complete".*"name":"k9_level_1"/);
    await sleep(600);
    const frame = drawnFrame(await browser.screenshot('winner-panel'));
    expect(frame.ok, 'the winner panel frame looks blank');
    await browser.waitForActive('nextBtn');
    await browser.tap('nextBtn');
    await browser.waitForActive('Level2(Clone)');
    await browser.waitForLog(/progress store: saving LevelNum = 2/);
    await sleep(300);
    await browser.waitForSaved();
  });

  await check('after a reload the game resumes at the stored level', async () => {
    await browser.reload();
    await browser.waitForFirstFrame();
    await browser.waitForActive('Level2(Clone)', 10000);
    expect(!browser.log.some((l) => /damaged|cannot be used/.test(l)), 'the store was not usable after the reload');
  });

  await check('the M key mutes the sound and the choice survives a reload', async () => {
    await browser.key('KeyM', 'm');
    await browser.waitForLog(/sound: switched off/);
    expect((await browser.audio()).muted, 'the game is not muted after M');
    await browser.waitForSaved();
    const settings = JSON.parse(await browser.evaluate("FS.readFile('/save/settings.json', {encoding: 'utf8'})"));
    expect(settings.muted === true, `settings.json holds ${JSON.stringify(settings)}`);
    await browser.reload();
    await browser.waitForFirstFrame();
    await browser.waitForSound('the music asked for muted', (r) => r.kind === 'music' && r.muted);
    expect((await browser.audio()).muted, 'the game is not muted after the reload');
    await browser.key('KeyM', 'm');
    await browser.waitForLog(/sound: switched on/);
    await browser.waitForSaved();
  });

  await check('after a browser restart the game resumes at the stored level', async () => {
    await browser.close();
    browser = new Browser(profile);
    await browser.launch();
    await browser.open(url);
    await browser.waitForFirstFrame();
    await browser.waitForActive('Level2(Clone)', 10000);
    const frame = drawnFrame(await browser.screenshot('after-restart'));
    expect(frame.ok, 'the frame after the restart looks blank');
  });

  await check('on a screen of pixel ratio 2 the canvas has twice the pixels and a tap starts the level and the sound', async () => {
    await browser.send('Emulation.setDeviceMetricsOverride', { width: 450, height: 800, deviceScaleFactor: 2, mobile: true });
    await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await browser.reload();
    await browser.waitForFirstFrame();
    await browser.waitForActive('tapToStartBtn');
    await sleep(300);
    const size = await browser.evaluate('[Module.canvas.width, Module.canvas.height, Module.canvas.clientWidth, Module.canvas.clientHeight]');
    expect(size.join() === '900,1600,450,800', `canvas ${size[0]} x ${size[1]} pixels shown at ${size[2]} x ${size[3]}`);
    expect((await browser.audio()).context === 'suspended', 'sound started before a touch');
    await browser.tap('tapToStartBtn', { touch: true });
    await browser.waitFor('the start button to go', async () => !(await browser.active('tapToStartBtn')), 5000);
    await browser.waitFor('a touch to start the sound', async () => (await browser.audio()).context === 'running', 5000);
    const frame = drawnFrame(await browser.screenshot('pixel-ratio-2'));
    expect(frame.ok, 'the frame at pixel ratio 2 looks blank');
  });

  await check('a damaged store in IndexedDB is moved aside and a fresh game starts', async () => {
    await browser.evaluate(`new Promise((resolve) => { FS.writeFile('/save/progress.db', 'not a database, '.repeat(400));
                                                      FS.syncfs(false, resolve); })`);
    await browser.reload();
    await browser.waitForFirstFrame();
    await browser.waitForLog(/progress store .* is damaged .*moved aside/);
    await browser.waitForActive('kNineBtn');
    const files = await browser.evaluate("FS.readdir('/save').filter((n) => n.startsWith('progress.db.corrupt-')).length");
    expect(files === 1, `${files} damaged copies kept in the data folder`);
  });

  await check('a browser whose user prefers German shows the game in German', async () => {
    await browser.close();
    const german = fs.mkdtempSync(path.join(os.tmpdir(), 'dogwork-web-profile-'));
    browser = new Browser(german, { lang: 'de-DE,de' });
    try {
      await browser.launch();
      await browser.open(url);
      await browser.waitForFirstFrame();
      const languages = await browser.evaluate('Array.from(navigator.languages).join()');
      await browser.waitForLog(/texts in language de /, 5000).catch(() => {
        throw new Error(`the game did not start in German (navigator.languages: ${languages}; ` +
          `${browser.log.find((l) => l.includes('texts in language')) || 'no language line'})`);
      });
      await browser.waitForActive('kNineBtn');
      const frame = drawnFrame(await browser.screenshot('dog-choice-de'));
      expect(frame.ok, 'the German dog choice looks blank');
    } finally {
      await browser.close();  // closing it again at the end does nothing
      fs.rmSync(german, { recursive: true, force: true });
    }
  });
} catch (error) {
  results.push({ name: 'browser', ok: false });
  console.log('FAIL  ' + error.message);
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}

if (figures.firstFrameMs !== undefined) {
  const at = (key) => (figures.startup[key] === undefined ? '?' : figures.startup[key].toFixed(0));
  console.log(`first frame drawn ${figures.firstFrameMs.toFixed(0)} ms after the page started loading ` +
    `(script run ${at('script')} ms, files in ${at('files')} ms, runtime ready ${at('runtime')} ms)`);
}
if (figures.download) {
  const sent = figures.download.reduce((sum, f) => sum + f.sent, 0), size = figures.download.reduce((sum, f) => sum + f.size, 0);
  console.log(`first visit downloaded ${sent} bytes as sent (${size} bytes unpacked): ` +
    figures.download.map((f) => `${f.name} ${f.sent}`).join(', '));
}
for (const [name, key] of [['dog choice', 'dogChoice'], ['police-dog level 1', 'level1']]) {
  const f = figures[key];
  if (f) console.log(`frame time, ${name} at 450 x 800: work ${fmt(f.work)}; frame interval ${fmt(f.interval)} (${f.count} frames)`);
}
finish();
