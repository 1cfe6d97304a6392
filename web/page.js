// The page: the browser's monitor and launcher of the series. Between the programs the
// emulated display lives in an idle instance of a program's module (the machine); the menu and
// each lesson (dissolve, cells, balance: one module, the lesson named as its argument) run in a
// fresh instance of their own, the display carried in before and out after, so that a lesson
// finds the graphics mode the menu left on. Each module's code is compiled once and only
// instantiated for every run. The canvas shows what the display shows through the module's
// renderer; keys go in by the browser's names through the module's key table. A lesson packed
// as one file by `shapes pack`, opened with the button or dropped on the page, is played by the
// lessons module too, and the menu comes back after it. Settings in the address:
//   ?speed=N       the machine's speed, as EGA_SPEED, from 1/4 to 1000 (2 twice as fast, 1/2
//                  half as fast); 0 or max skips pauses. Anything else is refused, in words.
//   ?leave-out=F   runs the programs without their run-time file F, to show what then happens
//   ?snapshots     keeps the picture at every prompt (the tests compare them)
//   ?subtitles=L   the lessons' captions in language L (en) in a bar under the picture; the
//                  Subtitles box and F7 turn it on (in English without this) and off
//   ?presenter-keys=off  PageDown, Right, Down and Space go to the program as themselves
//                  instead of giving Enter
// The machine's keys are the window's: Pause pauses and resumes (any key or tap resumes and
// reaches no program), Ctrl+F10 one frame, Ctrl+F11 and Ctrl+F12 slower and faster, Ctrl+F9
// stops the lesson (the menu again); the presenter's PageUp and Left go back one prompt, Home,
// F5 and Shift+F5 to the lesson's title, B and . blank the picture. Ctrl+F1 or the Keys button
// lists them all; Esc closes the list. Tab and Shift+Tab are the page's, to reach its controls.
'use strict';

// ----------------------------------------------------------------------------------------------
// The address, read into the page's settings and checked before anything runs; apart from the
// page, so that its tests can feed it any address without a browser (web/tests/address_test.mjs).
// ----------------------------------------------------------------------------------------------
const pageAddress = (function () {
  // What ?speed= may ask for: from a quarter of real time (the slowest step of Ctrl+F11) to a
  // thousand times it, or no pauses. Slower would stall a lesson for whoever opens the link.
  const kSlowestPageSpeed = 0.25;
  const kFastestPageSpeed = 1000;

  // The address's settings of `search` (location.search), and the parameters it was read from.
  function readSettings(search) {
    const address = new URLSearchParams(search);
    const settings = {
      speed: address.get('speed'),
      leaveOut: address.get('leave-out'),
      snapshots: address.has('snapshots'),
      subtitles: address.get('subtitles'),
      presenterKeys: address.get('presenter-keys') !== 'off',
    };
    return { address: address, settings: settings };
  }

  // A number as the machine reads one: digits and at most one point.
  function plainNumber(text) {
    return /^(\d+\.?\d*|\.\d+)$/.test(text) && text.length <= 32 ? Number(text) : null;
  }

  // The factor of real time that `text` asks for ("2", "0.5", "1/4"; 0 for "max" or "0"), or
  // null when it is none or lies outside what the page plays.
  function pageSpeed(text) {
    if (text === 'max') return 0;
    const halves = text.split('/');
    if (halves.length > 2) return null;
    const numbers = halves.map(plainNumber);
    if (numbers.includes(null) || (numbers.length === 2 && numbers[1] === 0)) return null;
    const factor = numbers.length === 2 ? numbers[0] / numbers[1] : numbers[0];
    if (factor === 0) return 0;
    return factor >= kSlowestPageSpeed && factor <= kFastestPageSpeed ? factor : null;
  }

  // What is wrong with the address (read by readSettings), in words, with a link to the page at
  // `place` (its pathname and hash) without it; null when nothing is.
  function addressProblem(address, settings, place) {
    if (settings.speed === null || pageSpeed(settings.speed) !== null) return null;
    const withoutSpeed = new URLSearchParams(address);
    withoutSpeed.delete('speed');
    const query = withoutSpeed.toString();
    return {
      lines: ['The address asks for a speed the lessons cannot play.',
              '?speed=' + settings.speed + ' is not a speed from 1/4 to 1000: write a number ' +
              'such as 2 (twice as fast), 0.5 or 1/2 (half as fast), or max for no pauses.'],
      action: { text: 'Open the series at its own speed',
                href: place.pathname + (query ? '?' + query : '') + place.hash },
    };
  }

  return { pageSpeed: pageSpeed, readSettings: readSettings, addressProblem: addressProblem,
           slowestSpeed: kSlowestPageSpeed, fastestSpeed: kFastestPageSpeed };
})();

