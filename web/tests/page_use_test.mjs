// The page used as a teacher and a pupil would, in headless Chromium or Firefox ESR
// (EGA_BROWSER): pointer clicks and then keys, Tab, the end of the series and a new start, a
// phone held upright and across with a finger, bad speeds in the address, a browser without
// WebAssembly or JavaScript, keys pressed while loading, the badge, and, in Chromium, the
// memory over 200 lesson starts and the site working offline as an app.
//
// usage: node --test web/tests/page_use_test.mjs   (after scripts/build-web)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { browserUsage, build, inChromium, launch, open as openPage, single, waitFor } from
  './page_driver.mjs';

let browser = null;

before(async () => {
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
});

function open(query, viewport) {
  return openPage(browser, single, query, viewport);
}

const snapshotCount = (page) => page.evaluate(() => window.series.snapshots.length);
const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);
const badgeText = (page) => page.evaluate(() => {
  const badge = document.getElementById('badge');
  return badge.hidden ? '' : Array.from(badge.children, (item) => item.textContent).join(' ');
});

async function pressWith(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// Where a box of the page lies, in CSS pixels.
function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
             height: r.height };
  }, selector);
}

test('after a click on an on-screen key or Screenshot, Enter goes on answering the prompts',
     async () => {
  const page = await open('?speed=0&snapshots');
  await page.click('#keys button[data-text="1"]');
  await waitFor(page, () => window.series.snapshots.length === 2);  // the title's prompt
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.snapshots.length === 3);
  await page.click('#screenshot');
  await page.click('#square');  // a box ticked with the pointer gives the focus back too
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.snapshots.length === 6);
  assert.equal(await page.evaluate(() => window.series.screenshots), 1);
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  await page.close();
});

test('Tab and Shift+Tab move the focus through the page, and Enter presses what has it',
     async () => {
  const page = await open('?speed=0');
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    return element.id || element.dataset.text || element.dataset.code || element.tagName;
  });
  await page.keyboard.press('Tab');
  assert.equal(await focused(), '1');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), '2');
  await pressWith(page, 'Shift', 'Tab');
  assert.equal(await focused(), '1');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('Tab');  // 2, 3, 4, Enter, Fullscreen
  assert.equal(await focused(), 'screenshot');
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.screenshots === 1);
  // What a screen reader finds: the page's heading and the on-screen keys as one group.
  assert.deepEqual(await page.evaluate(() => [document.querySelector('h1').textContent,
                                              document.getElementById('keys').getAttribute('role')]),
                   ['Chemistry demonstrations', 'group']);
  // No Tab reached the launcher, which would have taken it as no choice: the menu still waits.
  assert.deepEqual(await page.evaluate(() => window.series.runs.map((r) => r.name)), ['menu']);
  await page.close();
});

test('the speed is named as the window names it, never as a signed number', async () => {
  const fastest = await open('?speed=max');
  assert.equal(await badgeText(fastest), 'no pauses');
  assert.match(await statusText(fastest), /^no pauses/);
  await fastest.close();
  const page = await open('?speed=8&snapshots');
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.snapshots.length === 2);
  assert.equal(await badgeText(page), 'speed 8');
  await pressWith(page, 'Control', 'F12');
  assert.equal(await badgeText(page), 'no pauses');
  assert.equal(await statusText(page), 'no pauses');
  await pressWith(page, 'Control', 'F12');  // past the fastest step: it stays
  assert.equal(await statusText(page), 'no pauses');
  await page.close();
});

test('paused, the badge over the picture says so (inside the fullscreen element too)',
     async () => {
  const page = await open('?snapshots');
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.snapshots.length === 2);
  await page.keyboard.press('Pause');
  assert.equal(await badgeText(page), 'paused');
  const inside = await page.evaluate(() => document.getElementById('screen')
    .contains(document.getElementById('badge')));
  assert.equal(inside, true);
  const [badge, screen] = [await box(page, '#badge'), await box(page, '#screen')];
  assert.ok(badge.left >= screen.left && badge.right <= screen.right && badge.top >= screen.top &&
            badge.bottom <= screen.bottom, JSON.stringify({ badge, screen }));
  await page.keyboard.press('Pause');
  assert.equal(await badgeText(page), '');
  // In fullscreen the status line is inside the screen area as well, and says "paused".
  await page.click('#fullscreen');
  await waitFor(page, () => document.fullscreenElement === document.getElementById('screen'));
  try {
    await waitFor(page, () => document.getElementById('screen')
      .contains(document.getElementById('status')), undefined, 3000);
  } catch (error) {
    // Not moved in time: the assertion below says so.
  }
  await page.keyboard.press('Pause');
  const inFullscreen = await page.evaluate(() => ({
    status: document.getElementById('screen').contains(document.getElementById('status')),
    text: document.getElementById('status').textContent,
  }));
  assert.deepEqual(inFullscreen, { status: true, text: 'paused (any key resumes), speed 1' });
  assert.equal(await badgeText(page), 'paused');
  await page.evaluate(() => document.exitFullscreen());
  await waitFor(page, () => document.fullscreenElement === null &&
                            document.getElementById('panel').contains(document.getElementById('status')));
  await page.close();
});

