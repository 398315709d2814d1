// The level's frame times of the browser build against the desktop build's, in one run on this machine:
//   node frame_times.mjs <build/web> <desktop brawl> [WxH]
// Both play level 0 with the bot and seed 7, MSAA off, on software rendering (SwiftShader in Chromium,
// llvmpipe under scripts/with-display), at the same size in pixels (pixel ratio 1). A counted desktop run
// is not paced, so its figure is the work; the page's frames come at the display's refresh (16.7 ms
// here), so its figure is never below that. Prints both level medians and their ratio; asserts nothing
// (speed is measured, not tested).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, serve } from './page.mjs';

const [webDir = 'build/web', desktop = 'build/release/brawl', size = '540x960'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const flags = ['--autoplay', '--seed', '7', '--level', '0', '--frames', '6000', '--msaa', '0'];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brawl-frames-'));
const levelMedian = (log) => {
  const line = log.split('\n').find((l) => / frame times: /.test(l)) ?? '';
  const m = line.match(/level median ([0-9.]+) ms/);
  return { line: line.trim(), median: m ? Number(m[1]) : NaN };
};

// The desktop, in a window of that size.
const here = path.dirname(new URL(import.meta.url).pathname);
const withDisplay = path.resolve(here, '../../scripts/with-display');
const dataDir = path.join(scratch, 'desktop');
execFileSync(withDisplay, [desktop, ...flags, '--window', size, '--data-dir', dataDir,
                           '--report', path.join(scratch, 'desktop.json')], { stdio: 'ignore' });
const native = levelMedian(fs.readFileSync(path.join(dataDir, 'brawl.log'), 'utf8'));

// The page, at the same size.
const server = await serve(webDir);
const browser = await launchChromium(path.join(scratch, 'profile'));
let web;
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(server.base + 'index.html?' + flags.join('&'));
  await page.waitForFunction(() => window.brawl.ended || window.brawl.errors.length > 0,
                             { timeout: 240000, polling: 250 });
  web = levelMedian(await page.evaluate(
      () => new TextDecoder().decode(Module.FS.readFile('/persistent/brawl/brawl.log'))));
} finally {
  await browser.close();
  server.close();
}
console.log(`desktop: ${native.line}`);
console.log(`browser: ${web.line}`);
console.log(`level median at ${size}: browser ${web.median} ms, desktop ${native.median} ms, ` +
            `ratio ${(web.median / native.median).toFixed(2)}`);
