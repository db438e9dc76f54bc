// The game as a phone would use it: headless Chromium emulating a 390 x 844 portrait screen at pixel
// ratio 3 with touch only (the test sends no mouse events) and the CPU slowed 4x. Checks the install
// metadata (the manifest as the browser reads it, every icon at its size); the dog choice drawn on
// the phone's canvas; that safe-area insets move the buttons clear of the notch; that the layout
// follows a turn to landscape and back without a reload; that pinches, swipes and long presses never
// zoom, scroll or select; then, with the server stopped, that the game starts from its stored copy,
// goes full screen on the first tap, plays the first police-dog level to a win by touch, pauses with
// its sound in a hidden tab, opens the pause menu on coming back and goes on where it stopped after
// Resume, lets a touch steer a service-dog level, and
// resumes the stored level after a reload; finally that a changed build served later replaces the
// stored one on the next visit, and that a broken one is refused whole. Prints frame-time figures
// under the slowdown and "N passed, N failed".
//
//   node [--experimental-websocket] tests/web/phone_test.mjs --build DIR --game DOGWORK [--chromium PATH] [--shots DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  Browser, Server, args, check, drawnFrame, expect, finish, fmt, frameFiguresOf, httpGetBytes, pngSize, results, root, sleep,
} from './browser.mjs';

if (!args.build || !args.game) {
  console.error('usage: phone_test.mjs --build DIR --game DOGWORK [--chromium PATH] [--shots DIR]');
  process.exit(2);
}
const kWidth = 390, kHeight = 844, kRatio = 3, kSlowdown = 4;
const portrait = { width: kWidth, height: kHeight, deviceScaleFactor: kRatio, mobile: true,
                   screenOrientation: { type: 'portraitPrimary', angle: 0 } };
