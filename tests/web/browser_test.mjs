// The browser build in a real browser: Debian's Chromium, headless, WebGL2 on SwiftShader, driven over
// the DevTools protocol. Checks that the page loads, the menu draws, a click on the play button starts
// a battle, the intro shows its clip's still, the sound starts behind the "Tap to start" gate and
// reaches the browser's audio output,
// F11 and a phone's first touch take the whole screen, the stores survive a reload, the language
// follows the browser's and Japanese draws its glyphs, and a browser without WebGL2 gets a clear
// message. Screenshots go to the output folder.
//
//   node tests/web/browser_test.mjs PAGE_DIR NATIVE_BONESIEGE OUT_DIR
//
// The play button's place comes from the desktop build's automation script at the same screen size.
import { spawn, execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const [pageDir, nativeGame, outDir] = process.argv.slice(2);
if (!pageDir || !nativeGame || !outDir) {
  console.error("usage: browser_test.mjs PAGE_DIR NATIVE_BONESIEGE OUT_DIR");
  process.exit(2);
}
const WIDTH = 540, HEIGHT = 960;
const repoDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
fs.mkdirSync(outDir, { recursive: true });
const children = [];
const cleanups = [];
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- a PNG reader for the screenshots (8-bit RGB or RGBA, as Chromium writes them) ---
function readPng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos), type = buffer.toString("ascii", pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error("unexpected PNG format");
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) for (let k = 0; k < 3; k++) pixels[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, pixels };
}

// Mean colour of a rectangle given in screen pixels from the top-left.
function meanColour(img, x0, y0, w, h) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = Math.max(0, y0 | 0); y < Math.min(img.height, (y0 + h) | 0); y++)
    for (let x = Math.max(0, x0 | 0); x < Math.min(img.width, (x0 + w) | 0); x++, n++)
      for (let k = 0; k < 3; k++) sum[k] += img.pixels[(y * img.width + x) * 3 + k];
  return sum.map((s) => s / Math.max(n, 1));
}
const colourDistance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
function distinctColours(img) {
  const seen = new Set();
  for (let i = 0; i < img.pixels.length; i += 3 * 7) seen.add((img.pixels[i] >> 3) << 10 | (img.pixels[i + 1] >> 3) << 5 | img.pixels[i + 2] >> 3);
  return seen.size;
}
function meanDifference(a, b) {
  let d = 0;
  for (let i = 0; i < a.pixels.length; i++) d += Math.abs(a.pixels[i] - b.pixels[i]);
  return d / a.pixels.length;
}
// The same, over a rectangle given in screen pixels from the top-left.
function regionDifference(a, b, r) {
  let d = 0, n = 0;
  for (let y = r.top; y < r.top + r.height; y++)
    for (let x = r.left; x < r.left + r.width; x++, n++)
      for (let k = 0; k < 3; k++) d += Math.abs(a.pixels[(y * a.width + x) * 3 + k] - b.pixels[(y * b.width + x) * 3 + k]);
  return d / Math.max(3 * n, 1);
}