// A paused lesson waits for what ends the pause: it neither wakes nor draws meanwhile.
test('a paused lesson sleeps until it is resumed and draws nothing meanwhile', async () => {
  const page = await open('?snapshots');
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.snapshots.length === 2);
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.frames.length > 10);
  await page.keyboard.press('Pause');
  await new Promise((resolve) => setTimeout(resolve, 300));
  const before = await page.evaluate(() => [window.series.yields, window.series.draws]);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const after = await page.evaluate(() => [window.series.yields, window.series.draws]);
  assert.ok(after[0] - before[0] <= 1, `the lesson woke ${after[0] - before[0]} times`);
  assert.equal(after[1] - before[1], 0, 'pictures were drawn');
  await page.keyboard.press('Pause');
  await waitFor(page, (n) => window.series.frames.length > n + 5,
                await page.evaluate(() => window.series.frames.length));
  await page.close();
});

test('in the menu, a pause and a resume give the menu\'s hint back', async () => {
  const page = await open('');
  const hint = await statusText(page);
  assert.equal(hint, '1 to 3 play the lessons, 4 ends');
  const before = await box(page, '#screenshot');
  await page.keyboard.press('Pause');
  assert.match(await statusText(page), /^paused/);
  const during = await box(page, '#screenshot');
  await page.keyboard.press('Pause');
  assert.equal(await statusText(page), hint);
  // The controls stay where they are while the status changes.
  assert.deepEqual(during, before);
  await page.close();
});

test('after 4 the page offers to start again, and a key or a tap does', async () => {
  const page = await open('?speed=0');
  await page.keyboard.press('4');
  await waitFor(page, () => window.series.ended !== null);
  const shown = await page.evaluate(() => ({
    hidden: document.getElementById('message').hidden,
    text: document.getElementById('message').textContent,
  }));
  assert.equal(shown.hidden, false);
  assert.match(shown.text, /press a key or tap to start again/i);
  await page.keyboard.press('x');
  await waitFor(page, () => window.series.ended === null &&
                          window.series.runs.filter((r) => r.name === 'menu' && r.ended).length === 2);
  assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
  await page.keyboard.press('4');
  await waitFor(page, () => window.series.ended !== null);
  await page.click('#screen');
  await waitFor(page, () => window.series.starts === 3 &&
                          window.series.runs.filter((r) => r.name === 'menu' && r.ended).length === 3);
  await page.keyboard.press('1');  // and the series plays again
  await waitFor(page, () => window.series.runs.some((r, i) => i > 2 && r.name === 'dissolve'));
  await page.close();
});

test('the output box keeps only the last run\'s lines, however often a lesson is stopped',
     async () => {
  const page = await open('?speed=0&snapshots');
  for (let i = 1; i <= 5; ++i) {
    await page.keyboard.press('1');
    await waitFor(page, (n) => window.series.runs.length === 2 * n, i);
    await pressWith(page, 'Control', 'F9');
    await waitFor(page, (n) => window.series.runs.length === 2 * n + 1 &&
                               window.series.runs[2 * n].ended !== null, i);
  }
  const lines = await page.evaluate(() => document.getElementById('output').textContent);
  assert.ok(lines.split('\n').filter((line) => line !== '').length <= 1, lines);
  await page.close();
});

// The phone's two ways of holding: the page does not scroll, the picture takes the width (or
// the height), the keys and the controls are on screen, with the subtitle bar too, whose text is
// 16 px at least, and a finger 20 px off the middle of the picture's Enter button still hits it.
const kPhones = [
  { name: 'upright', width: 390, height: 844, smallestPicture: [366, 274] },
  { name: 'across', width: 844, height: 390, smallestPicture: [480, 360] },
];

