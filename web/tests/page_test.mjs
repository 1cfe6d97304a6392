// The browser edition in Debian's headless Chromium or Firefox ESR (EGA_BROWSER=firefox),
// opened from file:// as a user opens it: the series played with keys (every prompt picture of
// the menu and the three lessons against the native fixtures), Ctrl-Break, the on-screen keys
// and a tap on the picture's Enter button, the picture's shapes and the screenshot button, a
// runtime error shown on the page, the hidden page standing still, one run at real speed that
// checks the pauses, a stop seen at once during a pause, and the single file's size.
//
// usage: node --test web/tests/page_test.mjs   (after scripts/build-web)
// Settings: EGA_WEB_BUILD       the browser build's folder (default build-web)
//           EGA_BROWSER         chromium (the default) or firefox
//           CHROMIUM, FIREFOX   the browsers (default Debian's /usr/bin/chromium, firefox-esr)
//           EGA_WEB_SCREENSHOT  a file: a picture of the page showing the menu is taken there
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { barAtPrompt, build, compare, inChromium, kPrompts, launch, open as openPage, pauseFigures,
  root, single, site, subtitleLines, typeLessonAhead, waitFor } from './page_driver.mjs';

let browser = null;

before(async () => {
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
});

function open(url, query, viewport) {
  return openPage(browser, url, query, viewport);
}

// The single file opened with `query`, lesson 1 chosen and its title's prompt reached.
async function atTitlePrompt(query) {
  const page = await open(single, query);
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.snapshots.length === 2);
  return page;
}