// --- a WebSocket client for the DevTools connection (text messages only; node 18 has none built in) ---
class DevToolsSocket {
  static open(url) {
    return new Promise((resolve, reject) => {
      const key = crypto.randomBytes(16).toString("base64");
      const req = http.request(url.replace(/^ws:/, "http:"), { headers: { Connection: "Upgrade", Upgrade: "websocket",
        "Sec-WebSocket-Key": key, "Sec-WebSocket-Version": "13" } });
      req.on("upgrade", (res, socket, head) => resolve(new DevToolsSocket(socket, head)));
      req.on("response", (res) => reject(new Error(`DevTools answered ${res.statusCode} instead of a WebSocket`)));
      req.on("error", reject);
      req.end();
    });
  }
  constructor(socket, head) {
    this.socket = socket;
    this.buffer = Buffer.from(head);
    this.parts = [];
    this.onmessage = () => {};
    socket.on("data", (d) => { this.buffer = Buffer.concat([this.buffer, d]); this.read(); });
    // A browser being closed may reset the connection; a question still open then fails (onclose)
    // instead of waiting for ever.
    this.onclose = () => {};
    socket.on("error", () => {});
    socket.on("close", () => this.onclose());
  }
  read() {
    for (;;) {
      if (this.buffer.length < 2) return;
      const fin = this.buffer[0] & 0x80, opcode = this.buffer[0] & 0x0f;
      let length = this.buffer[1] & 0x7f, at = 2;
      if (length === 126) { if (this.buffer.length < 4) return; length = this.buffer.readUInt16BE(2); at = 4; }
      else if (length === 127) { if (this.buffer.length < 10) return; length = Number(this.buffer.readBigUInt64BE(2)); at = 10; }
      if (this.buffer.length < at + length) return;
      const payload = this.buffer.subarray(at, at + length);
      this.buffer = this.buffer.subarray(at + length);
      if (opcode === 0x8) { this.socket.end(); return; }
      if (opcode === 0x9) { this.frame(0xa, payload); continue; }
      if (opcode === 0x1 || opcode === 0x0) {
        this.parts.push(Buffer.from(payload));
        if (fin) { const text = Buffer.concat(this.parts).toString("utf8"); this.parts = []; this.onmessage({ data: text }); }
      }
    }
  }
  // A client's frames are masked (RFC 6455, 5.3).
  frame(opcode, payload) {
    const mask = crypto.randomBytes(4);
    const header = payload.length < 126 ? Buffer.from([0x80 | opcode, 0x80 | payload.length])
      : payload.length < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, payload.length >> 8, payload.length & 255])
      : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (() => { const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(payload.length)); return b; })()]);
    const body = Buffer.from(payload);
    for (let i = 0; i < body.length; i++) body[i] ^= mask[i & 3];
    this.socket.write(Buffer.concat([header, mask, body]));
  }
  send(text) { this.frame(0x1, Buffer.from(text, "utf8")); }
  close() { this.frame(0x8, Buffer.alloc(0)); this.socket.end(); }
}

// --- the pieces around the browser ---
function freePort() {
  return 20000 + Math.floor(Math.random() * 20000);
}

async function serve(dir) {
  const port = freePort();
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", dir], { stdio: "ignore" });
  children.push(server);
  for (let i = 0; i < 50; i++) {
    try { if ((await fetch(`http://127.0.0.1:${port}/index.html`)).ok) return `http://127.0.0.1:${port}/`; } catch {}
    await sleep(100);
  }
  throw new Error("the page server did not start");
}