for (const phone of kPhones) {
  test(`on a phone held ${phone.name} everything is on screen and the Enter button is easy to hit`,
       async () => {
    const viewport = { width: phone.width, height: phone.height, deviceScaleFactor: 3,
                       isMobile: true, hasTouch: true };
    const page = await open('?speed=0&snapshots', viewport);
    const onScreen = async () => {
      const scroll = await page.evaluate(() => [document.documentElement.scrollHeight,
                                                document.documentElement.scrollWidth]);
      assert.ok(scroll[0] <= phone.height && scroll[1] <= phone.width,
                `the page is ${scroll[1]} x ${scroll[0]}`);
      for (const selector of ['#keys button.enter', '#keys button[data-text="1"]', '#integer',
                              '#screenshot', '#status']) {
        const item = await box(page, selector);
        assert.ok(item.bottom <= phone.height && item.right <= phone.width && item.top >= 0,
                  `${selector} at ${JSON.stringify(item)}`);
      }
    };
    await onScreen();
    const whole = await box(page, '#display');
    assert.ok(whole.width >= phone.smallestPicture[0] - 1 &&
              whole.height >= phone.smallestPicture[1] - 1,
              `the picture is ${whole.width} x ${whole.height}`);
    await page.keyboard.press('F7');
    await onScreen();
    const picture = await box(page, '#display');
    const bar = await box(page, '#subtitles');
    assert.ok(bar.top >= picture.bottom - 0.5 && bar.bottom <= phone.height, JSON.stringify(bar));
    await page.tap('#keys button[data-text="1"]');
    await waitFor(page, () => window.series.snapshots.length === 2);
    // The title's subtitle: every row of it 16 px at least, and inside the bar.
    await waitFor(page, () => document.querySelectorAll('#subtitles .row').length > 0);
    const rows = await page.evaluate(() => Array.from(document.querySelectorAll('#subtitles .row'),
      (row) => [parseFloat(getComputedStyle(row).fontSize), row.getBoundingClientRect().bottom]));
    for (const [size, bottom] of rows) {
      assert.ok(size >= 16, `a row of the subtitles is ${size} px`);
      assert.ok(bottom <= bar.bottom + 0.5, `a row ends at ${bottom}, below the bar (${bar.bottom})`);
    }
    // The button's middle is at 605, 337 of the display; 20 CSS px to the left and 20 up.
    const x = picture.left + (605 / 640) * picture.width - 20;
    const y = picture.top + (337 / 350) * picture.height - 20;
    await page.touchscreen.tap(x, y);
    await waitFor(page, () => window.series.snapshots.length === 3);
    await page.close();
  });
}

// Each bad ?speed= is refused over the picture in words that name it and the range, and no
// program runs; a good one plays.
const kSpeeds = [
  { query: '?speed=abc', refused: true },
  { query: '?speed=1/1000', refused: true },
  { query: '?speed=0.1', refused: true },
  { query: '?speed=5000', refused: true },
  { query: '?speed=1/0', refused: true },
  { query: '?speed=1/4', refused: false },
  { query: '?speed=max', refused: false },
  { query: '?speed=2', refused: false },
];

test('a speed in the address outside 1/4 to 1000 is refused in words over the picture',
     async () => {
  for (const speed of kSpeeds) {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 760 });
    await page.goto(single + speed.query);
    await waitFor(page, () => window.series && (window.series.menuShownAt !== null ||
                                                window.series.ended !== null));
    const shown = await page.evaluate(() => ({
      runs: window.series.runs.length,
      hidden: document.getElementById('message').hidden,
      text: document.getElementById('message').textContent,
    }));
    if (speed.refused) {
      const value = decodeURIComponent(speed.query.slice('?speed='.length));
      assert.equal(shown.runs, 0, speed.query);
      assert.equal(shown.hidden, false, speed.query);
      assert.ok(shown.text.includes(`?speed=${value}`) && shown.text.includes('1/4 to 1000'),
                `${speed.query}: ${shown.text}`);
      const [message, screen] = [await box(page, '#message'), await box(page, '#screen')];
      assert.deepEqual(message, screen, 'the message covers the picture');
    } else {
      assert.equal(shown.hidden, true, `${speed.query}: ${shown.text}`);
    }
    await page.close();
  }
});

test('a browser without WebAssembly is told so over the picture', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(single);
  await waitFor(page, () => window.series && window.series.ended !== null);
  const text = await page.evaluate(() => document.getElementById('message').textContent);
  assert.match(text, /This browser cannot run the lessons: it has no WebAssembly/);
  await page.close();
});

