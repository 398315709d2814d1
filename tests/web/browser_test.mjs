// The browser build played in the system's Chromium, headless, on a phone-shaped page:
//   node browser_test.mjs <build/web> <reference.png> [--write-reference] [--keep DIR]
// 1. a bot run of level 0 with a fixed seed and a frame budget (fixed frame steps) is played to the end
//    of its level: no page error, no abort, a report whose outcome is a win or a loss;
// 2. the same browser profile reloads the page (a counted run of the boot scene): its log finds the
//    progress the first load saved, and its last frame (the game's own screenshot, handed out of the
//    page's memory) is not one colour and matches a committed reference (64x64, at most 8 levels mean
//    absolute difference per channel);
// 3. the download's size, gzipped, stays within its budget.
// Prints "N passed, N failed"; exits non-zero on any failure.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchChromium, serve } from './page.mjs';

const args = process.argv.slice(2);
const webDir = path.resolve(args[0] ?? 'build/web');
const referencePath = path.resolve(args[1] ?? 'tests/web/reference-boot-frame.png');
const writeReference = args.includes('--write-reference');
const keepAt = args.indexOf('--keep');
const keepDir = keepAt >= 0 ? path.resolve(args[keepAt + 1]) : fs.mkdtempSync(path.join(os.tmpdir(), 'brawl-web-'));

const kSeed = 7;
const kBotFrames = 6000; // a fixed-step bot run: the same run every time; the level ends long before
const kShotFrames = 150;
const kDownloadBudget = 2.5 * 1024 * 1024; // gzipped, the sounds included
const kRunTimeoutMs = 240000;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    ++passed;
    console.log(`PASS ${name}${detail ? ': ' + detail : ''}`);
  } else {
    ++failed;
    console.log(`FAIL ${name}${detail ? ': ' + detail : ''}`);
  }
}

const server = await serve(webDir);
const base = server.base;

// ---- PNG decoding and the 64x64 comparison (zlib only: no image package) --------------------------
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, colourType = 0, depth = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      colourType = data[9];
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    offset += 12 + length;
  }
  if (depth !== 8 || (colourType !== 2 && colourType !== 6)) throw new Error('unexpected PNG format');
  const channels = colourType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let value = row[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = value & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let ch = 0; ch < 4; ++ch) {
        pixels[(y * width + x) * 4 + ch] = ch < channels ? line[x * channels + ch] : 255;
      }
    }
    line.copy(previous);
  }
  return { width, height, pixels };
}

function encodePng({ width, height, pixels }) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'ascii');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) pixels.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Box-filtered to 64x64, RGB.
function downscale(image, size = 64) {
  const out = { width: size, height: size, pixels: Buffer.alloc(size * size * 4) };
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const x0 = Math.floor((x * image.width) / size), x1 = Math.max(x0 + 1, Math.floor(((x + 1) * image.width) / size));
      const y0 = Math.floor((y * image.height) / size), y1 = Math.max(y0 + 1, Math.floor(((y + 1) * image.height) / size));
      const sum = [0, 0, 0];
      for (let yy = y0; yy < y1; ++yy) {
        for (let xx = x0; xx < x1; ++xx) {
          for (let ch = 0; ch < 3; ++ch) sum[ch] += image.pixels[(yy * image.width + xx) * 4 + ch];
        }
      }
      const n = (x1 - x0) * (y1 - y0);
      for (let ch = 0; ch < 3; ++ch) out.pixels[(y * size + x) * 4 + ch] = Math.round(sum[ch] / n);
      out.pixels[(y * size + x) * 4 + 3] = 255;
    }
  }
  return out;
}

function meanAbsoluteDifference(a, b) {
  const sums = [0, 0, 0];
  for (let i = 0; i < a.width * a.height; ++i) {
    for (let ch = 0; ch < 3; ++ch) sums[ch] += Math.abs(a.pixels[i * 4 + ch] - b.pixels[i * 4 + ch]);
  }
  return sums.map((s) => s / (a.width * a.height));
}

function distinctColours(image) {
  const seen = new Set();
  for (let i = 0; i < image.width * image.height && seen.size < 16; ++i) {
    seen.add(image.pixels.readUInt32BE(i * 4));
  }
  return seen.size;
}

// ---- the browser -----------------------------------------------------------------------------------
const profile = path.join(keepDir, 'profile');
fs.mkdirSync(profile, { recursive: true });
const browser = await launchChromium(profile);