class Browser {
  static async launch(lang, extraFlags = [], pixelRatio = 1) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bonesiege-chromium-"));
    cleanups.push(() => fs.rmSync(profile, { recursive: true, force: true }));
    const proc = spawn("chromium", ["--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader", "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
      `--user-data-dir=${profile}`, `--window-size=${WIDTH},${HEIGHT}`, `--lang=${lang}`, "--no-first-run",
      "--mute-audio", ...extraFlags, "about:blank"], { stdio: "ignore", env: { ...process.env, LANGUAGE: lang } });
    children.push(proc);
    const portFile = path.join(profile, "DevToolsActivePort");
    for (let i = 0; i < 100 && !fs.existsSync(portFile); i++) await sleep(100);
    const port = fs.readFileSync(portFile, "utf8").split("\n")[0];
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = targets.find((t) => t.type === "page");
    const b = new Browser(proc, await DevToolsSocket.open(page.webSocketDebuggerUrl));
    await b.send("Page.enable");
    await b.send("Runtime.enable");
    await b.send("Emulation.setDeviceMetricsOverride", { width: WIDTH, height: HEIGHT, deviceScaleFactor: pixelRatio, mobile: false });
    // The language a browser set to it would announce (navigator.language, Accept-Language).
    const userAgent = (await b.send("Browser.getVersion")).userAgent;
    await b.send("Emulation.setUserAgentOverride", { userAgent, acceptLanguage: lang });
    await b.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return b;
  }
  constructor(proc, ws) {
    this.proc = proc; this.ws = ws; this.next = 1; this.pending = new Map(); this.console = [];
    ws.onclose = () => {
      for (const [, answer] of this.pending) answer({ error: { message: "the browser closed its DevTools connection" } });
      this.pending.clear();
    };
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && this.pending.has(msg.id)) { this.pending.get(msg.id)(msg); this.pending.delete(msg.id); }
      if (msg.method === "Runtime.consoleAPICalled") this.console.push(msg.params.args.map((a) => a.value).join(" "));
    };
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, (msg) => msg.error ? reject(new Error(`${method}: ${msg.error.message}`)) : resolve(msg.result)));
  }
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }
  async waitFor(expression, seconds) {
    for (let t = 0; t < seconds * 10; t++) {
      try { if (await this.eval(expression)) return true; } catch {}
      await sleep(100);
    }
    return false;
  }
  async screenshot(name) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    const file = path.join(outDir, name + ".png");
    fs.writeFileSync(file, Buffer.from(data, "base64"));
    return readPng(Buffer.from(data, "base64"));
  }
  // A left click at a point in CSS pixels from the top-left, as a mouse does it.
  async click(x, y) {
    for (const type of ["mouseMoved", "mousePressed", "mouseReleased"]) {
      await this.send("Input.dispatchMouseEvent", { type, x, y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 });
      await sleep(120);
    }
  }
  // A finger put down and lifted at a point in CSS pixels, as a touch screen reports it.
  async tap(x, y) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await sleep(150);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(150);
  }
  // Seconds of game frames: the page's animation frames counted over `seconds`.
  async frameRate(seconds) {
    return this.eval(`new Promise((done) => { let n = 0; const t0 = performance.now();
      function tick(t) { n++; if (t - t0 < ${seconds * 1000}) requestAnimationFrame(tick); else done(n * 1000 / (t - t0)); }
      requestAnimationFrame(tick); })`);
  }
  // A key pressed and released, as a keyboard reports it ("F11", 122).
  async pressKey(key, keyCode) {
    await this.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key, code: key, windowsVirtualKeyCode: keyCode });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", key, code: key, windowsVirtualKeyCode: keyCode });
    await sleep(300);
  }
  fullscreenElement() { return this.eval("String(document.fullscreenElement && document.fullscreenElement.tagName)"); }
  // Listens to what SDL's script processor hands the browser: blocks played and their peak sample.
  listenToSound() {
    return this.eval(`(function () {
      const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
      if (!node) return false;
      const play = node.onaudioprocess;
      window.heard = { blocks: 0, peak: 0 };
      node.onaudioprocess = function (e) {
        play.call(this, e);
        heard.blocks++;
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
          for (const v of e.outputBuffer.getChannelData(c)) heard.peak = Math.max(heard.peak, Math.abs(v));
      };
      return true; })()`);
  }
  // The "Tap to start" screen stands while the game's sound waits for a gesture; a tap takes it away.
  async passSoundGate() {
    if (await this.eval("getComputedStyle(document.getElementById('gate')).display") === "none") return true;
    await this.click(WIDTH / 2, HEIGHT / 2);
    return this.waitFor("getComputedStyle(document.getElementById('gate')).display === 'none'", 5);
  }
  close() { try { this.ws.close(); } catch {} this.proc.kill(); }
}

// Where the desktop build puts the play button at this screen size (pixels from the bottom-left).
function playButtonRect() {
  const out = execFileSync(nativeGame, ["--headless", "--screen", `${WIDTH}x${HEIGHT}`, "--prefs", path.join(outDir, "probe.sqlite3"),
    "--script", "-"], { input: "wait 3.1\nget PlayButton:screenRect\n", stdio: ["pipe", "pipe", "ignore"] }).toString();
  fs.rmSync(path.join(outDir, "probe.sqlite3"), { force: true });
  return JSON.parse(out.trim().split("\n").pop());
}