test('without JavaScript the page says that it needs it', { skip: !inChromium && 'Chromium' },
     async () => {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(single);
  const shown = await page.evaluate(() => document.body.innerText);
  assert.match(shown, /This page needs JavaScript to run the lessons/);
  assert.doesNotMatch(shown, /Loading/);
  await page.close();
});

test('"loading" shows until the menu, and a key pressed meanwhile is kept', async () => {
  const page = await browser.newPage();
  // A slow device: the machine's module takes a second more to come.
  await page.evaluateOnNewDocument(() => {
    let factory = null;
    let first = true;
    Object.defineProperty(window, 'createMenu', {
      configurable: true,
      set(value) { factory = value; },
      get() {
        return (options) => {
          const wait = first ? 1000 : 0;
          first = false;
          return new Promise((resolve) => setTimeout(resolve, wait)).then(() => factory(options));
        };
      },
    });
  });
  await page.goto(single + '?speed=0');
  const shown = await page.evaluate(() => {
    const message = document.getElementById('message');
    const text = message.hidden ? '' : message.textContent;
    document.dispatchEvent(new KeyboardEvent('keydown', { code: 'Digit1', key: '1' }));
    return { text, machine: window.series.menuShownAt };
  });
  assert.deepEqual(shown, { text: 'Loading the lessons…', machine: null });
  await waitFor(page, () => window.series.runs.some((r) => r.name === 'dissolve'));
  assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
  await page.close();
});

// The memory of the page's processes (Chromium's renderers) over 200 lesson starts, each
// stopped at once: flat (within 10 MB) once the first ones have warmed the page up.
test('the memory stays flat over 200 lesson starts', { skip: !inChromium && 'Chromium' },
     async () => {
  const own = await launch(['--js-flags=--expose-gc']);
  try {
    const page = await openPage(own, single, '?speed=0');
    const starts = async (count) => {
      for (let i = 0; i < count; ++i) {
        await page.evaluate(async () => {
          const runs = window.series.runs.length;
          const press = (code, key, ctrlKey) => document.dispatchEvent(
            new KeyboardEvent('keydown', { code, key, ctrlKey }));
          press('Digit1', '1', false);
          while (window.series.runs.length === runs) await new Promise((r) => setTimeout(r, 1));
          press('F9', 'F9', true);
          while (!(window.series.runs.length === runs + 2 && window.series.runs[runs + 1].ended)) {
            await new Promise((r) => setTimeout(r, 1));
          }
        });
      }
    };
    const settled = async () => {
      for (let i = 0; i < 3; ++i) {
        await page.evaluate(() => window.gc());
        await new Promise((resolve) => setTimeout(resolve, 300));
      }
      return browserUsage(own).renderers;
    };
    // The floor of the memory (the least of three looks, 25 starts apart) at the beginning and
    // at the end, so that a garbage collection that came late is not taken for growth.
    await starts(50);
    const looks = [await settled()];
    for (let started = 0; started < 200; started += 25) {
      await starts(25);
      looks.push(await settled());
    }
    const grown = Math.min(...looks.slice(-3)) - Math.min(...looks.slice(0, 3));
    const inMB = (bytes) => (bytes / 1048576).toFixed(1);
    assert.ok(grown < 10 * 1024 * 1024, `the renderers' memory grew ${inMB(grown)} MB over 200 ` +
              `lesson starts: ${looks.map(inMB).join(', ')} MB`);
  } finally {
    await own.close();
  }
});

// The site served over HTTP: its manifest names the app and its beaker icons, and once the
// service worker has kept the files, the series opens with the server gone.
test('the site is an app that opens offline', { skip: !inChromium && 'Chromium' }, async () => {
  const folder = path.join(build, 'site');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const missing = [];
  const page = await browser.newPage();
  page.on('response', (response) => { if (response.status() === 404) missing.push(response.url()); });
  try {
    await page.goto(url + 'index.html');
    await waitFor(page, () => window.series.menuShownAt !== null);
    const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.name, 'Chemistry demonstrations');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '256x256'));
    for (const icon of manifest.icons) assert.ok(fs.existsSync(path.join(folder, icon.src)));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitFor(page, () => caches.keys().then((names) => names.length === 1));
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    await page.setOfflineMode(true);
    await page.reload();
    await waitFor(page, () => window.series.menuShownAt !== null);
    assert.deepEqual(missing, [], 'nothing the site asks for is missing (a favicon among them)');
  } finally {
    server.close();
    await page.close();
  }
});
