// What the page's tests and its measuring share: Debian's headless Chromium or Firefox ESR
// (EGA_BROWSER=firefox, driven over WebDriver BiDi), opening the page from file:// until its
// menu is on screen, waiting on the page's record, a prompt's picture against a reference
// picture, a subtitle file's lines, and the pause figures of a lesson's frame times.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const build = path.resolve(root, process.env.EGA_WEB_BUILD || 'build-web');
export const single = pathToFileURL(path.join(build, 'series.html')).href;
export const site = pathToFileURL(path.join(build, 'site', 'index.html')).href;
export const kPrompts = 12;

// The browser the tests drive: 'chromium' (the default) or 'firefox'.
export const browserName = process.env.EGA_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(browserName)) {
  throw new Error(`EGA_BROWSER is '${browserName}': it may be chromium or firefox`);
}
export const inChromium = browserName === 'chromium';

// `extraArguments` are Chromium's only.
export function launch(extraArguments = []) {
  if (!inChromium) {
    // The screenshots that the tests save go into a folder of their own, removed when the
    // browser ends, and no downloads panel opens: it would take the keyboard from the page of
    // the next test.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'page-downloads-'));
    const started = puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      extraPrefsFirefox: {
        'browser.download.folderList': 2,
        'browser.download.dir': downloads,
        'browser.download.useDownloadDir': true,
        'browser.download.alwaysOpenPanel': false,
        'browser.download.panel.shown': true,
      },
    });
    return started.then((browser) => {
      browser.on('disconnected', () => fs.rmSync(downloads, { recursive: true, force: true }));
      return browser;
    }, (error) => {
      fs.rmSync(downloads, { recursive: true, force: true });
      throw error;
    });
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // No sandbox (the tests may run as root); shared memory in /tmp, as containers keep /dev/shm
    // small.
    args: ['--no-sandbox', '--headless=new', '--disable-dev-shm-usage', ...extraArguments],
  });
}

// The process ids of the browser and every process it started (renderers, GPU, utilities).
export function browserProcesses(browser) {
  const root = browser.process().pid;
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
    } catch (error) {
      // The process has ended meanwhile.
    }
  }
  const family = [root];
  for (let i = 0; i < family.length; ++i) {
    for (const [pid, parent] of parents) if (parent === family[i]) family.push(pid);
  }
  return family;
}

// Seconds of processor time used so far by all of the browser's processes (in all, and by
// process id), their resident memory in bytes, and that of Chromium's renderers (the pages'
// processes) alone, from /proc (processes that ended meanwhile are left out).
export function browserUsage(browser) {
  const ticks = 100;  // clock ticks a second, as Linux gives them in /proc
  let seconds = 0;
  const secondsOf = new Map();
  let resident = 0;
  let renderers = 0;
  for (const pid of browserProcesses(browser)) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const used = (Number(fields[11]) + Number(fields[12])) / ticks;
      seconds += used;
      secondsOf.set(pid, used);
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const bytes = Number(status.match(/VmRSS:\s+(\d+) kB/)[1]) * 1024;
      resident += bytes;
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) {
        renderers += bytes;
      }
    } catch (error) {
      // The process has ended meanwhile.
    }
  }
  return { seconds, secondsOf, resident, renderers };
}

export const fixtures = path.join(root, 'tests', 'fixtures');

// How the picture the page kept at its `index`th prompt differs from a fixture PNG of
// tests/fixtures: null when identical, else the count of differing pixels and the first one.
export function compare(page, index, fixture) {
  const png = fs.readFileSync(path.join(fixtures, fixture)).toString('base64');
  return page.evaluate(async (i, data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const sheet = new OffscreenCanvas(image.width, image.height);
    const context = sheet.getContext('2d');
    context.drawImage(image, 0, 0);
    const expected = context.getImageData(0, 0, image.width, image.height).data;
    const actual = window.series.snapshots[i].rgba;
    if (image.width !== 640 || image.height !== 350) return `fixture is ${image.width} x ${image.height}`;
    let differing = 0;
    let first = null;
    for (let p = 0; p < 640 * 350; ++p) {
      for (let c = 0; c < 3; ++c) {
        if (actual[p * 4 + c] !== expected[p * 4 + c]) {
          if (first === null) first = `(${p % 640}, ${Math.floor(p / 640)})`;
          ++differing;
          break;
        }
      }
    }
    return differing === 0 ? null : `${differing} pixels differ, the first at ${first}`;
  }, index, png);
}

