// The page's address fuzzed: many random and hostile query strings, the same ones for the same
// seed (EGA_ADDRESS_SEED, a whole number; one of its own by default), fed to the page's own
// reading of location.search (pageAddress in page.js, loaded without a browser). None may throw;
// each gives settings of the right kinds, and a speed is either one the page plays (no pauses,
// or 1/4 to 1000 times real speed) or refused with a message that names ?speed= and that range
// and links to the same address without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const pageAddress = require('../page.js');

const kAddresses = 20000;
const kSeed = Number(process.env.EGA_ADDRESS_SEED || 26);
const kPlace = { pathname: '/series.html', hash: '#top' };

// A small generator with a seed (mulberry32): the same addresses on every run of one seed.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return { below: below, pick: (list) => list[below(list.length)] };
}

const kNames = ['speed', 'subtitles', 'presenter-keys', 'leave-out', 'snapshots', 'Speed',
                'speed ', 'spe%65d', 'other', ''];
// Values near the edges of what each parameter takes, and plain hostile ones.
const kValues = ['', '1', '2', 'max', 'MAX', '0', '0.0', '00', '.5', '5.', '0.25', '0.2499', '1/4',
                 '1/5', '1000', '1000.0001', '1001', '2000/2', '1/0', '0/0', '0/5', '1//2', '/2',
                 '2/', '1/2/3', '-1', '+2', '1e3', '1E-1', '0x10', 'NaN', 'Infinity', ' 2', '2 ',
                 '%20', '%', '%%', '%zz', '%E4%B8', '%00', '%0A', '%2F', '&', '=', '==', '#', '?',
                 'en', 'zh', '../../etc/passwd', '/EGAVGA.BGI', 'off', 'OFF', 'on',
                 '<script>alert(1)</script>', '"\'', '\u2028', '中文', '\ud800', '9'.repeat(40),
                 '1.' + '0'.repeat(40), '1/' + '9'.repeat(400)];

// A character of any kind, written as an address may carry it.
function anyCharacter(random) {
  const code = random.pick([random.below(128), random.below(0x3000), 0xD800 + random.below(0x800)]);
  const character = String.fromCharCode(code);
  return random.below(2) ? character : '%' + code.toString(16).padStart(2, '0').slice(-2);
}

function value(random) {
  switch (random.below(4)) {
    case 0:
      return String(random.below(2000)) + (random.below(2) ? '/' + random.below(50) : '');
    case 1:
      return Array.from({ length: random.below(12) }, () => anyCharacter(random)).join('');
    default:
      return random.pick(kValues);
  }
}

// An address: a few parameters, some repeated, some without a value, in any order.
function address(random) {
  const parts = Array.from({ length: random.below(6) }, () => {
    const name = random.pick(kNames);
    return random.below(8) === 0 ? name : name + '=' + value(random);
  });
  return random.pick(['?', '', '??']) + parts.join(random.pick(['&', '&&', ';']));
}

// What a user asked for, read back from the address without the page's code.
function firstValue(search, name) {
  return new URLSearchParams(search).get(name);
}

function checkAddress(search) {
  const { address: parsed, settings } = pageAddress.readSettings(search);
  assert.ok(parsed instanceof URLSearchParams);
  for (const name of ['speed', 'leaveOut', 'subtitles']) {
    assert.ok(settings[name] === null || typeof settings[name] === 'string', name);
  }
  assert.equal(typeof settings.snapshots, 'boolean');
  assert.equal(settings.presenterKeys, firstValue(search, 'presenter-keys') !== 'off');
  assert.equal(settings.speed, firstValue(search, 'speed'));

  const problem = pageAddress.addressProblem(parsed, settings, kPlace);
  const speed = settings.speed === null ? null : pageAddress.pageSpeed(settings.speed);
  if (settings.speed === null || speed !== null) {
    assert.equal(problem, null, 'a speed the page plays is no problem');
    if (speed !== null) {
      assert.ok(speed === 0 ||
                (speed >= pageAddress.slowestSpeed && speed <= pageAddress.fastestSpeed),
                'speed ' + speed + ' from ' + JSON.stringify(settings.speed));
    }
    return;
  }
  assert.ok(problem && Array.isArray(problem.lines), 'a speed the page cannot play is refused');
  const words = problem.lines.join(' ');
  assert.ok(words.includes('?speed=' + settings.speed), words);
  assert.ok(words.includes('from 1/4 to 1000'), words);
  const href = problem.action.href;
  assert.ok(href.startsWith(kPlace.pathname) && href.endsWith(kPlace.hash), href);
  const rest = new URLSearchParams(href.slice(kPlace.pathname.length, -kPlace.hash.length));
  assert.equal(rest.has('speed'), false, 'the link leaves the speed out: ' + href);
  const others = new URLSearchParams(parsed);
  others.delete('speed');
  assert.equal(rest.toString(), others.toString(), 'the link keeps every other parameter');
}

test('every address gives settings the page can use, or a message naming the speed', () => {
  const random = generator(kSeed);
  for (let n = 0; n < kAddresses; ++n) {
    const search = address(random);
    try {
      checkAddress(search);
    } catch (error) {
      error.message = 'address ' + JSON.stringify(search) + ' (seed ' + kSeed + ', number ' + n +
                      '): ' + error.message;
      throw error;
    }
  }
});

test('the speeds at the edges of the range', () => {
  const cases = [['max', 0], ['0', 0], ['0.25', 0.25], ['1/4', 0.25], ['1000', 1000],
                 ['2000/2', 1000], ['.5', 0.5], ['0.2499', null], ['1000.0001', null],
                 ['1/0', null], ['0/0', null], ['1e3', null], ['-1', null], ['', null],
                 ['9'.repeat(40), null]];
  for (const [text, factor] of cases) assert.equal(pageAddress.pageSpeed(text), factor, text);
});