// A phone held upright: 360x640 CSS pixels at a pixel ratio of 2, touch.
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function play(query, label) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const errors = [];
  const lines = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error' && /abort|Aborted|RuntimeError|browser storage/i.test(m.text())) errors.push(m.text());
  });
  const started = Date.now();
  await page.goto(base + 'index.html' + query, { waitUntil: 'load' });
  let ended = false;
  try {
    await page.waitForFunction(() => window.brawl && (window.brawl.ended || window.brawl.errors.length > 0),
                               { timeout: kRunTimeoutMs, polling: 250 });
    ended = await page.evaluate(() => window.brawl.ended);
  } catch (e) {
    errors.push(`${label}: no end within ${kRunTimeoutMs / 1000} s`);
  }
  const state = await page.evaluate(() => window.brawl);
  // The end of the run asks for one copy to browser storage; wait for it to land.
  if (ended) {
    await page.waitForFunction(() => window.brawl.persisted > 0, { timeout: 20000, polling: 100 }).catch(() => {
      errors.push(`${label}: the save was never copied to browser storage`);
    });
  }
  const read = (file) => page.evaluate((f) => {
    try { return Array.from(Module.FS.readFile(f)); } catch (e) { return null; }
  }, file);
  const log = await read('/persistent/brawl/brawl.log');
  const result = {
    page, ended, errors: errors.concat(state.errors), code: state.code, seconds: (Date.now() - started) / 1000,
    log: log ? Buffer.from(log).toString('utf8') : '', console: lines,
    report: await read('/run/report.json'), shot: await read('/run/last-frame.png'),
  };
  fs.writeFileSync(path.join(keepDir, `${label}.console.txt`), lines.join('\n'));
  fs.writeFileSync(path.join(keepDir, `${label}.log`), result.log);
  return result;
}

try {
  // ---- 1: the bot plays level 0 to its end ----------------------------------------------------------
  const bot = await play(`?--autoplay&--seed&${kSeed}&--level&0&--frames&${kBotFrames}`, 'bot');
  check('bot run: no page error or abort', bot.errors.length === 0, bot.errors.join(' | '));
  check('bot run: the game ended by itself with status 0', bot.ended && bot.code === 0, `code ${bot.code}`);
  let report = null;
  try {
    report = bot.report ? JSON.parse(Buffer.from(bot.report).toString('utf8')) : null;
  } catch (e) {
    report = null;
  }
  if (report) fs.writeFileSync(path.join(keepDir, 'report.json'), JSON.stringify(report));
  check('bot run: level 0 played to its end', report !== null && report.level === 0 &&
        (report.outcome === 'win' || report.outcome === 'loss'),
        report ? `${report.outcome} after ${report.frames} frames, ${bot.seconds.toFixed(1)} s in the page` : 'no report');
  const frameLine = bot.log.split('\n').find((l) => /frames? .*median|median/.test(l));
  if (frameLine) console.log(`bot run frame times: ${frameLine.trim()}`);
  await bot.page.close();

  // ---- 2: a reload of the same profile finds the save ---------------------------------------------
  const again = await play(`?--seed&${kSeed}&--frames&${kShotFrames}`, 'reload');
  check('reload: no page error or abort', again.errors.length === 0, again.errors.join(' | '));
  check('reload: the game ended with status 0', again.ended && again.code === 0, `code ${again.code}`);
  const runs = (again.log.match(/ started \d{4}-/g) || []).length;
  check('reload: the log of both loads is in browser storage', runs >= 2, `${runs} run headers`);
  // The bot's fixed-step run of this seed wins level 0; the reload's boot finds that win in the save.
  const reloadLines = again.log.split('\n').slice(again.log.split('\n').findLastIndex((l) => / started \d{4}-/.test(l)));
  check('reload: the progress of the first load is found', report !== null && report.outcome === 'win' &&
        reloadLines.some((l) => /PlayerData: level 0 was won/.test(l)));

  // ---- the game's own screenshot at a fixed frame of a fixed seed ----------------------------------
  if (!again.shot) {
    check('reload: the game left its screenshot', false);
  } else {
    const shotBytes = Buffer.from(again.shot);
    fs.writeFileSync(path.join(keepDir, 'reload-frame.png'), shotBytes);
    const image = decodePng(shotBytes);
    check('screenshot: at the phone\'s shape', image.width === phone.width * phone.deviceScaleFactor &&
          image.height === phone.height * phone.deviceScaleFactor, `${image.width}x${image.height}`);
    check('screenshot: not one colour', distinctColours(image) > 8);
    const small = downscale(image);
    if (writeReference) {
      fs.writeFileSync(referencePath, encodePng(small));
      console.log(`reference written to ${referencePath}`);
    }
    const reference = fs.existsSync(referencePath) ? decodePng(fs.readFileSync(referencePath)) : null;
    const mad = reference ? meanAbsoluteDifference(small, reference) : null;
    check('screenshot: matches the reference within 8 levels a channel',
          mad !== null && mad.every((d) => d <= 8), mad ? mad.map((d) => d.toFixed(2)).join(' / ') : 'no reference');
  }
  await again.page.close();
} finally {
  await browser.close();
  server.close();
}

// ---- 3: what a phone downloads ---------------------------------------------------------------------
let total = 0;
for (const f of ['index.html', 'brawl.js', 'brawl.wasm', 'brawl.data']) {
  total += zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 9 }).length;
}
check('download: at most 2.5 MB gzipped, sounds included', total <= kDownloadBudget, `${(total / 1048576).toFixed(2)} MB`);

console.log(`files kept in ${keepDir}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
