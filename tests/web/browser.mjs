// What the browser tests share: headless Chromium driven through the DevTools protocol (node's own
// WebSocket, or a small one of its own on older node; no packages), the game's server started and
// stopped by process id, PNG decoding and frame checks, and the pass/fail list.
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

export const root = path.resolve(path.dirname(url.fileURLToPath(import.meta.url)), '../..');
// Waits allow for the machine: the emulated phone's 4x slower CPU shares the cores with the browser's
// software GPU, so a two-core machine draws a frame several times slower than a large one. A wait ends
// as soon as what it waits for holds, so the longer limit costs a passing test nothing.
// DOGWORK_WEB_WAIT_SCALE overrides the factor.
const waitScale = Number(process.env.DOGWORK_WEB_WAIT_SCALE) || Math.min(4, Math.max(1, 8 / cores()));
function cores() { return os.availableParallelism ? os.availableParallelism() : os.cpus().length; }
export const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const chromiumPath = args.chromium || 'chromium';
export const shots = args.shots || null;
if (shots) fs.mkdirSync(shots, { recursive: true });

export const httpGet = (address, method = 'GET') => new Promise((resolve, reject) => {
  http.request(address, { method }, (response) => {
    let body = '';
    response.on('data', (d) => { body += d; });
    response.on('end', () => resolve(body));
  }).on('error', reject).end();
});
/// The body of a GET as bytes, with its status.
export const httpGetBytes = (address) => new Promise((resolve, reject) => {
  http.get(address, (response) => {
    const parts = [];
    response.on('data', (d) => parts.push(d));
    response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(parts) }));
  }).on('error', reject);
});
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const verbose = !!process.env.DOGWORK_WEB_VERBOSE;