// The width and height in a PNG file's header.
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// The value of `probe` once it gives one, looking every 50 ms for at most 10 s.
async function until(probe) {
  for (let waited = 0; waited < 10000; waited += 50) {
    const value = probe();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('gave up waiting');
}

async function snapshotNames(page) {
  return page.evaluate(() => window.series.snapshots.map((s) => s.name));
}

// Each lesson of the series with the menu's choice that plays it, its prompts and the folder of
// its native prompt pictures.
const kLessons = [
  { key: '1', name: 'dissolve', prompts: kPrompts, fixtures: 'lesson' },
  { key: '2', name: 'cells', prompts: 12, fixtures: 'cells' },
  { key: '3', name: 'balance', prompts: 9, fixtures: 'balance' },
];

// The budget of the single file: 1 MB, 10^6 bytes.
const kSingleBudgetBytes = 1000000;

test('the single-file page stays under 1 MB, to open by double-click anywhere', () => {
  const bytes = fs.statSync(new URL(single)).size;
  const parts = ['menu.js', 'lessons.js', 'page.js', 'page.css', 'index.html']
    .map((name) => `${name} ${fs.statSync(path.join(build, 'site', name)).size}`).join(', ');
  assert.ok(bytes < kSingleBudgetBytes,
            `series.html is ${bytes} bytes, not under ${kSingleBudgetBytes}: ${parts}`);
});

test('the series played with keys shows every prompt exactly as the native build', async () => {
  if (process.env.EGA_WEB_SCREENSHOT) {
    // The page as a user first sees it: the menu at its own speed.
    const first = await open(site, '');
    await first.screenshot({ path: process.env.EGA_WEB_SCREENSHOT });
    await first.close();
  }
  const page = await open(site, '?speed=0&snapshots');
  const expected = [{ name: 'menu', fixture: 'menu.png' }];
  for (const lesson of kLessons) {
    await page.keyboard.press(lesson.key);
    for (let i = 0; i < lesson.prompts; ++i) await page.keyboard.press('Enter');
    for (let i = 1; i <= lesson.prompts; ++i) {
      expected.push({ name: lesson.name,
                      fixture: `${lesson.fixtures}/prompt-${String(i).padStart(2, '0')}.png` });
    }
    expected.push({ name: 'menu', fixture: 'menu.png' });
    await waitFor(page, (n) => window.series.snapshots.length === n, expected.length);
  }
  await page.keyboard.press('4');
  await waitFor(page, () => window.series.ended !== null);

  assert.deepEqual(await snapshotNames(page), expected.map((e) => e.name));
  for (let i = 0; i < expected.length; ++i) {
    assert.equal(await compare(page, i, expected[i].fixture), null,
                 `picture ${i} against ${expected[i].fixture}`);
  }
  const record = await page.evaluate(() => ({
    runs: window.series.runs.map((r) => [r.name, r.code]),
    ended: window.series.ended,
  }));
  assert.deepEqual(record.runs, [['menu', 0], ['dissolve', 0], ['menu', 0], ['cells', 0],
                                 ['menu', 0], ['balance', 0], ['menu', 0]]);
  assert.deepEqual(record.ended, { message: 'the series has ended', code: 0 });
  // The display back in text mode, its screen cleared: all black.
  const lit = await page.evaluate(() => {
    const pixels = document.getElementById('display').getContext('2d')
      .getImageData(0, 0, 640, 350).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) count += pixels[i] | pixels[i + 1] | pixels[i + 2] ? 1 : 0;
    return count;
  });
  assert.equal(lit, 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Ctrl-Break, the on-screen keys, a tap on the Enter button, the shapes and the screenshot', async () => {
  const page = await open(single, '?speed=0&snapshots', { width: 600, height: 900 });
  await page.click('#keys button[data-text="1"]');
  await waitFor(page, () => window.series.snapshots.length === 2);
  // Ctrl+Pause is Ctrl-Break: with the break check off the prompt reads it as 3 and stays.
  await page.keyboard.down('Control');
  await page.keyboard.press('Pause');
  await page.keyboard.up('Control');
  await waitFor(page, () => window.series.snapshots.length === 3);
  assert.equal(await compare(page, 2, 'lesson/prompt-01.png'), null);
  // The button's box is 580,327 - 630,347 of the display: tap its middle.
  const box = await page.evaluate(() => {
    const r = document.getElementById('display').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  await page.touchscreen.tap(box.left + (605 / 640) * box.width, box.top + (337 / 350) * box.height);
  await waitFor(page, () => window.series.snapshots.length === 4);
  await page.click('#keys button[data-code="Enter"]');
  await waitFor(page, () => window.series.snapshots.length === 5);
  assert.deepEqual(await snapshotNames(page), ['menu', ...Array(4).fill('dissolve')]);
  assert.equal(await compare(page, 3, 'lesson/prompt-02.png'), null);
  assert.equal(await compare(page, 4, 'lesson/prompt-03.png'), null);
  // The picture's shape: 4:3 by default, square pixels with F8, whole multiples with F9 (in a
  // window wide enough for twice the picture).
  await page.setViewport({ width: 1400, height: 1100 });
  const shape = () => page.evaluate(() => {
    const r = document.getElementById('display').getBoundingClientRect();
    return [r.width, r.height];
  });
  // Each is, once the page has laid out after the change, the size that the window's own
  // placement gives for the screen area (asked of a module of the test's own), to the pixel.
  await page.evaluate(async () => {
    window.windowPlacement = await window.createMenu({ noInitialRun: true });
  });
  const placedAsTheWindowPlaces = async (square, integer) => {
    await waitFor(page, (options) => {
      const module = window.windowPlacement;
      const box = document.getElementById('screen').getBoundingClientRect();
      const at = module._ega_place_picture(Math.floor(box.width), Math.floor(box.height),
                                           options.square, options.integer, 0);
      const placed = new Int32Array(module.HEAPU8.buffer, at, 4);
      const shown = document.getElementById('display').getBoundingClientRect();
      return shown.width === placed[2] && shown.height === placed[3];
    }, { square, integer });
    return shape();
  };
  const [width, height] = await placedAsTheWindowPlaces(0, 0);
  assert.ok(Math.abs(width / height - 4 / 3) < 0.01, `${width} x ${height} is not 4:3`);
  await page.keyboard.press('F8');
  const [squareWidth, squareHeight] = await placedAsTheWindowPlaces(1, 0);
  assert.ok(Math.abs(squareWidth / squareHeight - 640 / 350) < 0.01,
            `${squareWidth} x ${squareHeight} has no square pixels`);
  await page.keyboard.press('F9');
  const [wholeWidth, wholeHeight] = await placedAsTheWindowPlaces(1, 1);
  assert.deepEqual([wholeWidth % 640, wholeHeight % 350], [0, 0]);
  // The screenshot button saves the 4:3 picture and the raw 640 x 350 one (where the files go
  // can be set in Chromium only: in Firefox, that it was taken).
  if (inChromium) {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ega-page-'));
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#screenshot');
    const saved = await until(() => {
      const names = fs.readdirSync(downloads).filter((name) => name.endsWith('.png')).sort();
      return names.length === 2 ? names : null;
    });
    assert.deepEqual(saved, ['ega-screenshot-001-640x350.png', 'ega-screenshot-001.png']);
    assert.deepEqual(pngSize(path.join(downloads, saved[0])), [640, 350]);
    assert.deepEqual(pngSize(path.join(downloads, saved[1])), [640, 480]);
    fs.rmSync(downloads, { recursive: true, force: true });
  } else {
    await page.click('#screenshot');
    assert.equal(await page.evaluate(() => window.series.screenshots), 1);
  }
  // Large enough for a finger.
  const smallest = await page.evaluate(() => Math.min(...Array.from(
    document.querySelectorAll('#keys button'), (b) => Math.min(b.offsetWidth, b.offsetHeight))));
  assert.ok(smallest >= 48, `the smallest on-screen key is ${smallest} px`);
  await page.close();
});

test('a run-time file left out ends dissolve with its runtime error shown on the page', async () => {
  const page = await open(single, '?speed=0&leave-out=shapes.out');
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.ended !== null);
  const shown = await page.evaluate(() => ({
    ended: window.series.ended,
    text: document.getElementById('output').textContent,
    hidden: document.getElementById('output').hidden,
  }));
  assert.equal(shown.ended.code, 2);
  assert.equal(shown.hidden, false);
  assert.match(shown.text, /^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.$/m);
  assert.match(shown.text, /dissolve ended with exit code 2/);
  await page.close();
});

// The machine's controls on the page, as in the window: PageDown ends a prompt, Pause stands the
// lesson still (no frame shown) and the next key resumes it without reaching the program, the
// speed keys change the status, and Ctrl+F9 stops the lesson and brings the menu back.
test('the presenter keys, pause, speed and stop', async () => {
  const page = await atTitlePrompt('?snapshots');
  const title = await page.evaluate(() => window.series.frames.length);
  await page.keyboard.press('PageDown');
  await waitFor(page, (n) => window.series.frames.length >= n + 4, title);
  await page.keyboard.press('Pause');
  await waitFor(page, () => document.getElementById('status').textContent.startsWith('paused'));
  const paused = await page.evaluate(() => window.series.frames.length);
  await new Promise((resolve) => setTimeout(resolve, 800));
  assert.ok(await page.evaluate(() => window.series.frames.length) - paused <= 1,
    'frames were shown while paused');
  await page.keyboard.press('Enter');  // resumes, and is no Enter for the prompt to come
  await waitFor(page, () => !document.getElementById('status').textContent.startsWith('paused'));
  await waitFor(page, () => window.series.snapshots.length === 3);  // the first run's prompt
  await page.keyboard.down('Control');
  await page.keyboard.press('F12');
  await page.keyboard.up('Control');
  await waitFor(page, () => document.getElementById('status').textContent === 'speed 2');
  await page.keyboard.down('Control');
  await page.keyboard.press('F9');
  await page.keyboard.up('Control');
  await waitFor(page, () => window.series.snapshots.length === 4);  // the menu again
  assert.deepEqual(await snapshotNames(page), ['menu', 'dissolve', 'dissolve', 'menu']);
  assert.equal(await page.evaluate(() => window.series.runs[1].code), 75);
  await page.keyboard.press('4');
  await waitFor(page, () => window.series.ended !== null);
  assert.equal(await page.evaluate(() => window.series.ended.code), 0);
  await page.close();
});

test('back, restart and blank: the prompt before exactly, the title, a black picture', async () => {
  const page = await atTitlePrompt('?speed=0&snapshots');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.snapshots.length === 5);  // prompt 3
  const canvas = () => Array.from(document.getElementById('display').getContext('2d')
    .getImageData(0, 0, 640, 350).data);
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  const prompt2 = await page.evaluate(() => Array.from(window.series.snapshots[3].rgba));
  const title = await page.evaluate(() => Array.from(window.series.snapshots[1].rgba));
  await page.keyboard.press('PageUp');
  await waitFor(page, () => window.series.runs.length >= 3 && window.series.snapshots.length >= 6);
  await waitFor(page, (expected) => {
    const shown = document.getElementById('display').getContext('2d').getImageData(0, 0, 640, 350);
    return shown.data.every((v, i) => v === expected[i]);
  }, prompt2);
  assert.ok(same(await page.evaluate(canvas), prompt2), 'back shows prompt 2 exactly');
  await page.keyboard.press('Home');
  await waitFor(page, (expected) => {
    const shown = document.getElementById('display').getContext('2d').getImageData(0, 0, 640, 350);
    return shown.data.every((v, i) => v === expected[i]);
  }, title);
  await page.keyboard.press('KeyB');
  await waitFor(page, () => document.getElementById('status').textContent.startsWith('blank'));
  await waitFor(page, () => document.getElementById('display').getContext('2d')
    .getImageData(0, 0, 640, 350).data.every((v, i) => i % 4 === 3 || v === 0));
  await page.keyboard.press('Period');
  await waitFor(page, () => !document.getElementById('status').textContent.startsWith('blank'));
  // The lesson goes on from its title to its end, and the menu comes back.
  for (let i = 0; i < kPrompts; ++i) await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.runs.length >= 1 &&
    window.series.runs[window.series.runs.length - 1].name === 'menu');
  const codes = await page.evaluate(() => window.series.runs.map((r) => [r.name, r.code]));
  assert.deepEqual(codes.filter(([name]) => name === 'dissolve').map(([, code]) => code).slice(-1),
                   [0]);
  assert.ok(codes.some(([, code]) => code === 79), 'no run again for the seeks');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the key list opens with Ctrl+F1 or its button and closes with Esc', async () => {
  const page = await open(single, '');
  await waitFor(page, () => window.series.menuShownAt !== null);
  const hidden = () => document.getElementById('key-list').hidden;
  await page.keyboard.down('Control');
  await page.keyboard.press('F1');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(hidden), false);
  const text = await page.evaluate(() => document.getElementById('key-list').textContent);
  for (const key of ['Alt+Pause', 'Ctrl+F10', '1/4 1/2 1 2 4 8', 'PageUp', 'Home', 'B, .',
    'Esc']) {
    assert.ok(text.includes(key), `the list names ${key}`);
  }
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(hidden), true);
  await page.click('#show-keys');
  assert.equal(await page.evaluate(hidden), false);
  await page.close();
});