// A subtitle file as the tests read it: each place's lines by its section's name (after
// `prefix`), the emphasis marks left out.
export function subtitleLines(file, prefix = '') {
  const lines = {};
  let place = null;
  const text = fs.readFileSync(file, 'utf8');
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const section = line.match(/^\[(.*)\]$/);
    if (section) {
      place = prefix + section[1].trim();
      lines[place] = [];
    } else {
      lines[place].push(line.replaceAll('*', ''));
    }
  }
  return lines;
}

// The bar's rows as the page shows them (each set by the module, one element a row), joined by
// a space: the place's lines, where they break onto rows of their own.
export function barText() {
  return Array.from(document.getElementById('subtitles').children)
    .map((row) => row.textContent).join(' ');
}

// Waits until the lesson waits at prompt n of its run (the page keeps a picture at every key
// read), then until the bar shows `want` (its lines joined by a space); what it shows then.
export async function barAtPrompt(page, name, n, want) {
  await waitFor(page, (a) => window.series.snapshots.filter((s) => s.name === a.name).length === a.n,
                { name, n });
  try {
    await waitFor(page, new Function('w', `return (${barText})() === w;`), want, 5000);
  } catch (error) {
    // Not shown in time: the assertion below says what is shown instead.
  }
  return page.evaluate(new Function(`
    const bar = document.getElementById('subtitles');
    const rows = Array.from(bar.children);
    return {
      text: (${barText})(),
      hidden: bar.hidden,
      rows: rows.length,
      // Every row as the module set it fits the bar: none wrapped or cut by the browser.
      rowsFit: rows.every((row) => row.getBoundingClientRect().height <= row.scrollHeight + 1 &&
                                   row.scrollWidth <= bar.clientWidth),
      recorded: window.series.subtitle,
    };`));
}

// A fresh tab on `url` with `query`, once the menu is on screen; its page errors collected.
export async function open(browser, url, query, viewport = { width: 900, height: 760 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url + query);
  await page.waitForFunction(() => window.series && window.series.menuShownAt !== null,
                             { timeout: 20000 });
  page.errors = errors;
  return page;
}

// Waits until `condition` (run in the page, with `argument`) holds.
export function waitFor(page, condition, argument, timeout = 20000) {
  return page.waitForFunction(condition, { timeout, polling: 20 }, argument);
}

// Types "1" and the lesson's twelve Enters ahead, all within one task of the page, so that
// every key is in the keyboard ring before the lesson starts (as when they are piped in).
export function typeLessonAhead(page) {
  return page.evaluate((prompts) => {
    const press = (code, key) => document.dispatchEvent(new KeyboardEvent('keydown', { code, key }));
    press('Digit1', '1');
    for (let i = 0; i < prompts; ++i) press('Enter', 'Enter');
  }, kPrompts);
}

// The lesson's two pauses (delay units 10 and 100 of 5 ms), and none between the frames a run
// shows at once (its first after a prompt answered ahead, its last shown again at its end).
const kFrameMs = [0, 50, 500];
const kOnTimeMs = 2;  // as the clock: a frame back within this of its deadline chains on

// Each pause's lateness against its deadline, the deadlines chained as the clock chains them
// (from the previous deadline when the frame came within 2 ms of it, else from that frame), and
// the drift: how much longer the paused frames took in all than their pauses.
export function pauseFigures(frames) {
  const nominal = (interval) => kFrameMs.reduce((a, b) =>
    Math.abs(interval - a) < Math.abs(interval - b) ? a : b);
  const lateness = [];
  let deadline = null;
  let paused = 0;
  let first = null;
  for (let i = 1; i < frames.length; ++i) {
    const length = nominal(frames[i] - frames[i - 1]);
    if (length === 0) continue;
    if (first === null) first = frames[i - 1];
    const previous = frames[i - 1];
    const start = deadline !== null && previous - deadline <= kOnTimeMs ? deadline : previous;
    deadline = start + length;
    paused += length;
    lateness.push(frames[i] - deadline);
  }
  const sorted = [...lateness].sort((a, b) => a - b);
  return {
    pauses: lateness.length,
    median_lateness_ms: sorted[Math.floor(sorted.length / 2)],
    worst_lateness_ms: sorted[sorted.length - 1],
    paused_ms: paused,
    drift_ms: frames[frames.length - 1] - first - paused,
  };
}

// Processor seconds the browser's processes used between two looks of browserUsage: each
// process's own difference, a process started meanwhile counted from nothing, so that one that
// ended meanwhile takes nothing away.
export function processorBetween(earlier, later) {
  let seconds = 0;
  for (const [pid, used] of later.secondsOf) seconds += used - (earlier.secondsOf.get(pid) || 0);
  return seconds;
}
