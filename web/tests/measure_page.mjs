// The browser edition's figures, for scripts/measure: the single file's size and what each part
// weighs, the time until the menu is on screen, the lesson at speed 0 (five runs), and one run
// at real speed with its pause lateness, drift, length and the share of a core it adds to the
// idle page. Prints them as JSON.
//
// usage: node web/tests/measure_page.mjs   (after scripts/build-web)
import fs from 'node:fs';
import path from 'node:path';

import { build, launch, open, pauseFigures, single, typeLessonAhead, waitFor } from './page_driver.mjs';

const kIdleMs = 5000;
const kFastRuns = 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function bytes(name) {
  return fs.statSync(path.join(build, name)).size;
}

// Seconds of the page's main thread so far (Chromium's own count).
async function busySeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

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

const page = await open(browser, single, '');
const client = await page.createCDPSession();
await client.send('Performance.enable');
const idleStart = [await busySeconds(client), performance.now()];
await new Promise((resolve) => setTimeout(resolve, kIdleMs));
const idleEnd = [await busySeconds(client), performance.now()];
const real = await lesson(page);
const lessonEnd = [await busySeconds(client), performance.now()];
const share = (a, b) => (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
figures.idle_core = share(idleStart, idleEnd);
figures.lesson_core = share(idleEnd, lessonEnd);
figures.lesson_real_ms = real.ms;
Object.assign(figures, pauseFigures(real.frames));
await browser.close();
console.log(JSON.stringify(figures, null, 2));