const landscape = { width: kHeight, height: kWidth, deviceScaleFactor: kRatio, mobile: true,
                    screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// ---- builds to update to: copies of the build with a changed page script, stamped again ----
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dogwork-web-phone-'));
const kShipped = /^(index\.html|page\.js|dogwork\.(js|wasm|data)|manifest\.webmanifest|sw\.js)(\.gz|\.br)?$/;
// Files keep their times, so the copy's icons count as up to date and are not drawn again.
function copyFile(from, to) {
  fs.copyFileSync(from, to);
  const { atime, mtime } = fs.statSync(from);
  fs.utimesSync(to, atime, mtime);
}
function copyBuild(from, to) {
  fs.mkdirSync(path.join(to, 'icons'), { recursive: true });
  for (const name of fs.readdirSync(from)) if (kShipped.test(name)) copyFile(path.join(from, name), path.join(to, name));
  for (const name of fs.readdirSync(path.join(from, 'icons'))) copyFile(path.join(from, 'icons', name), path.join(to, 'icons', name));
}
function changedBuild(name, mark) {
  const dir = path.join(scratch, name);
  copyBuild(args.build, dir);
  fs.appendFileSync(path.join(dir, 'page.js'), `\nwindow.dogworkBuildMark = ${JSON.stringify(mark)};\n`);
  execFileSync('python3', [path.join(root, 'web/package-build'), dir, '--game', args.game, '--assets', path.join(root, 'assets')]);
  return dir;
}
const buildName = (dir) => /const kBuild = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
const updated = changedBuild('updated', 'updated');
// A server caught halfway through an update: the new worker and page, but the data file cut short.
const broken = changedBuild('broken', 'broken');
for (const suffix of ['', '.gz', '.br']) fs.rmSync(path.join(broken, 'dogwork.data' + suffix), { force: true });
fs.writeFileSync(path.join(broken, 'dogwork.data'), fs.readFileSync(path.join(args.build, 'dogwork.data')).subarray(0, 1000));

// ---- touch ----
async function touchTap(browser, [x, y]) {
  await browser.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(80);
  await browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(150);
}
async function tapObject(browser, name) {
  const point = await browser.pointOf(name);
  if (!point) throw new Error(`${name} is not on screen`);
  await touchTap(browser, point);
}
async function tapUntilGone(browser, name) {
  await browser.waitForActive(name, 20000);
  await tapObject(browser, name);
  await browser.waitFor(`${name} to go`, async () => !(await browser.active(name)), 10000);
}
const canvasBox = (browser) => browser.evaluate(
  '(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height]; })()');
const clock = async (browser) => JSON.parse(await browser.evaluate("Module.ccall('dw_game_clock', 'string', [], [])"));
const worldPosition = async (browser, name) => {
  const text = await browser.evaluate(`Module.ccall('dw_world_position', 'string', ['string'], [${JSON.stringify(name)}])`);
  return text ? text.split(' ').map(Number) : null;
};
const pageState = (browser, key) => browser.evaluate(`window.dogwork && window.dogwork[${JSON.stringify(key)}]`);
const cacheNames = (browser) => browser.evaluate("caches.keys().then((k) => k.filter((n) => n.startsWith('dogwork-')))");
async function reload(browser) {
  await browser.reload();
  await browser.waitForFirstFrame(60000);
  const error = await pageState(browser, 'error');
  if (error) throw new Error('the page shows an error: ' + error);
}
// The level that is running: the first level object under the level root.
const runningLevel = (browser) => browser.evaluate(
  "[...Array(14).keys()].map((i) => `Level${i}(Clone)`).find((n) => Module.ccall('dw_is_active', 'number', ['string'], [n]) === 1) || null");

const figures = {};
let server = await Server.start(args.build);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dogwork-web-phone-profile-'));
const browser = new Browser(profile, { width: kWidth, height: kHeight });
try {
  await browser.launch();
  await browser.send('Emulation.setDeviceMetricsOverride', portrait);
  await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await browser.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });
  await browser.open(server.url);
  await browser.waitForFirstFrame(60000);
  figures.firstFrameMs = await pageState(browser, 'firstFrameMs');

  await check('install metadata: the browser reads the manifest and every icon has its size', async () => {
    const { errors, data } = await browser.send('Page.getAppManifest');
    expect(errors.length === 0, 'manifest errors: ' + JSON.stringify(errors));
    const manifest = JSON.parse(data);
    expect(manifest.name === 'Dogwork' && manifest.short_name === 'Dogwork', `name ${manifest.name}, short name ${manifest.short_name}`);
    expect(manifest.display === 'standalone' && manifest.orientation === 'portrait', `display ${manifest.display}, orientation ${manifest.orientation}`);
    expect(/^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color), 'colours missing');
    const icons = [...manifest.icons.map((i) => [i.src, Number(i.sizes.split('x')[0])])];
    expect(icons.some(([, s]) => s === 192) && icons.some(([, s]) => s === 512), `icon sizes ${icons.map(([, s]) => s)}`);
    const links = await browser.evaluate(`[...document.querySelectorAll('link[rel=apple-touch-icon], link[rel=icon]')]
      .map((l) => [l.getAttribute('href'), l.rel === 'apple-touch-icon' ? 180 : Number(l.sizes.value.split('x')[0])])`);
    for (const [src, size] of [...icons, ...links]) {
      const { status, body } = await httpGetBytes(new URL(src, server.url).href);
      const got = pngSize(body);
      expect(status === 200 && got && got.width === size && got.height === size,
        `${src}: status ${status}, ${got ? `${got.width} x ${got.height}` : 'not a PNG'}, wanted ${size} x ${size}`);
    }
    // The page is stored for offline play; the browser then finds nothing that stops an install.
    await browser.waitFor('the game stored for offline play', async () => (await pageState(browser, 'offline')) === 'stored', 60000);
    const installability = await browser.send('Page.getInstallabilityErrors').catch(() => null);
    if (installability) {
      expect(installability.installabilityErrors.length === 0,
        'not installable: ' + installability.installabilityErrors.map((e) => e.errorId).join(', '));
    }
    expect(JSON.stringify(await cacheNames(browser)) === JSON.stringify(['dogwork-' + buildName(args.build)]),
      `caches ${JSON.stringify(await cacheNames(browser))}`);
  });

  await check(`a touch-only phone at ${kWidth} x ${kHeight} @${kRatio} sees the dog choice drawn`, async () => {
    await browser.waitForActive('kNineBtn', 20000);
    const touch = await browser.evaluate("[navigator.maxTouchPoints, matchMedia('(pointer: coarse)').matches, matchMedia('(hover: none)').matches]");
    expect(touch[0] > 0 && touch[1] && touch[2], `the page does not see a touch screen: ${touch}`);
    const [, , width, height, pixelsWide, pixelsHigh] = await canvasBox(browser);
    expect(width === kWidth && height === kHeight && pixelsWide === kWidth * kRatio && pixelsHigh === kHeight * kRatio,
      `canvas ${pixelsWide} x ${pixelsHigh} shown at ${width} x ${height}`);
    await sleep(1000);
    const frame = drawnFrame(await browser.screenshot('phone-dog-choice'));
    expect(frame.ok, `the frame looks blank (${frame.colours} colours)`);
    figures.dogChoice = await browser.frameFigures(3);
  });

  await check('safe-area insets keep the buttons clear of the notch and the home bar', async () => {
    const title = 'Canvas/prePanel/first/Title';  // anchored to the top edge
    const before = await browser.pointOf(title);
    const kTop = 47, kBottom = 34;
    await browser.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: kTop, bottom: kBottom, left: 0, right: 0 } });
    await browser.waitFor('the page to measure the insets', async () => (await pageState(browser, 'safeArea')).join() === `0,${kTop},0,${kBottom}`, 5000);
    await sleep(300);
    const after = await browser.pointOf(title);
    expect(Math.abs(after[1] - before[1] - kTop) < 1.5, `the title moved from ${before[1].toFixed(1)} to ${after[1].toFixed(1)} (wanted ${kTop} lower)`);
    expect(Math.abs(after[0] - before[0]) < 1.5, 'the title moved sideways');
    await browser.screenshot('phone-safe-area');
    await browser.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    await browser.waitFor('the insets gone', async () => (await pageState(browser, 'safeArea')).join() === '0,0,0,0', 5000);
  });

  await check('the layout follows a turn to landscape and back without a reload', async () => {
    await browser.evaluate('window.dogworkSameVisit = true');
    await browser.send('Emulation.setDeviceMetricsOverride', landscape);
    const column = Math.round(kWidth * 9 / 16);
    await browser.waitFor('a 9:16 column', async () => (await canvasBox(browser))[2] === column, 5000);
    const [left, , width, height] = await canvasBox(browser);
    expect(Math.abs(left - (kHeight - column) / 2) < 1 && height === kWidth, `column at ${left}, ${width} x ${height}`);
    await sleep(500);
    const point = await browser.pointOf('kNineBtn');
    expect(point && point[0] > left && point[0] < left + width && point[1] > 0 && point[1] < kWidth, `the police-dog button is at ${point}`);
    expect(drawnFrame(await browser.screenshot('phone-landscape')).ok, 'the landscape frame looks blank');
    await browser.send('Emulation.setDeviceMetricsOverride', portrait);
    await browser.waitFor('the whole screen again', async () => (await canvasBox(browser))[2] === kWidth, 5000);
    expect(await browser.evaluate('window.dogworkSameVisit === true'), 'the page was reloaded');
  });

  await check('pinches, swipes and long presses never zoom, scroll or select', async () => {
    await browser.send('Input.synthesizePinchGesture', { x: kWidth / 2, y: kHeight / 2, scaleFactor: 2.5, gestureSourceType: 'touch' });
    // A swipe up and to the side.
    await browser.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: kWidth / 2, y: kHeight * 0.7, id: 1 }] });
    for (let i = 1; i <= 8; i++) {
      await browser.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: kWidth / 2 - 15 * i, y: kHeight * 0.7 - 50 * i, id: 1 }] });
    }
    await browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await browser.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: kWidth / 2, y: 120, id: 1 }] });
    await sleep(1200);
    await browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(300);
    const view = await browser.evaluate('[visualViewport.scale, scrollX, scrollY, document.scrollingElement.scrollTop, String(getSelection())]');
    expect(view[0] === 1 && view[1] === 0 && view[2] === 0 && view[3] === 0 && view[4] === '', `scale, scroll and selection: ${JSON.stringify(view)}`);
    expect(await browser.active('kNineBtn'), 'the gestures left the dog choice');
  });

  // From here on the server is stopped: the game runs from its stored copy.
  await server.stop();
  await check('with the server stopped a reload starts the game and draws the dog choice', async () => {
    await reload(browser);
    await browser.waitForActive('kNineBtn', 20000);
    await sleep(800);
    const frame = drawnFrame(await browser.screenshot('phone-offline'));
    expect(frame.ok, `the offline frame looks blank (${frame.colours} colours)`);
  });

  await check('offline, by touch: full screen on the first tap, then police dog level 1 won', async () => {
    await tapUntilGone(browser, 'kNineBtn');
    await browser.waitFor('full screen asked for', async () => (await pageState(browser, 'fullScreen')) !== 'asked', 5000);
    const fullScreen = await pageState(browser, 'fullScreen');
    expect(fullScreen === 'on', `full screen: ${fullScreen}`);
    await tapUntilGone(browser, 'trainMeBtn');
    await tapUntilGone(browser, 'stapToStartBtn');
    await browser.waitForLog(/analytics .*"status":"start".*"name":"k9_level_1"/, 20000);
    await sleep(500);
    figures.k9Level1 = await browser.frameFigures(3);
    await tapObject(browser, 'Male_Drugs0607 (1)');
    await browser.waitForActive('winnerPanel', 60000);
    await browser.waitForLog(/analytics .*"status":"complete".*"name":"k9_level_1"/);
    await browser.screenshot('phone-k9-won');
    await tapUntilGone(browser, 'nextBtn');
    await browser.waitForActive('Level2(Clone)', 20000);
    await browser.waitForLog(/progress store: saving LevelNum = 2/);
  });

  await check('a hidden tab pauses the game and its sound; showing it opens the pause menu, and Resume goes on where it stopped', async () => {
    await browser.waitFor('the sound running', async () => (await browser.audio()).context === 'running', 10000);
    const other = await browser.openOtherTab();
    await browser.waitFor('the game tab hidden', () => browser.evaluate('document.hidden'), 5000);
    await sleep(300);
    const hidden = await clock(browser);
    const sound = (await browser.audio()).context;
    await sleep(2000);
    const later = await clock(browser);
    await browser.closeOtherTab(other);
    await browser.waitFor('the game tab shown', async () => !(await browser.evaluate('document.hidden')), 5000);
    await browser.waitFor('the sound running again', async () => (await browser.audio()).context === 'running', 5000);
    await sleep(500);
    const shown = await clock(browser);
    expect(sound === 'suspended', `the sound was ${sound} in the hidden tab`);
    expect(later.unscaledTime - hidden.unscaledTime < 0.1, `the game ran ${(later.unscaledTime - hidden.unscaledTime).toFixed(2)} s while hidden`);
    expect(shown.frames > later.frames && shown.unscaledTime - later.unscaledTime < 1.5,
      `after showing: ${(shown.unscaledTime - later.unscaledTime).toFixed(2)} s of game in half a second`);
    expect(await browser.active('Level2(Clone)'), 'the level did not go on');
    expect(await browser.active('resumeBtn'), 'the pause menu did not open on coming back');
    expect(shown.time - later.time < 0.05, `the game ran ${(shown.time - later.time).toFixed(2)} s of game time behind the pause menu`);
    await tapUntilGone(browser, 'resumeBtn');
    await sleep(500);
    const resumed = await clock(browser);
    expect(resumed.time - shown.time > 0.2, `after Resume: ${(resumed.time - shown.time).toFixed(2)} s of game time in half a second`);
  });

  await check('offline, by touch: a service-dog level is steered with the stick', async () => {
    await tapUntilGone(browser, 'setBtn');  // Home: back to the dog choice
    await tapUntilGone(browser, 'serviceBtn');
    await tapUntilGone(browser, 'trainMeBtn');
    const start = (await browser.active('tapToStartBtn')) ? 'tapToStartBtn' : 'stapToStartBtn';
    await tapUntilGone(browser, start);
    await browser.waitForActive('dogPlayer', 20000);
    await sleep(500);
    const from = await worldPosition(browser, 'dogPlayer');
    // The stick: held at the middle of the lower third, pushed up (forward) for two seconds.
    const [left, top, width, height] = await canvasBox(browser);
    const x = left + width * 0.5, y = top + height * 0.69;
    await browser.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await browser.evaluate('window.dogwork.frames.length = 0, window.dogwork.intervals.length = 0');
    for (let i = 1; i <= 10; i++) {
      await browser.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - width * 0.018 * i, id: 1 }] });
      await sleep(30);
    }
    await sleep(2000);
    const { frames, intervals } = await browser.evaluate('({frames: window.dogwork.frames.slice(), intervals: window.dogwork.intervals.slice()})');
    await browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const to = await worldPosition(browser, 'dogPlayer');
    const moved = Math.hypot(to[0] - from[0], to[2] - from[2]);
    figures.serviceLevel = frameFiguresOf(frames, intervals);
    expect(moved > 0.5, `the dog moved ${moved.toFixed(2)} m under the stick`);
    await browser.screenshot('phone-service-steered');
  });

  await check('offline, a reload resumes the stored level', async () => {
    const level = await runningLevel(browser);
    await sleep(500);
    await reload(browser);
    await browser.waitFor(`${level} resumed`, async () => (await runningLevel(browser)) === level, 20000);
  });

  await check('a changed build served later replaces the stored one on the next visit', async () => {
    server = await Server.start(updated, server.port);
    const level = await runningLevel(browser);
    await reload(browser);
    expect(!(await browser.evaluate('window.dogworkBuildMark')), 'the changed build ran before it was stored');
    await browser.waitFor('the update stored', async () => (await pageState(browser, 'update')) === 'ready', 60000);
    await browser.waitFor('the old cache deleted', async () => (await cacheNames(browser)).length === 1, 10000);
    expect(JSON.stringify(await cacheNames(browser)) === JSON.stringify(['dogwork-' + buildName(updated)]),
      `caches ${JSON.stringify(await cacheNames(browser))}`);
    await reload(browser);
    expect((await browser.evaluate('window.dogworkBuildMark')) === 'updated', 'the next visit does not run the changed build');
    await browser.waitFor('the build named', async () => (await pageState(browser, 'build')) === buildName(updated), 5000);
    await browser.waitFor(`${level} resumed`, async () => (await runningLevel(browser)) === level, 20000);
  });

  await check('a build cut short on the server is refused whole and the stored one stays', async () => {
    await server.stop();
    server = await Server.start(broken, server.port);
    await reload(browser);
    await browser.waitFor('the update refused', async () => (await pageState(browser, 'update')) === 'failed', 60000);
    expect(JSON.stringify(await cacheNames(browser)) === JSON.stringify(['dogwork-' + buildName(updated)]),
      `caches ${JSON.stringify(await cacheNames(browser))}`);
    await server.stop();
    await reload(browser);
    expect((await browser.evaluate('window.dogworkBuildMark')) === 'updated', 'the stored build was not kept whole');
    await browser.waitForActive('dogPlayer', 20000);
  });
} catch (error) {
  results.push({ name: 'browser', ok: false });
  console.log('FAIL  ' + error.message);
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
}

const where = `at ${kWidth} x ${kHeight} @${kRatio}, touch, CPU ${kSlowdown}x slower`;
if (figures.firstFrameMs) console.log(`first frame drawn ${figures.firstFrameMs.toFixed(0)} ms after the page started loading ${where}`);
for (const [name, key] of [['dog choice', 'dogChoice'], ['police-dog level 1', 'k9Level1'], ['service-dog level steered', 'serviceLevel']]) {
  const f = figures[key];
  if (f) console.log(`frame time, ${name} ${where}: work ${fmt(f.work)}; frame interval ${fmt(f.interval)} (${f.count} frames)`);
}
finish();