// The desktop build's menu in a language (its fonts come from fontconfig), and where it puts the
// controller panel's line of text (pixels from the top-left).
function desktopMenu(locale, name) {
  const file = path.join(outDir, name + ".png"), prefs = path.join(outDir, "probe-" + name + ".sqlite3");
  const out = execFileSync(nativeGame, ["--headless", "--screen", `${WIDTH}x${HEIGHT}`, "--prefs", prefs, "--script", "-"],
    { input: `wait 4.5\nget ChooseYourControllerText:screenRect\nscreenshot ${file}\n`, stdio: ["pipe", "pipe", "ignore"],
      env: { ...process.env, LANG: locale, LC_ALL: "", LC_MESSAGES: "" } }).toString();
  for (const suffix of ["", "-wal", "-shm"]) fs.rmSync(prefs + suffix, { force: true });
  const r = JSON.parse(out.trim().split("\n").pop());
  return { image: readPng(fs.readFileSync(file)), text: { left: r.x, top: HEIGHT - r.y - r.height, width: r.width, height: r.height } };
}

// The store files the page found in IndexedDB as it started (before the game opened them), and of
// those the ones holding `text`.
const storesAtStartHolding = (text) => `Module.storesAtStart.filter((p) =>
  new TextDecoder("latin1").decode(Module.FS.readFile(p)).includes(${JSON.stringify(text)}))`;
const storesNowHolding = (text) => `Module.FS.readdir("/data").length > 2 && (function walk(dir) {
  return Module.FS.readdir(dir).filter((n) => n !== "." && n !== "..").some((n) => {
    const p = dir + "/" + n;
    return Module.FS.isDir(Module.FS.stat(p).mode) ? walk(p)
      : new TextDecoder("latin1").decode(Module.FS.readFile(p)).includes(${JSON.stringify(text)}); }); })("/data")`;