(function () {
  if (typeof document === 'undefined') return;  // loaded by the address tests, not a page
  const kWidth = 640;
  const kHeight = 350;
  const kStretchedHeight = 480;  // the 4:3 picture a CRT shows
  const kRgbaBytes = 4;
  const kEnterButton = { left: 580, top: 327, right: 630, bottom: 347 };  // the prompt's button
  const kTapMargin = 6;  // pixels of the display around the button that a finger may hit ...
  const kSmallestTapZone = 44;  // ... and at least this many CSS pixels square around its middle
  const kCtrl = 1;
  const kAlt = 2;
  const kNumLock = 4;
  const kKeyExtended = 0;
  const kKeyFour = 52;
  const kExitStopped = 75;  // a lesson ended by the machine's stop command: the menu again
  const kExitRunAgain = 79;  // a lesson that ends so to be run again on its way to a seek's prompt
  const kExitNoLesson = 65;  // a packed lesson that does not read (lesson/folder_player.h)
  // A lesson file opened on the page (`shapes pack DIR OUT`): one larger than this is none (a
  // lesson's pack is some tens of kilobytes), and it lies in this folder of the module's files.
  const kLargestPackBytes = 16 * 1024 * 1024;
  const kPackFolder = '/opened';
  const kPackChosen = -2;  // the launcher's choice of the lesson file opened, beside the keys
  // The machine's controls (ega_control), by the window's keys: Pause, Ctrl+F10 one frame,
  // Ctrl+F11 slower, Ctrl+F12 faster, Ctrl+F9 stop; and the key press that resumes.
  const kControls = { Pause: 1, F10: 2, F11: 3, F12: 4, F9: 5 };
  const kResumeKey = 6;
  const kBack = 7;
  const kRestart = 8;
  const kBlank = 9;
  const kForgetSeek = 10;
  // The presenter's other keys (off with ?presenter-keys=off too): back, restart, blank.
  const kPresenterCommands = { PageUp: kBack, ArrowLeft: kBack, Home: kRestart, F5: kRestart,
                               KeyB: kBlank, Period: kBlank };
  // Speeds as the machine keeps them: thousandths of real time, an unsigned 32-bit number.
  const kSpeedOne = 1000;
  const kSpeedNoPauses = 0xFFFFFFFF;
  // The keys a presenter's remote sends to go on: each gives Enter (off with ?presenter-keys=off).
  const kPresenterKeys = ['PageDown', 'ArrowRight', 'ArrowDown', 'Space'];
  const kModifierKeys = /^(Shift|Control|Alt|Meta|CapsLock|NumLock|ScrollLock)/;
  // The keys that move the focus between the page's controls: never the program's.
  const kFocusKeys = ['Tab'];
  // The menu's choices that play a lesson, by their key.
  const kLessons = { 49: 'dissolve', 50: 'cells', 51: 'balance' };
  const kKeyNameBytes = 63;
  const kPlacedNumbers = 9;  // of _ega_place_picture: picture x, y, width, height, bar's, text
  // The subtitle bar, as the window draws it: its size, its place and its rows are the window's
  // own code's (in the module), emphasis in the lesson's red.
  const kBarColour = '#181818';
  const kBarEmphasis = '#aa0000';
  const kBarFont = 'system-ui, sans-serif';
  // The bar's text is never smaller than this (CSS pixels): below it the bar is the one of a
  // picture 32 times as wide (the window's own rule) with room for two rows more, as a narrow
  // bar breaks a line into more rows, and the picture shrinks to make room.
  const kSmallestBarText = 16;
  const kBarTextDivisor = 32;
  const kBarRowSpacing = 1.2;  // a row's height, in text sizes, as the view has it
  const kNarrowBarMoreRows = 2;
  // The smallest screen area the page lays out (CSS pixels), however little room is left.
  const kSmallestScreen = 120;

  // What each program's end means, in a user's words, by its exit code.
  const kEndings = {
    1: 'the graphics could not be started: a file it needs is missing or damaged',
    2: 'a file it needs is missing',
    3: 'a file it needs is missing',
    4: 'too many files are open',
    5: 'a file it needs cannot be read',
    100: 'a file it needs is damaged (it ends too soon)',
    103: 'a file it needs could not be read',
    106: 'a file it needs is damaged',
    203: 'it ran out of memory',
    255: 'it was stopped with Ctrl-Break',
    66: 'it waited for a key that can never come',
    69: 'the emulated display cannot be used',
    78: 'a setting of the emulated machine cannot be used',
  };

  const { address, settings } = pageAddress.readSettings(location.search);
  const view = { square: false, integer: false };

  const main = document.querySelector('main');
  const screen = document.getElementById('screen');
  const panel = document.getElementById('panel');
  const canvas = document.getElementById('display');
  const context = canvas.getContext('2d');
  const picture = context.createImageData(kWidth, kHeight);
  const output = document.getElementById('output');
  const status = document.getElementById('status');
  const badge = document.getElementById('badge');
  const message = document.getElementById('message');
  const bar = document.getElementById('subtitles');
  const subtitles = {
    on: false,
    language: settings.subtitles || 'en',
    loaded: false,
    place: -1,  // shown in the bar now; -1 none yet
    source: null,  // the module whose subtitles give its lines and rows
    lines: [],
    size: { width: 0, height: 0, ratio: 1, smallest: 0 },  // the bar's, in device pixels, as laid out
  };

  const state = {
    machine: null,      // the idle module that holds the display between programs
    running: null,      // the module of the program that runs now
    runningName: null,  // ... and its name
    shownModule: null,  // whose picture the canvas shows ...
    shownCounter: -1,   // ... at which change counter
    shownBlank: false,  // ... blanked
    choiceWaiter: null, // the launcher, waiting for a key
    restartWaiter: null,// the series' end, waiting for a key or a tap to start again
    pendingPack: null,  // a lesson file opened, { fileName, name, path, bytes }, to play next
    packProblem: false, // what stopped the last one is said over the picture
    earlyKeys: [],      // keys pressed before the machine was there, given to it once it is
    screenshots: 0,
    drawPending: false,
    hint: '',           // what the status says while nothing else needs saying
    lastInput: 'keyboard',  // how the person last gave something: 'pointer' or 'keyboard'
  };
  // Each program's compiled code, made by its first instance (platform/browser/compile_once.js).
  const compiled = { menu: {}, lessons: {} };

  // What the tests and the measuring script read.
  const record = {
    runs: [],        // { name, started, ended, code }, page times in ms
    frames: [],      // { name, at, yields }: every page brought into view, machine time in ms,
                     // and how many times the programs had given the page the time before it
    yields: 0,       // times the programs gave the page the time (before each sleep)
    snapshots: [],   // { name, rgba }: the picture at every prompt (with ?snapshots)
    output: [],      // the lines the programs wrote
    menuShownAt: null,
    ended: null,     // { message, code } once the series has ended
    starts: 1,       // how many times the series has started
    subtitle: null,  // { place, lines } that the bar shows, while it is on
    draws: 0,        // pictures put on the canvas
    screenshots: 0,  // screenshots saved
    packs: [],       // { name, code }: every lesson file played, by its name in the module
    packProblem: null,  // { file, lines } said over the picture while it is
  };
  window.series = record;

  // The machine's monotonic clock in ms: the page's time less the time it was hidden, so that a
  // hidden lesson stands still and goes on where it was instead of racing to catch up.
  const machineNow = (function () {
    let hiddenSince = document.visibilityState === 'hidden' ? performance.now() : null;
    let hiddenTotal = 0;
    document.addEventListener('visibilitychange', function () {
      const now = performance.now();
      if (document.visibilityState === 'hidden') {
        if (hiddenSince === null) hiddenSince = now;
      } else if (hiddenSince !== null) {
        hiddenTotal += now - hiddenSince;
        hiddenSince = null;
      }
    });
    return function () {
      return (hiddenSince !== null ? hiddenSince : performance.now()) - hiddenTotal;
    };
  })();

  // ------------------------------------------------------------------------------------------
  // Messages: what the programs write, in the box under the controls (the run that runs now
  // and the one before it); the status line; and what the person must know, over the picture.
  // ------------------------------------------------------------------------------------------
  const written = { page: [], run: [] };  // the page's own notes, and the runs' lines

  function showOutput() {
    const lines = written.page.concat(written.run);
    output.hidden = lines.length === 0;
    output.textContent = lines.map(function (line) { return line + '\n'; }).join('');
  }

  // A line a program wrote: shown until the next program starts.
  function write(line) {
    const text = String(line).replace(/\r$/, '');
    record.output.push(text);
    written.run.push(text);
    showOutput();
  }

  // A note of the page's own, such as subtitles that cannot be had: shown for good.
  function note(line) {
    written.page.push(line);
    showOutput();
  }

  function clearOutput() {
    written.run = [];
    showOutput();
  }

  function say(text) {
    status.textContent = text;
  }

  // Shows `lines` over the picture (the first one as its heading), with a link `action`
  // ({ text, href }) when given; nothing for none.
  function showMessage(lines, action) {
    if (!lines) {
      message.hidden = true;
      message.replaceChildren();
      return;
    }
    const parts = lines.map(function (line, i) {
      const part = document.createElement(i === 0 ? 'strong' : 'p');
      part.textContent = line;
      return part;
    });
    if (action) {
      const link = document.createElement('a');
      link.textContent = action.text;
      link.href = action.href;
      parts.push(link);
    }
    message.replaceChildren.apply(message, parts);
    message.hidden = false;
  }

  // ------------------------------------------------------------------------------------------
  // The modules.
  // ------------------------------------------------------------------------------------------
  // A fresh module of program `name`, not started. Its hooks are read as they are called, so
  // that a run can set them on the module itself.
  function createProgram(name) {
    const kind = name === 'menu' ? 'menu' : 'lessons';
    const factory = kind === 'menu' ? window.createMenu : window.createLessons;
    return factory({
      noInitialRun: true,
      compiled: compiled[kind],
      machineNow: machineNow,
      measureBarText: measureBarText,
      print: write,
      printErr: write,
      onPageShown: function () {
        record.frames.push({ name: name, at: machineNow(), yields: record.yields });
      },
      // The environment is read as the module starts, before main: the speed goes in first.
      preRun: [function (starting) {
        if (settings.speed !== null) starting.ENV.EGA_SPEED = settings.speed;
      }],
    });
  }

  function displayOf(module) {
    const start = module._ega_display_memory();
    return module.HEAPU8.subarray(start, start + module._ega_display_bytes());
  }

  function carryDisplay(from, to) {
    to.HEAPU8.set(displayOf(from), to._ega_display_memory());
  }

  // The picture as RGBA bytes: 640 x 350, or 640 x 480 when stretched.
  function render(module, stretched) {
    const pointer = module._ega_render(stretched ? 1 : 0);
    const height = stretched ? kStretchedHeight : kHeight;
    return module.HEAPU8.slice(pointer, pointer + kWidth * height * kRgbaBytes);
  }

  // Runs program `name` on the machine's display, in `module` (one not started yet) or a fresh
  // one; its exit code. A program that ends on its way to a seek's prompt (back, restart) is run
  // again, in a fresh module, until it waits there: the canvas keeps its picture meanwhile.
  // `pack`, a lesson file opened, is played by the lessons module (name 'pack') from its files.
  async function run(name, given, pack) {
    state.machine._ega_control(kForgetSeek);
    let code = await runOnce(name, given, pack);
    while (code === kExitRunAgain || (code === 0 && state.machine._ega_seek_after_end() === 1)) {
      code = await runOnce(name, null, pack);
    }
    return code;
  }

  async function runOnce(name, given, pack) {
    const module = given || await createProgram(name);
    let finish = null;
    const ended = new Promise(function (resolve) { finish = resolve; });
    module.onProgramEnd = function (code) { finish(code); };
    // A fault inside the module (it aborts) ends the run as a crash would: told, never a hang.
    module.onAbort = function (what) {
      write(name + ' stopped: ' + what);
      finish(-1);
    };
    module.onKeyRead = function () {
      if (settings.snapshots) record.snapshots.push({ name: name, rgba: render(module) });
    };
    if (module !== state.machine) carryDisplay(state.machine, module);
    // A lesson file's module, and those of the lesson folders of choices 2 and 3 (packed inside
    // it), know their lesson's places and hold its subtitles (subtitleSource).
    module.playsPack = Boolean(pack) || name === 'cells' || name === 'balance';
    if (pack) {
      module.FS.mkdir(kPackFolder);
      module.FS.writeFile(pack.path, pack.bytes);
    }
    if (settings.leaveOut) {
      try {
        module.FS.unlink('/' + settings.leaveOut);
      } catch (error) {
        // Not one of this program's files.
      }
    }
    const entry = { name: name, started: performance.now(), ended: null, code: null };
    record.runs.push(entry);
    module.onYield = function () {
      ++record.yields;
      requestDraw();
    };
    state.running = module;
    state.runningName = name;
    clearOutput();
    module.callMain(name === 'menu' ? [] : pack ? ['pack', pack.path] : [name]);
    showControls();
    entry.code = await ended;
    entry.ended = performance.now();
    if (module !== state.machine) carryDisplay(module, state.machine);
    state.running = null;
    state.runningName = null;
    draw();
    showControls();
    return entry.code;
  }

  // ------------------------------------------------------------------------------------------
  // The launcher: the menu; 1, 2 and 3 play dissolve, cells and balance and show the menu
  // again; 4 ends with the display back in text mode, and a key or a tap starts the series
  // again; other keys are no choice.
  // ------------------------------------------------------------------------------------------
  async function nextChoice() {
    for (;;) {
      if (state.pendingPack) return kPackChosen;
      const key = state.machine._ega_take_key();
      if (key >= 0) return key;
      await new Promise(function (resolve) { state.choiceWaiter = resolve; });
    }
  }

  // The series has stopped on a failure: said over the picture, for good.
  function fail(lines, code) {
    record.ended = { message: lines.join(' '), code: code };
    say(lines[0]);
    showMessage(lines);
  }

  // A program's failure, in words: what stopped and what it means.
  function programFailed(name, code) {
    const what = name === 'menu' ? 'The menu' : 'The lesson ' + name;
    const meaning = kEndings[code] || (code < 0 ? 'it stopped on a fault' : 'it failed');
    write(name + ' ended with exit code ' + code);
    fail([what + ' stopped: ' + meaning + ' (exit code ' + code + ').',
          'Load the page again to start over. If this comes again, the page\'s files are ' +
          'damaged: get the page again.'], code);
  }

  // After 4: the display in text mode (black), and the offer to start again; resolves once the
  // person pressed a key or tapped.
  function waitToStartAgain() {
    record.ended = { message: 'the series has ended', code: 0 };
    say('the series has ended');
    showMessage(['The series has ended.', 'Press a key or tap to start again.']);
    return new Promise(function (resolve) { state.restartWaiter = resolve; });
  }

  function startAgain() {
    const waiter = state.restartWaiter;
    state.restartWaiter = null;
    record.ended = null;
    ++record.starts;
    showMessage(null);
    waiter();
  }

  // The first menu's module holds the display from then on: it runs the menu on the display's
  // power-on state, and after its end (the module stays usable) keeps the display between the
  // programs that follow, each in a module of its own.
  async function series() {
    state.machine = await createProgram('menu');
    state.machine._ega_power_on();
    layout();
    if (subtitles.on) loadSubtitles();
    showMessage(null);
    // The keys pressed while the page was loading, in their order.
    for (const key of state.earlyKeys.splice(0)) programKey(key);
    let first = state.machine;
    for (;;) {
      const code = await run('menu', first);
      first = null;
      if (code !== 0) return programFailed('menu', code);
      if (record.menuShownAt === null) record.menuShownAt = performance.now();
      if (settings.snapshots) record.snapshots.push({ name: 'menu', rgba: render(state.machine) });
      state.hint = '1 to 3 play the lessons, 4 ends';
      showControls();
      const choice = await chooseFromMenu();
      if (choice === 'end') {
        state.machine._ega_power_on();
        draw();
        await waitToStartAgain();
        state.machine._ega_power_on();
        continue;
      }
      state.hint = '';
      showControls();
      if (choice === 'pack') {
        await playPack();
        continue;
      }
      const lessonCode = await run(choice);
      if (lessonCode !== 0 && lessonCode !== kExitStopped) return programFailed(choice, lessonCode);
    }
  }

  // The menu's choice: a lesson's name, 'pack' for a lesson file opened, or 'end'; keys that are
  // no choice are passed over.
  async function chooseFromMenu() {
    for (;;) {
      const key = await nextChoice();
      if (key === kPackChosen) {
        return 'pack';
      } else if (key === kKeyExtended) {
        // The scan code of a key without a character: no choice either.
        if (await nextChoice() === kPackChosen) return 'pack';
      } else if (kLessons[key]) {
        return kLessons[key];
      } else if (key === kKeyFour) {
        return 'end';
      }
    }
  }

  // ------------------------------------------------------------------------------------------
  // A lesson packed as one file (`shapes pack DIR OUT`), opened with the button or dropped on
  // the page: the lessons module plays it from its in-memory files, with the glyphs the pack
  // carries, as soon as the menu waits (a lesson that runs is stopped for it, an ended series
  // starts again), and the menu comes back after it. What keeps one from playing is said over
  // the picture until the next key or tap; the page goes on.
  // ------------------------------------------------------------------------------------------
  // The pack's name in the module's files, from the file's: letters, digits, '-' and '_' only,
  // so that no name reaches outside the folder it is written into.
  function packName(fileName) {
    const stem = fileName.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]+/g, '-').slice(0, 40);
    return /[A-Za-z0-9]/.test(stem) ? stem : 'lesson';
  }

  function openLessonFile(file) {
    if (!file) return;
    dismissPackProblem();
    if (file.size > kLargestPackBytes) {
      showPackProblem(file.name, ['It is ' + Math.round(file.size / 1048576) + ' MB: a lesson ' +
                                  'packed by shapes pack is some tens of kilobytes.']);
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      const name = packName(file.name);
      state.pendingPack = { fileName: file.name, name: name,
                            path: kPackFolder + '/' + name + '.lesson',
                            bytes: new Uint8Array(buffer) };
      if (state.restartWaiter) {
        startAgain();
      } else if (state.running && state.runningName !== 'menu') {
        state.running._ega_control(kControls.F9);  // stopped, the menu takes the pack next
        showControls();
      } else {
        given();
      }
    }, function (error) {
      showPackProblem(file.name, ['It cannot be read: ' + error.message]);
    });
  }

  // Plays the lesson file opened; its failure is said over the picture, and the series goes on.
  async function playPack() {
    const pack = state.pendingPack;
    state.pendingPack = null;
    const code = await run('pack', null, pack);
    record.packs.push({ name: pack.name, code: code });
    if (code === 0 || code === kExitStopped) return;
    // What the lesson engine wrote, the file named as the person knows it.
    const lines = written.run.map(function (line) {
      return line.split(pack.path).join(pack.fileName);
    }).filter(function (line) { return line.trim() !== ''; });
    if (code !== kExitNoLesson) {
      lines.push('The lesson stopped: ' + (kEndings[code] || 'it stopped on a fault') +
                 ' (exit code ' + code + ').');
    }
    showPackProblem(pack.fileName, lines);
  }

  function showPackProblem(fileName, lines) {
    const shown = ['The lesson file “' + fileName + '” cannot be played.'].concat(
      lines, ['Make it again with shapes pack. A key or a tap goes back to the menu.']);
    state.packProblem = true;
    record.packProblem = { file: fileName, lines: shown };
    showMessage(shown);
  }

  // Takes the message of a lesson file away; true when there was one.
  function dismissPackProblem() {
    if (!state.packProblem) return false;
    state.packProblem = false;
    record.packProblem = null;
    showMessage(null);
    return true;
  }

  // ------------------------------------------------------------------------------------------
  // The picture: put on the canvas only when the display has changed since it last was.
  // ------------------------------------------------------------------------------------------
  function shownModule() {
    return state.running || state.machine;
  }

  function blanked(module) {
    return module._ega_blank ? module._ega_blank() === 1 : false;
  }

  // While a seek's replay runs, the canvas keeps the picture it shows.
  function displayChanged(module) {
    if (module._ega_seeking && module._ega_seeking() === 1) return false;
    return module !== state.shownModule || module._ega_change_counter() !== state.shownCounter ||
           blanked(module) !== state.shownBlank;
  }

  // While the picture is blanked, the canvas is black.
  function draw() {
    const module = shownModule();
    if (!module || !displayChanged(module)) return;
    const counter = module._ega_change_counter();
    const blank = blanked(module);
    if (blank) {
      context.fillStyle = '#000000';
      context.fillRect(0, 0, kWidth, kHeight);
    } else {
      const pointer = module._ega_render(0);
      picture.data.set(module.HEAPU8.subarray(pointer, pointer + kWidth * kHeight * kRgbaBytes));
      context.putImageData(picture, 0, 0);
    }
    ++record.draws;
    state.shownModule = module;
    state.shownCounter = counter;
    state.shownBlank = blank;
    showSubtitle(module);
  }

  // ------------------------------------------------------------------------------------------
  // The subtitle bar: the place of the lesson that the display shows, found by the module, and
  // that place's lines of the subtitle file, read by the machine's module.
  // ------------------------------------------------------------------------------------------
  function readText(module, pointer) {
    let end = pointer;
    while (module.HEAPU8[end] !== 0) ++end;
    return new TextDecoder().decode(module.HEAPU8.subarray(pointer, end));
  }

  // Reads the subtitles once the machine is there; false, and the bar off, when they cannot be.
  function loadSubtitles() {
    if (subtitles.loaded) return true;
    if (!state.machine) return false;
    // The module checks the name (a longer one than the key name's room is none either).
    writeName(state.machine, subtitles.language);
    const error = readText(state.machine,
                           state.machine._ega_subtitles_load(state.machine._ega_key_name()));
    if (error) {
      note('no subtitles: ' + error);
      setSubtitles(false);
      return false;
    }
    subtitles.loaded = true;
    return true;
  }

  // The width of `text` at `size` pixels in the bar's font: what the module's row setter asks.
  const measurePen = document.createElement('canvas').getContext('2d');
  function measureBarText(text, size) {
    measurePen.font = size + 'px ' + kBarFont;
    return Math.ceil(measurePen.measureText(text).width);
  }

  // The rows of the place shown in a bar `width` x `height` device pixels, set by the module
  // with the window's own code: { size, rowHeight, rows: [{ width, pieces: [{ text, emphasised,
  // x, width }] }] }.
  function barRows(width, height, smallest) {
    const source = subtitles.source || state.machine;
    const pointer = source._ega_subtitle_rows(subtitles.place, width, height, smallest || 0);
    return JSON.parse(readText(source, pointer));
  }

  // The bar's rows as the page shows them: one element a row, its pieces where the module put
  // them, an emphasised piece on the lesson's red.
  function fillBar() {
    const size = subtitles.size;
    if (!subtitles.on || !state.machine || size.width <= 0) return;
    const set = barRows(size.width, size.height, size.smallest);
    bar.replaceChildren.apply(bar, set.rows.map(function (r) {
      const row = document.createElement('div');
      row.className = 'row';
      row.style.fontSize = set.size / size.ratio + 'px';
      row.style.height = row.style.lineHeight = set.rowHeight / size.ratio + 'px';
      let end = 0;
      for (const piece of r.pieces) {
        if (piece.x > end) row.appendChild(document.createTextNode(' '));
        const span = document.createElement('span');
        span.textContent = piece.text;
        if (piece.emphasised) span.className = 'emphasis';
        row.appendChild(span);
        end = piece.x + piece.width;
      }
      return row;
    }));
    if (record.subtitle) record.subtitle.rows = set.rows.length;
  }

  // The module whose subtitles give the lines of what `module` shows: a lesson file's own module
  // once it has read them (it alone knows the lesson's places and holds its subtitle files),
  // the machine's otherwise.
  function subtitleSource(module) {
    if (!module.playsPack) return state.machine;
    if (module.subtitlesRead === undefined) {
      writeName(module, subtitles.language);
      const error = readText(module, module._ega_subtitles_load(module._ega_key_name()));
      module.subtitlesRead = error === '';
      const line = 'no subtitles in the lesson file: ' + error;
      if (error && !written.page.includes(line)) note(line);
    }
    return module.subtitlesRead ? module : state.machine;
  }

  function showSubtitle(module) {
    if (!subtitles.on || !loadSubtitles()) return;
    const source = subtitleSource(module);
    const place = module._ega_subtitle_place();
    if (place === subtitles.place && source === subtitles.source) return;
    subtitles.place = place;
    subtitles.source = source;
    const text = readText(source, source._ega_subtitle_lines(place));
    subtitles.lines = text === '' ? [] : text.split('\n');
    record.subtitle = { place: place, lines: subtitles.lines.slice(), rows: 0 };
    fillBar();
  }

  function setSubtitles(on) {
    subtitles.on = on;
    subtitles.place = -1;
    subtitles.source = null;
    bar.hidden = !on;
    document.getElementById('subtitles-on').checked = on;
    record.subtitle = null;
    layout();
    const module = state.running || state.machine;
    if (on && module) showSubtitle(module);
  }

  // The bar drawn for a screenshot, 640 pixels wide, as the window's screenshots have it.
  function barSheet() {
    const sheet = document.createElement('canvas');
    sheet.width = kWidth;
    sheet.height = state.machine._ega_bar_height(kWidth);
    const pen = sheet.getContext('2d');
    pen.fillStyle = kBarColour;
    pen.fillRect(0, 0, sheet.width, sheet.height);
    const set = barRows(sheet.width, sheet.height);
    pen.font = set.size + 'px ' + kBarFont;
    pen.textBaseline = 'middle';
    let y = Math.floor((sheet.height - set.rows.length * set.rowHeight) / 2);
    for (const r of set.rows) {
      const left = Math.floor((kWidth - r.width) / 2);
      for (const piece of r.pieces) {
        if (piece.emphasised) {
          pen.fillStyle = kBarEmphasis;
          pen.fillRect(left + piece.x, y, piece.width, set.rowHeight);
        }
        pen.fillStyle = '#ffffff';
        pen.fillText(piece.text, left + piece.x, y + set.rowHeight / 2);
      }
      y += set.rowHeight;
    }
    return sheet;
  }

  // The picture is drawn at the screen's next refresh after the program stops to sleep (it is
  // then what the program has drawn so far), and when the launcher changes the display; no
  // refresh is asked for while the display stands as it is shown.
  function requestDraw() {
    const module = shownModule();
    if (state.drawPending || !module || !displayChanged(module)) return;
    state.drawPending = true;
    requestAnimationFrame(function () {
      state.drawPending = false;
      draw();
    });
  }

  // The room the screen area may take (CSS pixels): the page's width, and the dynamic viewport's
  // height less the controls' (beside the picture on a wide, low screen, below it otherwise).
  function screenRoom() {
    if (document.fullscreenElement === screen) {
      return { width: screen.clientWidth, height: screen.clientHeight };
    }
    const look = getComputedStyle(main);
    const across = look.flexDirection === 'row';
    const gap = parseFloat(look.columnGap) || 0;
    const width = main.clientWidth - parseFloat(look.paddingLeft) - parseFloat(look.paddingRight) -
                  (across ? panel.offsetWidth + gap : 0);
    const height = window.innerHeight - parseFloat(look.paddingTop) -
                   parseFloat(look.paddingBottom) - (across ? 0 : panel.offsetHeight + gap);
    return { width: Math.max(width, kSmallestScreen), height: Math.max(height, kSmallestScreen) };
  }

  // Where the picture (and the subtitle bar under it) lies in an area of `width` x `height` CSS
  // pixels, as the window places it: the window's own code, in the machine's module, in device
  // pixels. The bar's text is never smaller than kSmallestBarText.
  function placeIn(module, width, height) {
    const ratio = window.devicePixelRatio || 1;
    const place = function (across, down, withBar) {
      const pointer = module._ega_place_picture(Math.floor(across * ratio),
                                                Math.floor(down * ratio), view.square ? 1 : 0,
                                                view.integer ? 1 : 0, withBar ? 1 : 0);
      return Array.from(new Int32Array(module.HEAPU8.buffer, pointer, kPlacedNumbers));
    };
    const [, , pictureWidth, pictureHeight, , , , barHeight, barText] =
      place(width, height, subtitles.on);
    const placed = { width: pictureWidth, height: pictureHeight, barHeight: barHeight,
                     barText: barText, ratio: ratio, smallest: 0 };
    const smallest = Math.round(kSmallestBarText * ratio);
    if (subtitles.on && barText < smallest) {
      // The bar of a picture wide enough for the smallest text, and the picture in what is left.
      placed.barText = smallest;
      placed.smallest = smallest;
      placed.barHeight = module._ega_bar_height(smallest * kBarTextDivisor) +
                         kNarrowBarMoreRows * Math.round(smallest * kBarRowSpacing);
      [, , placed.width, placed.height] = place(width, height - placed.barHeight / ratio, false);
    }
    return placed;
  }

  // Lays the screen area out: as large as the picture and the bar placed in the room there is,
  // so that no black band is left round them (the whole screen in fullscreen), and the picture
  // and the bar placed in it. Laid out once the machine is there.
  function layout() {
    const module = state.machine;
    if (!module) return;
    const room = screenRoom();
    let placed = placeIn(module, room.width, room.height);
    if (document.fullscreenElement === screen) {
      screen.style.width = '';
      screen.style.height = '';
    } else {
      const barHeight = subtitles.on ? placed.barHeight : 0;
      screen.style.width = placed.width / placed.ratio + 'px';
      screen.style.height = (placed.height + barHeight) / placed.ratio + 'px';
      placed = placeIn(module, screen.clientWidth, screen.clientHeight);
    }
    canvas.style.width = placed.width / placed.ratio + 'px';
    canvas.style.height = placed.height / placed.ratio + 'px';
    bar.style.width = placed.width / placed.ratio + 'px';
    bar.style.height = placed.barHeight / placed.ratio + 'px';
    bar.style.fontSize = placed.barText / placed.ratio + 'px';
    subtitles.size = { width: placed.width, height: placed.barHeight, ratio: placed.ratio,
                       smallest: placed.smallest };
    fillBar();
  }

  function setView(name, on) {
    view[name] = on;
    document.getElementById(name).checked = on;
    layout();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(function (error) { say('no fullscreen: ' + error.message); });
    }
  }

  // Saves the raw 640 x 350 picture and the 4:3 one, as the monitor's F12 does.
  function screenshot() {
    const module = state.running || state.machine;
    if (!module) return;
    const number = String(++state.screenshots).padStart(3, '0');
    record.screenshots = state.screenshots;
    save(render(module, true), kStretchedHeight, 'ega-screenshot-' + number + '.png');
    save(render(module, false), kHeight, 'ega-screenshot-' + number + '-640x350.png');
  }

  // With the subtitle bar on, the picture has it under it.
  function save(rgba, height, name) {
    const sheet = document.createElement('canvas');
    const under = subtitles.on ? barSheet() : null;
    sheet.width = kWidth;
    sheet.height = height + (under ? under.height : 0);
    const image = new ImageData(new Uint8ClampedArray(rgba.buffer), kWidth, height);
    sheet.getContext('2d').putImageData(image, 0, 0);
    if (under) sheet.getContext('2d').drawImage(under, 0, height);
    sheet.toBlob(function (blob) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    }, 'image/png');
  }

  // ------------------------------------------------------------------------------------------
  // Keys: the physical keyboard, the on-screen keys and a tap on the picture's Enter button.
  // Each goes to the program that runs, or between programs to the launcher; before the
  // machine is there they are kept for it, and after the series has ended any of them starts
  // it again.
  // ------------------------------------------------------------------------------------------
  function writeName(module, text) {
    const bytes = new TextEncoder().encode(text).slice(0, kKeyNameBytes);
    const pointer = module._ega_key_name();
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
  }

  function given() {
    if (!state.running && state.choiceWaiter) {
      const waiter = state.choiceWaiter;
      state.choiceWaiter = null;
      waiter();
    }
  }

  // A key by its name (KeyboardEvent.code); false when it is none of the program's.
  function pressCode(code, modifiers) {
    const module = shownModule();
    if (!module) return false;
    writeName(module, code);
    const count = module._ega_key_code(modifiers);
    if (count !== 0) given();
    return count !== 0;
  }

  function pressText(text) {
    const module = shownModule();
    if (!module) return false;
    writeName(module, text);
    const count = module._ega_key_text();
    if (count !== 0) given();
    return count !== 0;
  }

  // A key that is the program's, by its name, the modifiers held and the text it types (a
  // keydown event, or one kept from before the machine was there); true when it was taken.
  function programKey(key) {
    const modifiers = (key.ctrlKey ? kCtrl : 0) | (key.altKey ? kAlt : 0) |
                      (key.numLock ? kNumLock : 0);
    let taken = pressCode(key.code, modifiers);
    if (!taken && key.key.length === 1 && !key.ctrlKey && !key.altKey && !key.metaKey) {
      taken = pressText(key.key);
    }
    return taken;
  }

  // An on-screen key or a tap on the Enter button, as the keyboard would give it.
  function tapKey(code, text) {
    if (state.restartWaiter) return startAgain();
    if (!state.machine) {
      state.earlyKeys.push({ code: code || '', key: text || '', ctrlKey: false, altKey: false,
                             metaKey: false, numLock: false });
      return;
    }
    if (code) pressCode(code, 0);
    if (text) pressText(text);
  }

  // The machine's speed as the window's title names it; `speed` as the module gives it, read
  // as the unsigned number it is.
  function speedName(speed) {
    const thousandths = speed >>> 0;
    if (thousandths === kSpeedNoPauses) return 'no pauses';
    if (thousandths < kSpeedOne && kSpeedOne % thousandths === 0) {
      return '1/' + (kSpeedOne / thousandths);
    }
    return String(thousandths / kSpeedOne);
  }

  // The badge over the picture's corner: one word for each state of the machine that changes
  // what the picture does, in this order; a state is one more row (its word, or null when it
  // does not hold).
  const kBadgeWords = [
    function blank(module) { return blanked(module) ? 'blank' : null; },
    function paused(module) {
      return module._ega_control(0) === 1 && !blanked(module) ? 'paused' : null;
    },
    function speed(module) {
      const thousandths = module._ega_speed() >>> 0;
      if (thousandths === kSpeedOne) return null;
      return thousandths === kSpeedNoPauses ? 'no pauses' : 'speed ' + speedName(thousandths);
    },
  ];

  // The badge and the status line, from the machine's controls: the status names them while
  // paused or at another speed than 1, and says the hint of the moment otherwise.
  function showControls() {
    const module = shownModule();
    if (!module || !module._ega_control) return;
    const words = kBadgeWords.map(function (word) { return word(module); })
      .filter(function (word) { return word !== null; });
    badge.replaceChildren.apply(badge, words.map(function (word) {
      const item = document.createElement('span');
      item.textContent = word;
      return item;
    }));
    badge.hidden = words.length === 0;
    const paused = module._ega_control(0) === 1;
    const blank = blanked(module);
    const speed = module._ega_speed() >>> 0;
    const machine = (blank ? 'blank (any key shows the picture again), '
      : paused ? 'paused (any key resumes), ' : '') +
      (speed === kSpeedNoPauses ? 'no pauses' : 'speed ' + speedName(speed));
    const parts = [!paused && !blank && speed === kSpeedOne ? '' : machine, state.hint];
    say(parts.filter(function (part) { return part !== ''; }).join(' — '));
    requestDraw();
  }

  // A presenter's back, restart or blank: true when the key press was one. Back and restart
  // move a lesson that runs; in the menu, and between programs, they do nothing.
  function presenterCommand(event, module) {
    if (!settings.presenterKeys || event.ctrlKey || event.altKey || event.metaKey) return false;
    const command = kPresenterCommands[event.code];
    if (!command) return false;
    if (state.running && state.runningName !== 'menu') {
      module._ega_control(command);
      showControls();
    }
    return true;
  }

  // The machine's keys, before the program's: true when the key press was the machine's.
  function machineKey(event) {
    const module = shownModule();
    if (!module || !module._ega_control) return false;
    const command = (event.code === 'Pause' && !event.ctrlKey) ? kControls.Pause
      : (event.ctrlKey && !event.altKey && event.code !== 'Pause') ? kControls[event.code] : undefined;
    if (command) {
      module._ega_control(command);
      showControls();
      return true;
    }
    if (presenterCommand(event, module)) return true;
    if (!kModifierKeys.test(event.code) && module._ega_control(kResumeKey) === 1) {
      showControls();
      return true;
    }
    if (settings.presenterKeys && kPresenterKeys.includes(event.code) && !event.ctrlKey &&
        !event.altKey) {
      // One Enter at a time: a remote pressed again and again goes on once, not through every
      // prompt.
      if (module._ega_enter_waiting() === 0) pressCode('Enter', 0);
      return true;
    }
    return false;
  }

  // The page's own keys: F7, F8, F9 and Alt+Enter; true when the key press was one.
  function pageKey(event) {
    if (event.ctrlKey && event.code !== 'Enter') return false;
    if (event.code === 'F7') {
      setSubtitles(!subtitles.on);
    } else if (event.code === 'F8' || event.code === 'F9') {
      const name = event.code === 'F8' ? 'square' : 'integer';
      setView(name, !view[name]);
    } else if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      toggleFullscreen();
    } else {
      return false;
    }
    return true;
  }

  // True when the focus is on one of the page's controls, reached with Tab: Enter and Space
  // then press it, as in any page.
  function controlFocused(event) {
    const target = event.target;
    return (target instanceof HTMLButtonElement || target instanceof HTMLInputElement ||
            target instanceof HTMLAnchorElement) &&
           (event.code === 'Enter' || event.code === 'NumpadEnter' || event.code === 'Space');
  }

  // The key list: every key of the machine, the presenter and the page, as the window's.
  const keyList = document.getElementById('key-list');
  function showKeyList(on) {
    keyList.hidden = !on;
  }

  function onKeyDown(event) {
    state.lastInput = 'keyboard';
    if (kFocusKeys.includes(event.code) || controlFocused(event)) return;
    if (event.code === 'F1' && event.ctrlKey) {
      showKeyList(keyList.hidden);
      event.preventDefault();
      return;
    }
    if (event.code === 'Escape' && !keyList.hidden) {
      showKeyList(false);
      event.preventDefault();
      return;
    }
    if (kModifierKeys.test(event.code) || event.metaKey) return;
    let taken = true;
    if (dismissPackProblem()) {
      // The key only takes the message away.
    } else if (state.restartWaiter) {
      startAgain();
    } else if (!state.machine) {
      if (!pageKey(event)) {
        state.earlyKeys.push({ code: event.code, key: event.key, ctrlKey: event.ctrlKey,
                               altKey: event.altKey, metaKey: event.metaKey,
                               numLock: event.getModifierState('NumLock') });
      }
    } else if (!machineKey(event) && !pageKey(event)) {
      taken = programKey({ code: event.code, key: event.key, ctrlKey: event.ctrlKey,
                           altKey: event.altKey, metaKey: event.metaKey,
                           numLock: event.getModifierState('NumLock') });
    }
    if (taken) event.preventDefault();
  }

  // True for a point of the page (CSS pixels) near enough the picture's Enter button: its box
  // and kTapMargin of the display round it, and at least kSmallestTapZone square round its
  // middle, so that a finger finds it on a small picture too.
  function onEnterButton(x, y) {
    const box = canvas.getBoundingClientRect();
    const across = box.width / kWidth;
    const down = box.height / kHeight;
    const middleX = box.left + (kEnterButton.left + kEnterButton.right) / 2 * across;
    const middleY = box.top + (kEnterButton.top + kEnterButton.bottom) / 2 * down;
    const halfWidth = ((kEnterButton.right - kEnterButton.left) / 2 + kTapMargin) * across;
    const halfHeight = ((kEnterButton.bottom - kEnterButton.top) / 2 + kTapMargin) * down;
    return Math.abs(x - middleX) <= Math.max(halfWidth, kSmallestTapZone / 2) &&
           Math.abs(y - middleY) <= Math.max(halfHeight, kSmallestTapZone / 2);
  }

  // A tap or click on the screen area, or just round the picture: while paused it resumes and
  // gives nothing else; after the series' end it starts it again; on the Enter button, Enter.
  function onPointerUp(event) {
    if (event.target.closest('#panel, #output, #key-list, a, button, input, label')) return;
    if (event.target.closest('#screen') && dismissPackProblem()) return;
    if (state.restartWaiter) {
      if (event.target.closest('#screen')) startAgain();
      return;
    }
    const module = shownModule();
    if (module && module._ega_control && event.target.closest('#screen') &&
        module._ega_control(kResumeKey) === 1) {
      showControls();
      return;
    }
    if (onEnterButton(event.clientX, event.clientY) &&
        !(module && module._ega_enter_waiting() !== 0)) {
      tapKey('Enter', '');
    }
  }

  // A control pressed with the pointer leaves the focus with the page, so that the keyboard's
  // Enter goes on answering the prompts instead of pressing that control again: a button takes
  // no focus from the pointer, and what took it all the same (a box ticked through its label)
  // gives it back at once.
  function onMouseDown(event) {
    if (event.target.closest('#panel button')) event.preventDefault();
  }

  function giveFocusBack() {
    const focused = document.activeElement;
    if (focused && focused !== document.body && focused.closest('#panel')) focused.blur();
  }

  function onClick() {
    if (state.lastInput !== 'pointer') return;
    giveFocusBack();
    setTimeout(giveFocusBack, 0);
  }

  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('pointerdown', function () { state.lastInput = 'pointer'; }, true);
  document.addEventListener('pointerup', onPointerUp);
  document.addEventListener('mousedown', onMouseDown);
  document.addEventListener('click', onClick);

  document.getElementById('keys').addEventListener('click', function (event) {
    const button = event.target.closest('button');
    if (button) tapKey(button.dataset.code, button.dataset.text);
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  // The lesson file chooser: the button opens the browser's own; once a file is chosen the
  // keyboard goes back to the lesson.
  const lessonFile = document.getElementById('lesson-file');
  document.getElementById('open-lesson').addEventListener('click', function () {
    lessonFile.click();
  });
  lessonFile.addEventListener('change', function () {
    const file = lessonFile.files[0];
    lessonFile.value = '';  // so that choosing the same file again plays it again
    giveFocusBack();
    openLessonFile(file);
  });
  // A lesson file dropped anywhere on the page; the screen is outlined while one is over it.
  function carriesFiles(event) {
    return event.dataTransfer && Array.from(event.dataTransfer.types || []).includes('Files');
  }
  document.addEventListener('dragover', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    screen.classList.add('dropping');
  });
  document.addEventListener('dragleave', function (event) {
    if (event.relatedTarget === null) screen.classList.remove('dropping');
  });
  document.addEventListener('drop', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    screen.classList.remove('dropping');
    openLessonFile(event.dataTransfer.files[0]);
  });
  document.getElementById('show-keys').addEventListener('click', function () {
    showKeyList(keyList.hidden);
  });
  keyList.addEventListener('click', function () { showKeyList(false); });
  document.getElementById('screenshot').addEventListener('click', screenshot);
  document.getElementById('square').addEventListener('change', function (event) {
    setView('square', event.target.checked);
  });
  document.getElementById('integer').addEventListener('change', function (event) {
    setView('integer', event.target.checked);
  });
  document.getElementById('subtitles-on').addEventListener('change', function (event) {
    setSubtitles(event.target.checked);
  });
  // In fullscreen the status line goes into the screen area, under the badge's corner, so that
  // what it says stays in view; back under the controls after.
  function onFullscreenChange() {
    if (document.fullscreenElement === screen) {
      screen.appendChild(status);
    } else if (status.parentNode !== panel) {
      panel.appendChild(status);
    }
    layout();
  }

  document.addEventListener('fullscreenchange', onFullscreenChange);
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);

  // A program's end unwinds the module with its exit status; that is no error of the page's.
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // Served from a web server, the site is an app that works offline: its service worker keeps
  // its files. The single file needs none and has no manifest.
  function offerOffline() {
    if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator) ||
        !document.querySelector('link[rel="manifest"]')) return;
    navigator.serviceWorker.register('service-worker.js').catch(function (error) {
      note('no offline copy: ' + error.message);
    });
  }

  // Keys pressed while the page's scripts were still being read (index.html kept them).
  function takeLoadingKeys() {
    const kept = window.loadingKeys || [];
    window.loadingKeys = null;
    document.removeEventListener('keydown', window.keepLoadingKey);
    for (const event of kept) onKeyDown(event);
  }

  if (settings.subtitles !== null) setSubtitles(true);
  takeLoadingKeys();
  const problem = pageAddress.addressProblem(address, settings, location);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(['This browser cannot run the lessons: it has no WebAssembly, or it is turned off.',
          'Open the page in a current Firefox, Chromium, Edge or Safari, with WebAssembly on.'],
         -1);
  } else if (problem) {
    record.ended = { message: problem.lines.join(' '), code: -1 };
    say(problem.lines[0]);
    showMessage(problem.lines, problem.action);
  } else {
    series().catch(function (error) {
      fail(['The series stopped on a fault of the page: ' +
            (error && error.message ? error.message : error) + '.',
            'Load the page again to start over.'], -1);
    });
  }
  offerOffline();
})();

if (typeof module === 'object' && module.exports) module.exports = pageAddress;