// ---- a small WebSocket client for node versions without one (text frames, client-masked) ----
class SmallWebSocket {
  constructor(address) {
    const { hostname, port, pathname } = new URL(address);
    this.buffer = Buffer.alloc(0);
    this.parts = [];
    this.socket = net.connect(Number(port), hostname, () => {
      const key = crypto.randomBytes(16).toString('base64');
      this.socket.write(`GET ${pathname} HTTP/1.1\r\nHost: ${hostname}:${port}\r\nUpgrade: websocket\r\n` +
        `Connection: Upgrade\r\nSec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
    });
    this.socket.on('error', (e) => this.onerror && this.onerror(e));
    this.open = false;
    this.socket.on('data', (chunk) => this.receive(chunk));
  }
  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    if (!this.open) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      this.buffer = this.buffer.subarray(end + 4);
      this.open = true;
      this.onopen && this.onopen();
    }
    for (;;) {
      if (this.buffer.length < 2) return;
      const opcode = this.buffer[0] & 0x0f, fin = this.buffer[0] & 0x80;
      let length = this.buffer[1] & 0x7f, start = 2;
      if (length === 126) { if (this.buffer.length < 4) return; length = this.buffer.readUInt16BE(2); start = 4; }
      else if (length === 127) { if (this.buffer.length < 10) return; length = Number(this.buffer.readBigUInt64BE(2)); start = 10; }
      if (this.buffer.length < start + length) return;
      const payload = this.buffer.subarray(start, start + length);
      this.buffer = this.buffer.subarray(start + length);
      if (opcode === 1 || opcode === 0) {
        this.parts.push(payload);
        if (fin) { const data = Buffer.concat(this.parts).toString('utf8'); this.parts = []; this.onmessage && this.onmessage({ data }); }
      }
    }
  }
  send(text) {
    const payload = Buffer.from(text, 'utf8'), mask = crypto.randomBytes(4);
    let header;
    if (payload.length < 126) header = Buffer.from([0x81, 0x80 | payload.length]);
    else if (payload.length < 65536) { header = Buffer.alloc(4); header[0] = 0x81; header[1] = 0x80 | 126; header.writeUInt16BE(payload.length, 2); }
    else { header = Buffer.alloc(10); header[0] = 0x81; header[1] = 0x80 | 127; header.writeBigUInt64BE(BigInt(payload.length), 2); }
    for (let i = 0; i < payload.length; i++) payload[i] ^= mask[i & 3];
    this.socket.write(Buffer.concat([header, mask, payload]));
  }
}
const WebSocketClass = globalThis.WebSocket && !process.env.DOGWORK_WEB_OWN_WEBSOCKET ? globalThis.WebSocket : SmallWebSocket;

// ---- the browser ----
export class Browser {
  /// A browser on `profile` (a user-data folder) whose page is `width` x `height` CSS pixels.
  constructor(profile, { width = 450, height = 800, lang = null } = {}) {
    this.profile = profile;
    this.lang = lang;  // the languages the browser says its user prefers ("de-DE,de"); null: its own
    this.width = width;
    this.height = height;
    this.log = [];  // the page's console lines, in order
    this.nextId = 1;
    this.pending = new Map();
  }

  async launch() {
    fs.rmSync(path.join(this.profile, 'DevToolsActivePort'), { force: true });
    // Chromium refuses to start as root with its sandbox; nobody else needs it turned off.
    const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
    this.process = spawn(chromiumPath, [
      '--headless=new', ...sandbox, '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--mute-audio',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
      `--user-data-dir=${this.profile}`, '--remote-debugging-port=0', `--window-size=${this.width},${this.height}`,
      ...(this.lang ? [`--lang=${this.lang.split(',')[0]}`, `--accept-lang=${this.lang}`] : []),
      'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe'] });
    this.process.stderr.on('data', (d) => { if (verbose) process.stderr.write(d); });
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    let port = null;
    for (let i = 0; i < 200 && !port; i++) {
      await sleep(50);
      try { port = fs.readFileSync(path.join(this.profile, 'DevToolsActivePort'), 'utf8').split('\n')[0]; } catch {}
    }
    if (!port) throw new Error('Chromium did not open its DevTools port');
    this.port = port;
    const targets = JSON.parse(await httpGet(`http://127.0.0.1:${port}/json/list`));
    const page = targets.find((t) => t.type === 'page');
    this.targetId = page.id;
    this.socket = new WebSocketClass(page.webSocketDebuggerUrl);
    await new Promise((resolve, reject) => { this.socket.onopen = resolve; this.socket.onerror = reject; });
    this.socket.onmessage = (event) => this.receive(JSON.parse(event.data));
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    await this.send('Emulation.setDeviceMetricsOverride', { width: this.width, height: this.height, deviceScaleFactor: 1, mobile: false });
  }

  /// Opens another tab in front of the game's (so the game's is hidden) and returns its id.
  async openOtherTab() {
    const tab = JSON.parse(await httpGet(`http://127.0.0.1:${this.port}/json/new?about:blank`, 'PUT'));
    return tab.id;
  }
  /// Closes that tab and brings the game's to the front again.
  async closeOtherTab(id) {
    await httpGet(`http://127.0.0.1:${this.port}/json/close/${id}`);
    await httpGet(`http://127.0.0.1:${this.port}/json/activate/${this.targetId}`);
  }

  receive(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(message.error.message)); else resolve(message.result);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.log.push(text);
      if (verbose) console.log('  page: ' + text);
    } else if (message.method === 'Runtime.exceptionThrown') {
      const d = message.params.exceptionDetails;
      this.log.push('exception: ' + (d.exception?.description || d.text));
      if (verbose) console.log('  page exception: ' + (d.exception?.description || d.text));
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.text}`);
    return result.result.value;
  }

  async open(address) {
    this.log.length = 0;
    await this.send('Page.navigate', { url: address });
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), sleep(2000)]); } catch {}
    const exited = await Promise.race([this.exited.then(() => true), sleep(5000).then(() => false)]);
    if (!exited) {
      this.process.kill('SIGKILL');
      await this.exited;
    }
  }

  // The page's screen as RGBA pixels.
  async screenshot(name) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    if (shots) fs.writeFileSync(path.join(shots, name + '.png'), png);
    return decodePng(png);
  }

  // Where an object is on the page, in CSS pixels; null when it is not active or not on screen.
  async pointOf(name) {
    const text = await this.evaluate(
      `(() => { const c = Module.canvas.getBoundingClientRect();
                const p = Module.ccall('dw_screen_point', 'string', ['string'], [${JSON.stringify(name)}]);
                if (!p) return null; const [x, y] = p.split(' ').map(Number); return [c.left + x, c.top + y]; })()`);
    return text;
  }

  async tap(name, { touch = false } = {}) {
    const point = await this.pointOf(name);
    if (!point) throw new Error(`${name} is not on screen`);
    const [x, y] = point;
    if (touch) {
      await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      await sleep(80);
      await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
      await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
      await sleep(80);
      await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
    }
    await sleep(150);
  }

  // The game's sound output ({running, framesMixed, voicesStarted, muted}) and the page's audio context.
  async audio() {
    return this.evaluate(`({...JSON.parse(Module.ccall('dw_audio_status', 'string', [], [])),
                            context: window.dogwork.audioState()})`);
  }

  // The sound requests the game logged ("sound {...}" lines), parsed.
  sounds() { return this.log.filter((l) => l.startsWith('sound {')).map((l) => JSON.parse(l.slice('sound '.length))); }
  waitForSound(what, predicate, timeoutMs = 10000) { return this.waitFor(what, () => this.sounds().some(predicate), timeoutMs); }

  async key(code, key) {
    const keyCode = key.toUpperCase().charCodeAt(0);
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
      await sleep(60);
    }
    await sleep(150);
  }

  active(name) { return this.evaluate(`Module.ccall('dw_is_active', 'number', ['string'], [${JSON.stringify(name)}]) === 1`); }

  async waitFor(what, predicate, timeoutMs) {
    timeoutMs = Math.round(timeoutMs * waitScale);
    const end = Date.now() + timeoutMs;
    let failure = null;
    while (Date.now() < end) {
      // A page being replaced (a reload) answers with an error: ask again.
      try {
        if (await predicate()) return true;
        failure = null;
      } catch (error) {
        failure = error;
      }
      await sleep(100);
    }
    throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${failure ? ` (${failure.message})` : ''}`);
  }