// Hidden in the middle of the first run (frames every 50 ms): no frame while hidden, and once
// shown the run goes on at its pace, the machine's clock having stood still meanwhile.
test('a hidden page stands still and goes on where it was', async () => {
  const page = await atTitlePrompt('?snapshots');
  const title = await page.evaluate(() => window.series.frames.length);
  await page.keyboard.press('Enter');
  await waitFor(page, (n) => window.series.frames.length >= n + 8, title);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
                                                         configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const lessonFrames = () => page.evaluate(() => window.series.frames.map((f) => f.at));
  await setHidden(true);
  const before = (await lessonFrames()).length;
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const during = (await lessonFrames()).length;
  assert.ok(during - before <= 1, `${during - before} frames were shown while hidden`);
  await setHidden(false);
  await waitFor(page, (n) => window.series.frames.length >= n + 8, during);
  const frames = await lessonFrames();
  const around = frames.slice(before - 3, during + 8);
  for (let i = 1; i < around.length; ++i) {
    const interval = around[i] - around[i - 1];
    assert.ok(interval > 40 && interval < 120, `a frame interval of ${interval.toFixed(1)} ms`);
  }
  await page.close();
});

// The whole lesson at real speed with its twelve Enters typed ahead: every pause keeps to its
// deadline (median lateness under 2 ms) and the run does not drift (within 1 % of its pauses).
test('at real speed the pauses keep their deadlines over the whole lesson', async () => {
  const page = await open(single, '');
  await typeLessonAhead(page);
  await waitFor(page, () => window.series.runs.length === 3 && window.series.runs[1].ended,
                undefined, 120000);
  const record = await page.evaluate(() => ({
    frames: window.series.frames.filter((f) => f.name === 'dissolve').map((f) => f.at),
    code: window.series.runs[1].code,
  }));
  const figures = pauseFigures(record.frames);
  assert.equal(record.code, 0);
  assert.ok(figures.pauses > 100, `${figures.pauses} pauses`);
  assert.ok(figures.median_lateness_ms < 2, `median lateness ${figures.median_lateness_ms} ms`);
  assert.ok(Math.abs(figures.drift_ms) < figures.paused_ms / 100,
            `${figures.drift_ms} ms of drift over ${figures.paused_ms} ms of pauses`);
  await page.close();
});

