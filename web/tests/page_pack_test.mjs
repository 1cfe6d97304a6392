// A lesson packed as one file, opened on the page in Debian's headless Chromium or Firefox ESR
// (EGA_BROWSER=firefox): lessons/neutralisation packed by the native `shapes pack`, opened with
// the file chooser and dropped on the page, plays every prompt as the native `lesson` program
// draws it (its reference pictures) with its own subtitles in the bar, back replays it, and the
// menu comes back;
// a file that is no pack, one cut short, a pack whose lesson does not read, one without glyphs
// and one whose glyphs are damaged are each told over the picture, and the page goes on.
//
// usage: node --test web/tests/page_pack_test.mjs   (after scripts/build-web)
// Settings: as page_test.mjs; EGA_NATIVE_BUILD, the native build's folder (default build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { barAtPrompt, compare, launch, open, root, single, subtitleLines, waitFor }
  from './page_driver.mjs';

const native = path.resolve(root, process.env.EGA_NATIVE_BUILD || 'build');
const lessonFolder = path.join(root, 'lessons', 'neutralisation');
const kPrompts = 12;
// The place of the lesson at each prompt, as the window's test has them.
const kPlaces = ['title', 'stage 1', 'stage 2', 'stage 3', 'stage 4', 'stage 5', 'stage 5',
  'stage 6', 'stage 7', 'stage 8', 'conclusion', 'stage 9'];

let browser = null;
let work = null;
let packed = null;  // the bytes of lessons/neutralisation packed

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'page-pack-'));
  const file = path.join(work, 'neutralisation.lesson');
  execFileSync(path.join(native, 'shapes'),
               ['pack', lessonFolder, file, '--glyphs', path.join(native, 'demo', 'GB2312.FNT')]);
  packed = fs.readFileSync(file);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// The files of a pack (lesson/lesson_pack.h), and a pack of `files` at `version`.
function unpack(bytes) {
  const files = [];
  let at = 12;
  for (let n = bytes.readUInt16LE(10); n > 0; --n) {
    const pathBytes = bytes.readUInt16LE(at);
    const name = bytes.toString('utf8', at + 2, at + 2 + pathBytes);
    at += 2 + pathBytes;
    const size = bytes.readUInt32LE(at);
    files.push({ name, contents: bytes.subarray(at + 4, at + 4 + size) });
    at += 4 + size;
  }
  return files;
}

function pack(files, version) {
  const parts = [Buffer.from('LESSONPK'), Buffer.from([version, 0, files.length, 0])];
  for (const file of files) {
    const name = Buffer.from(file.name);
    const sizes = Buffer.alloc(6);
    parts.push(Buffer.from([name.length, 0]), name);
    sizes.writeUInt32LE(file.contents.length, 0);
    parts.push(sizes.subarray(0, 4), Buffer.from(file.contents));
  }
  return Buffer.concat(parts);
}

// Writes `bytes` as the file `name` of the test's folder; its path.
function fileOf(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// Drops the file `name` holding `bytes` on the page, as a person drags one from a file manager.
function drop(page, name, bytes) {
  return page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], fileName));
    const target = document.getElementById('display');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true,
                                                     cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                                                 cancelable: true }));
  }, name, Buffer.from(bytes).toString('base64'));
}

// Chooses the file `file` with the page's file chooser.
async function choose(page, file) {
  const input = await page.$('#lesson-file');
  await input.uploadFile(file);
}

// The snapshots the page kept of the lesson file's run, and the runs it made.
function record(page) {
  return page.evaluate(() => ({
    pictures: window.series.snapshots.map((s, i) => [s.name, i]).filter(([name]) => name === 'pack')
      .map(([, i]) => i),
    runs: window.series.runs.map((r) => [r.name, r.code]),
    problem: window.series.packProblem,
  }));
}