  /// Reloads the page and waits until the new page has replaced the old one.
  async reload() {
    await this.evaluate('window.dogworkOldPage = true');
    this.log.length = 0;
    await this.send('Page.reload');
    await this.waitFor('the new page', () => this.evaluate('window.dogworkOldPage !== true'), 30000);
  }

  waitForActive(name, timeoutMs = 10000) { return this.waitFor(name, () => this.active(name), timeoutMs); }
  waitForLog(pattern, timeoutMs = 10000) { return this.waitFor(String(pattern), () => this.log.some((l) => pattern.test(l)), timeoutMs); }
  waitForFirstFrame(timeoutMs = 30000) {
    return this.waitFor('the first frame', () => this.evaluate('!!(window.dogwork && (window.dogwork.firstFrameMs !== null || window.dogwork.error))'), timeoutMs);
  }
  // No write-back to IndexedDB is running or waiting.
  waitForSaved() {
    return this.waitFor('the data folder saved', () => this.evaluate('!window.Module.dwDataSync || (!window.Module.dwDataSync.running && !window.Module.dwDataSync.again)'), 10000);
  }

  async frameFigures(seconds) {
    await this.evaluate('window.dogwork.frames.length = 0, window.dogwork.intervals.length = 0');
    await sleep(seconds * 1000);
    const { frames, intervals } = await this.evaluate('({frames: window.dogwork.frames.slice(), intervals: window.dogwork.intervals.slice()})');
    return frameFiguresOf(frames, intervals);
  }
}

/// Median and 95th percentile of frame work and frame interval, in milliseconds.
export function frameFiguresOf(frames, intervals) {
  return { work: percentiles(frames), interval: percentiles(intervals), count: frames.length };
}

export function percentiles(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN);
  return { median: at(0.5), p95: at(0.95) };
}

// ---- PNG decoding (8-bit RGB or RGBA, no interlace: what Chromium writes) ----
export function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); colourType = data[9]; }
    if (type === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = v & 0xff;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) pixels[(y * width + x) * 4 + k] = line[x * channels + k];
      pixels[(y * width + x) * 4 + 3] = 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// A drawn game frame: many colours, none covering nearly the whole screen.
export function drawnFrame(image) {
  const counts = new Map();
  for (let i = 0; i < image.pixels.length; i += 4) {
    const key = (image.pixels[i] >> 4) << 8 | (image.pixels[i + 1] >> 4) << 4 | image.pixels[i + 2] >> 4;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const largest = Math.max(...counts.values()) / (image.width * image.height);
  return { ok: counts.size >= 12 && largest < 0.85, colours: counts.size, largest };
}


/// Width and height of a PNG from its header.
export function pngSize(buffer) {
  if (buffer.length < 24 || buffer.toString('ascii', 12, 16) !== 'IHDR') return null;
  return { width: buffer.readUInt32BE(16), height: buffer.readUInt32BE(20) };
}

// ---- the game's server (scripts/serve-web), started and stopped by its process id ----
export class Server {
  /// Serves `dir` on `port` (0: a free one); resolves once it listens.
  static async start(dir, port = 0) {
    const server = new Server();
    server.process = spawn(path.join(root, 'scripts/serve-web'), ['--port', String(port)],
      { env: { ...process.env, DOGWORK_WEB_BUILD: dir }, stdio: ['ignore', 'pipe', 'pipe'] });
    server.exited = new Promise((resolve) => server.process.on('exit', resolve));
    let output = '';
    server.url = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the server did not start: ' + output)), 10000);
      const read = (d) => {
        output += d;
        const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(output);
        if (m) { clearTimeout(timer); resolve(m[0]); }
      };
      server.process.stdout.on('data', read);
      server.process.stderr.on('data', read);
      server.exited.then(() => { clearTimeout(timer); reject(new Error('the server stopped: ' + output)); });
    });
    server.port = Number(new URL(server.url).port);
    return server;
  }
  async stop() {
    if (this.process.exitCode === null && this.process.signalCode === null) this.process.kill('SIGTERM');
    await this.exited;
  }
}

// ---- the checks ----
export const results = [];
export async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}: ${error.message}`);
  }
}
export function expect(condition, message) { if (!condition) throw new Error(message); }
export const fmt = (f) => `median ${f.median.toFixed(2)} ms, p95 ${f.p95.toFixed(2)} ms`;
/// Prints "N passed, N failed" and ends the process with its status.
export function finish() {
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(results.length === passed ? 0 : 1);
}