// A pause sleeps to its deadline in one piece, and the page wakes it when the controls change:
// a stop given just after a frame of a run at a quarter of the speed (frames every 200 ms) ends
// the lesson at once, long before the next frame was due.
test('a stop given during a pause is seen at once', async () => {
  const page = await atTitlePrompt('?speed=1/4&snapshots');
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.frames.filter((f) => f.name === 'dissolve').length > 5);
  const waited = await page.evaluate(async () => {
    const frames = window.series.frames.length;
    while (window.series.frames.length === frames) await new Promise((r) => setTimeout(r, 1));
    const asked = performance.now();
    document.dispatchEvent(new KeyboardEvent('keydown', { code: 'F9', key: 'F9', ctrlKey: true }));
    while (window.series.runs[1].ended === null) await new Promise((r) => setTimeout(r, 1));
    return window.series.runs[1].ended - asked;
  });
  assert.ok(waited < 60, `the lesson ended ${waited.toFixed(1)} ms after the stop`);
  assert.equal(await page.evaluate(() => window.series.runs[1].code), 75);
  await page.close();
});

// The series' subtitles as the test reads them: the series' file, and those of the lesson
// folders cells and balance, whose sections are named without the lesson's name.
function seriesSubtitles(language) {
  const lines = subtitleLines(path.join(root, 'data', 'subtitles', `${language}.txt`));
  for (const lesson of ['cells', 'balance']) {
    Object.assign(lines, subtitleLines(path.join(root, 'lessons', lesson, 'subtitles',
                                                 `${language}.txt`), `${lesson}: `));
  }
  return lines;
}