test('a lesson file opened with the chooser plays every prompt as the native lesson program ' +
     'draws it, with its own subtitles, and the menu comes back', async () => {
  const english = subtitleLines(path.join(lessonFolder, 'subtitles', 'en.txt'));
  const page = await open(browser, single, '?speed=0&snapshots&subtitles=en');
  await choose(page, fileOf('neutralisation.lesson', packed));
  for (let n = 1; n <= kPrompts; ++n) {
    const want = english[kPlaces[n - 1]].join(' ');
    const shown = await barAtPrompt(page, 'pack', n, want);
    assert.equal(shown.text, want, `prompt ${n}, [${kPlaces[n - 1]}]`);
    await page.keyboard.press('Enter');
  }
  await waitFor(page, () => window.series.runs.length === 3 && window.series.runs[2].code === 0);
  const played = await record(page);
  assert.deepEqual(played.runs, [['menu', 0], ['pack', 0], ['menu', 0]]);
  assert.equal(played.pictures.length, kPrompts);
  for (let n = 1; n <= kPrompts; ++n) {
    const fixture = `neutralisation/prompt-${String(n).padStart(2, '0')}.png`;
    assert.equal(await compare(page, played.pictures[n - 1], fixture), null, `prompt ${n}`);
  }
  // The keyboard is the lesson's again: the menu takes 4.
  await page.keyboard.press('4');
  await waitFor(page, () => window.series.ended !== null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Back (PageUp) starts the lesson again in a fresh module on its way to the prompt before,
// which must be given the file again.
test('a lesson file dropped on the page plays it, during a lesson too, and back replays it',
     async () => {
  const page = await open(browser, single, '?speed=0&snapshots');
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.snapshots.length === 2);  // dissolve's title
  await drop(page, 'neutralisation.lesson', packed);
  await waitFor(page, () => window.series.snapshots.some((s) => s.name === 'pack'));
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.series.snapshots.filter((s) => s.name === 'pack').length === 3);
  await page.keyboard.press('PageUp');
  // The replay keeps a picture at the title's prompt it answers, then at prompt 2, where it waits.
  await waitFor(page, () => window.series.snapshots.filter((s) => s.name === 'pack').length === 5);
  const played = await record(page);
  assert.deepEqual(played.runs, [['menu', 0], ['dissolve', 75], ['menu', 0], ['pack', 79],
                                 ['pack', null]]);
  const prompts = [1, 2, 3, 1, 2];
  for (let i = 0; i < prompts.length; ++i) {
    const fixture = `neutralisation/prompt-${String(prompts[i]).padStart(2, '0')}.png`;
    assert.equal(await compare(page, played.pictures[i], fixture), null, `picture ${i + 1}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Each damaged file, opened, is told over the picture with what is wrong; a key takes the
// message away, and the menu takes the next choice.
test('a file that is no pack, or a pack that does not play, is told over the picture',
     async () => {
  const files = unpack(packed);
  const lesson = files.find((f) => f.name === 'lesson.txt');
  const broken = Buffer.from(lesson.contents.toString('latin1').replace('pause 500', 'pause 503'),
                             'latin1');
  const cases = [
    { name: 'notes.txt', bytes: Buffer.from('just some notes\n'),
      says: 'notes.txt: not a packed lesson (no LESSONPK signature)' },
    { name: 'cut.lesson', bytes: packed.subarray(0, packed.length - 100),
      says: 'cut.lesson: file 9 of 9 (subtitles/en.txt): the pack ends inside its contents' },
    { name: 'broken.lesson',
      bytes: pack(files.map((f) => (f === lesson ? { name: f.name, contents: broken } : f)), 2),
      says: 'broken.lesson: lesson.txt: line 81: expected the pause as a multiple of 5 ' +
            'milliseconds' },
    { name: 'old.lesson', bytes: pack(files.filter((f) => f.name !== 'GB2312.FNT'), 1),
      says: 'old.lesson: the pack holds no glyphs of its texts' },
    { name: 'glyphs.lesson',
      bytes: pack(files.map((f) => (f.name === 'GB2312.FNT'
        ? { name: f.name, contents: f.contents.subarray(0, f.contents.length - 38) } : f)), 2),
      says: 'glyphs.lesson: GB2312.FNT: a glyph file of 98 glyphs must be' },
  ];
  const page = await open(browser, single, '?speed=0&snapshots');
  for (const c of cases) {
    await choose(page, fileOf(c.name, c.bytes));
    await waitFor(page, () => window.series.packProblem !== null);
    const shown = await page.evaluate(() => ({
      lines: window.series.packProblem.lines,
      text: document.getElementById('message').textContent,
      hidden: document.getElementById('message').hidden,
    }));
    assert.equal(shown.hidden, false, c.name);
    assert.equal(shown.lines[0], `The lesson file “${c.name}” cannot be played.`);
    assert.ok(shown.lines.some((line) => line.startsWith(c.says)), JSON.stringify(shown.lines));
    assert.ok(shown.text.includes(c.says), shown.text);
    await waitFor(page, () => window.series.menuShownAt !== null &&
      window.series.runs[window.series.runs.length - 1].name === 'menu' &&
      window.series.runs[window.series.runs.length - 1].code === 0);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
  }
  // The page goes on: the menu plays lesson 1.
  await page.keyboard.press('1');
  await waitFor(page, () => window.series.snapshots.some((s) => s.name === 'dissolve'));
  assert.deepEqual((await record(page)).runs.filter(([name]) => name === 'pack'),
                   cases.map(() => ['pack', 65]));
  assert.deepEqual(page.errors, []);
  await page.close();
});