async function main() {
  const url = await serve(pageDir);
  const rect = playButtonRect();
  const play = { x: (rect.x + rect.width / 2), y: HEIGHT - (rect.y + rect.height / 2) };

  // A first visit: the page loads, the intro passes, the menu draws, the play button starts a battle.
  let b = await Browser.launch("en-US");
  // Notes the moment of the game's first frame, to tell whether the intro can still be showing.
  await b.send("Page.addScriptToEvaluateOnNewDocument", { source:
    "(function seen() { if (window.bonesiegeReady) window.firstFrameAt = performance.now(); else requestAnimationFrame(seen); })();" });
  await b.send("Page.navigate", { url: url + "index.html" });
  check(await b.waitFor("window.bonesiegeReady === true", 60), "the page loads and the game draws its first frame");
  // The browser has no video decoder: the intro shows the clip's still, under the translucent gate.
  const intro = await b.screenshot("intro-en");
  const introAge = await b.eval("performance.now() - window.firstFrameAt");
  if (introAge < 2500) {
    const poster = readPng(fs.readFileSync(path.join(repoDir, "assets/video/intro.poster.png")));
    const gated = { width: poster.width, height: poster.height,
      pixels: poster.pixels.map((v, i) => Math.round(v * 0.45 + [16, 16, 20][i % 3] * 0.55)) };
    const top = { left: 0, top: 0, width: WIDTH, height: 300 };  // the crest and the title, clear of the gate's words
    const d = poster.width === WIDTH && poster.height === HEIGHT ? regionDifference(intro, gated, top) : 255;
    check(d < 12, `the intro shows the clip's still under the gate (difference ${d.toFixed(1)})`);
  } else {
    console.log(`note: the first picture came ${introAge.toFixed(0)} ms into the intro; its still is not checked`);
  }
  check(await b.eval("document.title") === "Bone Siege", "the page's title is the game's");
  check(await b.eval("getComputedStyle(document.getElementById('cover')).display") === "none", "the loading screen goes once the game draws");
  check(await b.eval("Module.ENV.LANG") === "en_US.UTF-8", "the game is told the browser's language (en-US)");
  // A page may not start sound before a gesture: the game's sound waits behind the page's gate.
  check(await b.eval("Module.SDL2.audioContext.state") === "suspended" &&
    await b.eval("getComputedStyle(document.getElementById('gate')).display") === "flex" &&
    await b.eval("document.getElementById('gate').textContent.trim()") === "Tap to start",
    "the browser holds the sound back and the page asks \"Tap to start\"");
  check(await b.listenToSound(), "SDL's browser audio has its output node");
  check(await b.passSoundGate(), "a tap passes the sound's gate");
  check(await b.waitFor("Module.SDL2.audioContext.state === 'running'", 5), "the tap starts the browser's audio");
  const sounding = await b.waitFor("heard.peak > 0.02", 10);
  const heard = await b.eval("heard");
  check(sounding, `the game's mixer reaches the browser's audio output (${heard.blocks} blocks, peak ${heard.peak.toFixed(3)})`);
  await sleep(4500);  // the intro keeps its stated length; then the menu
  const menu = await b.screenshot("menu-en");
  check(menu.width === WIDTH && menu.height === HEIGHT, `the canvas fills the ${WIDTH}x${HEIGHT} page`);
  check(distinctColours(menu) > 60, `the menu is drawn (${distinctColours(menu)} distinct colours)`);
  const button = meanColour(menu, play.x - rect.width / 4, play.y - rect.height / 4, rect.width / 2, rect.height / 2);
  const above = meanColour(menu, play.x - rect.width / 4, play.y - rect.height * 1.6, rect.width / 2, rect.height / 2);
  check(colourDistance(button, above) > 30, `the play button stands out where the game puts it (${colourDistance(button, above).toFixed(0)})`);
  check((await b.eval("Module.storesAtStart")).length === 0, "a first visit finds no stores in IndexedDB");
  check(await b.waitFor(`(${storesNowHolding("FIRSTTIME")}) && Module.storesSaved()`, 10),
    "the first start's preferences are written and handed to IndexedDB");

  await b.pressKey("F11", 122);
  check(await b.fullscreenElement() === "HTML", "F11 takes the page to the whole screen");
  await b.pressKey("F11", 122);
  check(await b.fullscreenElement() === "null", "and F11 again leaves it");

  const warnings = b.console.filter((line) => /fonts:|warn|error|Aborted/i.test(line));
  check(warnings.length === 0, `the game starts without warnings${warnings.length ? ": " + warnings.join(" | ") : ""}`);
  await b.click(play.x, play.y);
  await sleep(9500);  // the king's entrance and the camera's glide to the battle place
  const battle = await b.screenshot("battle-en");
  const fps = await b.frameRate(3);
  const moved = meanDifference(menu, battle);
  check(moved > 8, `a click on the play button starts the battle: the view moved (mean difference ${moved.toFixed(1)})`);
  const buttonNow = meanColour(battle, play.x - rect.width / 4, play.y - rect.height / 4, rect.width / 2, rect.height / 2);
  check(colourDistance(button, buttonNow) > 30, "the play button is gone in battle");
  console.log(`     ${fps.toFixed(1)} frames a second in battle at ${WIDTH}x${HEIGHT} (SwiftShader)`);
  fs.writeFileSync(path.join(outDir, "frame-rate.txt"), `${fps.toFixed(1)}\n`);

  // The phone turned: the canvas follows the page into landscape, and back.
  await b.send("Emulation.setDeviceMetricsOverride", { width: HEIGHT, height: WIDTH, deviceScaleFactor: 1, mobile: false });
  check(await b.waitFor(`Module.canvas.width === ${HEIGHT} && Module.canvas.height === ${WIDTH}`, 5), "the canvas follows the page into landscape");
  await sleep(500);
  const landscape = await b.screenshot("battle-landscape-en");
  check(distinctColours(landscape) > 60, "the battle draws in landscape");
  await b.send("Emulation.setDeviceMetricsOverride", { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
  check(await b.waitFor(`Module.canvas.width === ${WIDTH} && Module.canvas.height === ${HEIGHT}`, 5), "and back into portrait");

  // The same browser again: the stores come back from IndexedDB before the game opens them.
  await b.eval("delete window.bonesiegeReady");
  await b.send("Page.reload", { ignoreCache: true });
  check(await b.waitFor("window.bonesiegeReady === true", 60), "the page loads again after a reload");
  const kept = await b.eval(storesAtStartHolding("FIRSTTIME"));
  check(kept.length > 0, `the preferences survive the reload (${kept.join(", ")})`);
  b.close();

  // Another browser speaking German, on a screen of two pixels per CSS pixel as phones have: the game
  // hears that language and draws at the screen's full resolution.
  b = await Browser.launch("de-DE", [], 2);
  await b.send("Page.navigate", { url: url + "index.html" });
  check(await b.waitFor("window.bonesiegeReady === true", 60), "the page loads in a German browser");
  check(await b.eval("Module.ENV.LANG") === "de_DE.UTF-8", "the game is told the browser's language (de-DE)");
  await b.passSoundGate();
  await sleep(4500);
  check(await b.eval("Module.canvas.width") === 2 * WIDTH && await b.eval("Module.canvas.height") === 2 * HEIGHT,
    "the canvas has two pixels per CSS pixel on such a screen");
  const menuDe = await b.screenshot("menu-de");
  check(distinctColours(menuDe) > 60, "the menu is drawn in the German browser");
  // A finger on the play button does what the mouse did: the battle starts and the button goes.
  const buttonDe = meanColour(menuDe, 2 * (play.x - rect.width / 4), 2 * (play.y - rect.height / 4), rect.width, rect.height);
  await b.tap(play.x, play.y);
  await sleep(2500);
  const touched = await b.screenshot("battle-start-de-touch");
  const buttonTouched = meanColour(touched, 2 * (play.x - rect.width / 4), 2 * (play.y - rect.height / 4), rect.width, rect.height);
  check(colourDistance(buttonDe, buttonTouched) > 30, `a tap on the play button starts the battle (${colourDistance(buttonDe, buttonTouched).toFixed(0)})`);
  check(await b.fullscreenElement() === "HTML", "a phone's first touch takes the whole screen");
  b.close();

  // A Japanese browser: the texts come from the packed CJK face. Its controller line must look like
  // the desktop's (fontconfig's Noto Sans CJK), not like the English line nor like boxes or nothing.
  const desktopJa = desktopMenu("ja_JP.UTF-8", "desktop-menu-ja");
  b = await Browser.launch("ja-JP");
  await b.send("Page.navigate", { url: url + "index.html" });
  check(await b.waitFor("window.bonesiegeReady === true", 60), "the page loads in a Japanese browser");
  check(await b.eval("Module.ENV.LANG") === "ja_JP.UTF-8", "the game is told the browser's language (ja-JP)");
  await b.passSoundGate();
  await sleep(4500);
  const menuJa = await b.screenshot("menu-ja");
  const likeDesktop = regionDifference(menuJa, desktopJa.image, desktopJa.text);
  const likeEnglish = regionDifference(menuJa, menu, desktopJa.text);
  check(likeEnglish > 8 && likeDesktop < likeEnglish / 2,
    `the Japanese line draws the desktop's glyphs (difference ${likeDesktop.toFixed(1)} to the desktop's, ${likeEnglish.toFixed(1)} to English)`);
  b.close();

  // A browser without WebGL2 gets the page's message instead of a blank canvas.
  b = await Browser.launch("en-US", ["--disable-3d-apis"]);
  await b.send("Page.navigate", { url: url + "index.html" });
  check(await b.waitFor("document.getElementById('status').textContent.includes('needs WebGL 2')", 20),
    "without WebGL2 the page says what is missing");
  await b.screenshot("no-webgl2");
  b.close();
}

try {
  await main();
} catch (e) {
  check(false, e.stack || String(e));
} finally {
  for (const c of children) c.kill();
  await sleep(300);
  for (const c of cleanups) c();
}
console.log(failures ? `${failures} browser check(s) failed; screenshots in ${outDir}` : `every browser check passed; screenshots in ${outDir}`);
process.exit(failures ? 1 : 0);
