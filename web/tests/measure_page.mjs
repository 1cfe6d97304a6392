// The browser edition's figures, for scripts/measure: the single file's size and what each part
// weighs, the time until the menu is on screen, the lesson at speed 0 (five runs), back from a
// prompt to the one before (the key to its picture on the canvas, and any other picture shown
// meanwhile), one run at real speed with its pause lateness, drift and length, and the share of
// a core that all of the browser's processes together (main, renderer, GPU and the rest) take
// with the menu standing, while the lesson plays and while it is paused. Prints them as JSON.
//
// usage: node web/tests/measure_page.mjs   (after scripts/build-web)
import fs from 'node:fs';
import path from 'node:path';

import { browserUsage, build, launch, open, pauseFigures, processorBetween, single,
  typeLessonAhead, waitFor } from
  './page_driver.mjs';

const kIdleMs = 10000;
const kPausedMs = 10000;
const kFastRuns = 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function bytes(name) {
  return fs.statSync(path.join(build, name)).size;
}

// The processor time of all of the browser's processes so far, and the wall time.
function usage() {
  return [browserUsage(browser), performance.now()];
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function lesson(page) {
  await typeLessonAhead(page);
  await waitFor(page, () => window.series.runs.length === 3 && window.series.runs[1].ended,
                undefined, 120000);
  return page.evaluate(() => ({
    ms: window.series.runs[1].ended - window.series.runs[1].started,
    frames: window.series.frames.filter((f) => f.name === 'dissolve').map((f) => f.at),
  }));
}

const browser = await launch();
const figures = {
  single_bytes: bytes('series.html'),
  parts_bytes: Object.fromEntries(['menu.js', 'lessons.js', 'page.js', 'page.css', 'index.html']
    .map((name) => [name, bytes(path.join('site', name))])),
};

const menuShown = [];
const fast = [];
for (let i = 0; i < kFastRuns; ++i) {
  const page = await open(browser, single, '?speed=0');
  menuShown.push(await page.evaluate(() => window.series.menuShownAt));
  fast.push((await lesson(page)).ms);
  await page.close();
}
figures.menu_shown_ms = median(menuShown);
figures.lesson_speed0_ms = median(fast);

// At prompt 3, PageUp: the time until the canvas shows prompt 2's picture, looked at every frame,
// and how many frames showed something else than the picture before and the target.
async function back(page) {
  await page.keyboard.press('Digit1');
  await waitFor(page, () => window.series.snapshots.length === 2);
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.snapshots.length === 5);
  await new Promise((resolve) => setTimeout(resolve, 100));  // the prompt's picture drawn
  return page.evaluate(async () => {
    const context = document.getElementById('display').getContext('2d');
    const read = () => context.getImageData(0, 0, 640, 350).data;
    const same = (a, b) => {
      for (let i = 0; i < a.length; i += 4) {
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) return false;
      }
      return true;
    };
    const before = read();
    const target = window.series.snapshots[3].rgba;
    const start = performance.now();
    document.dispatchEvent(new KeyboardEvent('keydown', { code: 'PageUp', key: 'PageUp' }));
    let other = 0;
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const shown = read();
      if (same(shown, target)) return { ms: performance.now() - start, other };
      if (!same(shown, before)) ++other;
      if (performance.now() - start > 10000) return { ms: NaN, other };
    }
  });
}

const backs = [];
for (let i = 0; i < kFastRuns; ++i) {
  const page = await open(browser, single, '?speed=0&snapshots');
  backs.push(await back(page));
  await page.close();
}
figures.back_ms = median(backs.map((b) => b.ms));
figures.back_worst_ms = Math.max(...backs.map((b) => b.ms));
figures.back_other_pictures = Math.max(...backs.map((b) => b.other));

const page = await open(browser, single, '');
await sleep(1000);  // the page settled after opening
const idleStart = usage();
await sleep(kIdleMs);
const idleEnd = usage();
const real = await lesson(page);
const lessonEnd = usage();
// A lesson paused in its first run (frames every 50 ms), then resumed and left.
await page.keyboard.press('1');
await waitFor(page, () => window.series.runs.length === 4);
await sleep(500);
await page.keyboard.press('Enter');
await sleep(1000);
await page.keyboard.press('Pause');
await sleep(1000);
const pausedStart = usage();
await sleep(kPausedMs);
const pausedEnd = usage();
const share = (a, b) => processorBetween(a[0], b[0]) / ((b[1] - a[1]) / 1000);
figures.idle_core = share(idleStart, idleEnd);
figures.lesson_core = share(idleEnd, lessonEnd);
figures.paused_core = share(pausedStart, pausedEnd);
figures.lesson_real_ms = real.ms;
Object.assign(figures, pauseFigures(real.frames));
await browser.close();
console.log(JSON.stringify(figures, null, 2));