// The place of dissolve and of balance at each of their prompts, as the native tests have them.
const kPlacesAtPrompts = [
  { key: '1', name: 'dissolve', places: ['title', 'stage 1', 'stage 2', 'stage 3', 'stage 4',
    'stage 5', 'stage 6', 'conclusion', 'stage 5', 'stage 6', 'conclusion', 'stage 7'] },
  { key: '3', name: 'balance', places: ['title', 'stage 1', 'stage 2', 'stage 3', 'stage 4',
    'stage 5', 'stage 6', 'conclusion', 'stage 7'] },
];

test('with ?subtitles=en the bar under the picture shows each prompt\'s place in English',
     async () => {
  const english = seriesSubtitles('en');
  const page = await open(site, '?speed=0&snapshots&subtitles=en');
  assert.equal(await page.evaluate(() => document.getElementById('subtitles-on').checked), true);
  // The menu is no place of the lesson: an empty bar.
  assert.deepEqual(await page.evaluate(() => window.series.subtitle),
                   { place: 0, lines: [], rows: 0 });
  for (const lesson of kPlacesAtPrompts) {
    await page.keyboard.press(lesson.key);
    for (let n = 1; n <= lesson.places.length; ++n) {
      const place = `${lesson.name}: ${lesson.places[n - 1]}`;
      const want = english[place].join(' ');
      const shown = await barAtPrompt(page, lesson.name, n, want);
      assert.equal(shown.hidden, false);
      assert.equal(shown.text, want, `${lesson.name}, prompt ${n}, [${place}]`);
      assert.ok(shown.rows >= english[place].length && shown.rows === shown.recorded.rows &&
                shown.rowsFit, JSON.stringify(shown));
      await page.keyboard.press('Enter');
    }
  }
  // The bar lies under the picture, as wide as it, and never over it.
  const boxes = await page.evaluate(() => {
    const picture = document.getElementById('display').getBoundingClientRect();
    const bar = document.getElementById('subtitles').getBoundingClientRect();
    return { picture: [picture.left, picture.bottom, picture.width],
             bar: [bar.left, bar.top, bar.width, bar.height] };
  });
  assert.ok(Math.abs(boxes.bar[0] - boxes.picture[0]) < 1 &&
            Math.abs(boxes.bar[2] - boxes.picture[2]) < 1, JSON.stringify(boxes));
  assert.ok(boxes.bar[1] >= boxes.picture[1] - 0.5 && boxes.bar[3] > 20, JSON.stringify(boxes));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the bar is off unless asked for, and F7 or its box turns it on in English and off',
     async () => {
  const english = seriesSubtitles('en');
  const page = await open(single, '?speed=0&snapshots');
  assert.equal(await page.evaluate(() => document.getElementById('subtitles').hidden), true);
  await page.keyboard.press('1');
  await page.keyboard.press('Enter');
  await page.keyboard.press('F7');
  const shown = await barAtPrompt(page, 'dissolve', 2, english['dissolve: stage 1'].join(' '));
  assert.equal(shown.hidden, false);
  assert.equal(shown.text, english['dissolve: stage 1'].join(' '));
  await page.click('#subtitles-on');
  assert.equal(await page.evaluate(() => document.getElementById('subtitles').hidden), true);
  await page.keyboard.press('F7');
  await page.keyboard.press('Enter');
  const again = await barAtPrompt(page, 'dissolve', 3, english['dissolve: stage 2'].join(' '));
  assert.equal(again.text, english['dissolve: stage 2'].join(' '));
  // A screenshot with the bar draws it too, without a fault.
  await page.click('#screenshot');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a language without subtitles is refused with a word on the page', async () => {
  const page = await open(single, '?speed=0&subtitles=xx');
  assert.equal(await page.evaluate(() => document.getElementById('subtitles').hidden), true);
  assert.equal(await page.evaluate(() => document.getElementById('output').textContent),
               "no subtitles: no subtitles in 'xx'\n");
  const other = await open(single, '?speed=0&subtitles=../en');
  assert.equal(await other.evaluate(() => document.getElementById('output').textContent),
               "no subtitles: '../en' is no language name (such as en)\n");
  await other.close();
  await page.close();
});
