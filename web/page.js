// The page: the browser's monitor and launcher of the series. Between the programs the
// emulated display lives in an idle instance of a program's module (the machine); the menu and
// each lesson (dissolve, cells, balance: one module, the lesson named as its argument) run in a
// fresh instance of their own, the display carried in before and out after, so that a lesson
// finds the graphics mode the menu left on. The canvas shows what the
// display shows through the module's renderer; keys go in by the browser's names through the
// module's key table. Settings in the address:
//   ?speed=N       the machine's speed, as EGA_SPEED (2 twice as fast; 0 or max skips pauses)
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
// lists them all; Esc closes the list.
'use strict';

(function () {
  const kWidth = 640;
  const kHeight = 350;
  const kStretchedHeight = 480;  // the 4:3 picture a CRT shows
  const kRgbaBytes = 4;
  const kEnterButton = { left: 580, top: 327, right: 630, bottom: 347 };  // the prompt's button
  const kTapMargin = 6;  // pixels of the display around the button that a finger may hit
  const kCtrl = 1;
  const kAlt = 2;
  const kNumLock = 4;
  const kKeyExtended = 0;
  const kKeyFour = 52;
  const kExitStopped = 75;  // a lesson ended by the machine's stop command: the menu again
  const kExitRunAgain = 79;  // a lesson that ends so to be run again on its way to a seek's prompt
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
  const kSpeedNoPauses = 0xFFFFFFFF;
  // The keys a presenter's remote sends to go on: each gives Enter (off with ?presenter-keys=off).
  const kPresenterKeys = ['PageDown', 'ArrowRight', 'ArrowDown', 'Space'];
  const kModifierKeys = /^(Shift|Control|Alt|Meta|CapsLock|NumLock|ScrollLock)/;
  // The menu's choices that play a lesson, by their key.
  const kLessons = { 49: 'dissolve', 50: 'cells', 51: 'balance' };
  const kKeyNameBytes = 63;
  const kPlacedNumbers = 9;  // of _ega_place_picture: picture x, y, width, height, bar's, text
  // The subtitle bar, as the window draws it: its size, its place and its rows are the window's
  // own code's (in the module), emphasis in the lesson's red.
  const kBarColour = '#181818';
  const kBarEmphasis = '#aa0000';
  const kBarFont = 'system-ui, sans-serif';

  const address = new URLSearchParams(location.search);
  const settings = {
    speed: address.get('speed'),
    leaveOut: address.get('leave-out'),
    snapshots: address.has('snapshots'),
    subtitles: address.get('subtitles'),
    presenterKeys: address.get('presenter-keys') !== 'off',
  };
  const view = { square: false, integer: false };

  const screen = document.getElementById('screen');
  const canvas = document.getElementById('display');
  const context = canvas.getContext('2d');
  const picture = context.createImageData(kWidth, kHeight);
  const output = document.getElementById('output');
  const status = document.getElementById('status');
  const bar = document.getElementById('subtitles');
  const subtitles = {
    on: false,
    language: settings.subtitles || 'en',
    loaded: false,
    place: -1,  // shown in the bar now; -1 none yet
    lines: [],
    size: { width: 0, height: 0, ratio: 1 },  // the bar's, in device pixels, as last laid out
  };

  const state = {
    machine: null,      // the idle module that holds the display between programs
    running: null,      // the module of the program that runs now
    runningName: null,  // ... and its name
    shownModule: null,  // whose picture the canvas shows ...
    shownCounter: -1,   // ... at which change counter
    shownBlank: false,  // ... blanked
    choiceWaiter: null, // the launcher, waiting for a key
    screenshots: 0,
    drawPending: false,
  };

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
    subtitle: null,  // { place, lines } that the bar shows, while it is on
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
  // Messages.
  // ------------------------------------------------------------------------------------------
  function write(line) {
    const text = String(line).replace(/\r$/, '');
    record.output.push(text);
    output.hidden = false;
    output.textContent += text + '\n';
  }

  function say(message) {
    status.textContent = message;
  }

  // ------------------------------------------------------------------------------------------
  // The modules.
  // ------------------------------------------------------------------------------------------
  // A fresh module of program `name`, not started. Its hooks are read as they are called, so
  // that a run can set them on the module itself.
  function createProgram(name) {
    const factory = name === 'menu' ? window.createMenu : window.createLessons;
    return factory({
      noInitialRun: true,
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
  async function run(name, given) {
    state.machine._ega_control(kForgetSeek);
    let code = await runOnce(name, given);
    while (code === kExitRunAgain || (code === 0 && state.machine._ega_seek_after_end() === 1)) {
      code = await runOnce(name, null);
    }
    return code;
  }

  async function runOnce(name, given) {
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
    module.callMain(name === 'menu' ? [] : [name]);
    entry.code = await ended;
    entry.ended = performance.now();
    if (module !== state.machine) carryDisplay(module, state.machine);
    state.running = null;
    state.runningName = null;
    draw();
    return entry.code;
  }

  // ------------------------------------------------------------------------------------------
  // The launcher: the menu; 1, 2 and 3 play dissolve, cells and balance and show the menu
  // again; 4 ends with the display back in text mode; other keys are no choice.
  // ------------------------------------------------------------------------------------------
  async function nextChoice() {
    for (;;) {
      const key = state.machine._ega_take_key();
      if (key >= 0) return key;
      await new Promise(function (resolve) { state.choiceWaiter = resolve; });
    }
  }

  function end(message, code) {
    record.ended = { message: message, code: code };
    say(message);
    if (code !== 0) write(message);
  }

  // The first menu's module holds the display from then on: it runs the menu on the display's
  // power-on state, and after its end (the module stays usable) keeps the display between the
  // programs that follow, each in a module of its own.
  async function series() {
    state.machine = await createProgram('menu');
    state.machine._ega_power_on();
    layout();
    if (subtitles.on) loadSubtitles();
    let first = state.machine;
    let showMenu = true;
    for (;;) {
      if (showMenu) {
        const code = await run('menu', first);
        first = null;
        if (code !== 0) return end('menu ended with exit code ' + code, code);
        if (record.menuShownAt === null) record.menuShownAt = performance.now();
        if (settings.snapshots) record.snapshots.push({ name: 'menu', rgba: render(state.machine) });
        say('1 to 3 play the lessons, 4 ends');
        showMenu = false;
      }
      const key = await nextChoice();
      if (key === kKeyExtended) {
        await nextChoice();  // the scan code of a key without a character: no choice either
      } else if (kLessons[key]) {
        say('');
        const code = await run(kLessons[key]);
        if (code !== 0 && code !== kExitStopped) {
          return end(kLessons[key] + ' ended with exit code ' + code, code);
        }
        showMenu = true;
      } else if (key === kKeyFour) {
        state.machine._ega_power_on();
        draw();
        return end('the series has ended', 0);
      }
    }
  }

  // ------------------------------------------------------------------------------------------
  // The picture.
  // ------------------------------------------------------------------------------------------
  // While a seek's replay runs, the canvas keeps the picture it shows; while the picture is
  // blanked, the canvas is black.
  function draw() {
    const module = state.running || state.machine;
    if (!module) return;
    if (module._ega_seeking && module._ega_seeking() === 1) return;
    const counter = module._ega_change_counter();
    const blank = module._ega_blank ? module._ega_blank() === 1 : false;
    if (module === state.shownModule && counter === state.shownCounter &&
        blank === state.shownBlank) return;
    if (blank) {
      context.fillStyle = '#000000';
      context.fillRect(0, 0, kWidth, kHeight);
    } else {
      const pointer = module._ega_render(0);
      picture.data.set(module.HEAPU8.subarray(pointer, pointer + kWidth * kHeight * kRgbaBytes));
      context.putImageData(picture, 0, 0);
    }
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
      write('no subtitles: ' + error);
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
  function barRows(width, height) {
    const pointer = state.machine._ega_subtitle_rows(subtitles.place, width, height);
    return JSON.parse(readText(state.machine, pointer));
  }

  // The bar's rows as the page shows them: one element a row, its pieces where the module put
  // them, an emphasised piece on the lesson's red.
  function fillBar() {
    const size = subtitles.size;
    if (!subtitles.on || !state.machine || size.width <= 0) return;
    const set = barRows(size.width, size.height);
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

  function showSubtitle(module) {
    if (!subtitles.on || !loadSubtitles()) return;
    const place = module._ega_subtitle_place();
    if (place === subtitles.place) return;
    subtitles.place = place;
    const text = readText(state.machine, state.machine._ega_subtitle_lines(place));
    subtitles.lines = text === '' ? [] : text.split('\n');
    record.subtitle = { place: place, lines: subtitles.lines.slice(), rows: 0 };
    fillBar();
  }

  function setSubtitles(on) {
    subtitles.on = on;
    subtitles.place = -1;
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
  // then what the program has drawn so far), and when the launcher changes the display.
  function requestDraw() {
    if (state.drawPending) return;
    state.drawPending = true;
    requestAnimationFrame(function () {
      state.drawPending = false;
      draw();
    });
  }

  // Where the picture (and the subtitle bar under it) lies in the screen area, in device pixels,
  // as the window places it: the window's own code, in the machine's module. Laid out once the
  // machine is there.
  function layout() {
    const module = state.machine;
    if (!module) return;
    const box = screen.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const pointer = module._ega_place_picture(Math.floor(box.width * ratio),
                                              Math.floor(box.height * ratio), view.square ? 1 : 0,
                                              view.integer ? 1 : 0, subtitles.on ? 1 : 0);
    const placed = new Int32Array(module.HEAPU8.buffer, pointer, kPlacedNumbers);
    const [, , width, height, , , , barHeight, barText] = placed;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    bar.style.width = width / ratio + 'px';
    bar.style.height = barHeight / ratio + 'px';
    bar.style.fontSize = barText / ratio + 'px';
    subtitles.size = { width: width, height: barHeight, ratio: ratio };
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
  // Each goes to the program that runs, or between programs to the launcher.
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
    const module = state.running || state.machine;
    if (!module) return false;
    writeName(module, code);
    const count = module._ega_key_code(modifiers);
    if (count !== 0) given();
    return count !== 0;
  }

  function pressText(text) {
    const module = state.running || state.machine;
    if (!module) return false;
    writeName(module, text);
    const count = module._ega_key_text();
    if (count !== 0) given();
    return count !== 0;
  }

  // The machine's speed as the window's title names it.
  function speedName(speed) {
    if (speed === kSpeedNoPauses) return 'no pauses';
    if (speed < 1000 && 1000 % speed === 0) return '1/' + (1000 / speed);
    return String(speed / 1000);
  }

  function showControls(module) {
    const paused = module._ega_control(0) === 1;
    const blank = module._ega_blank() === 1;
    say((blank ? 'blank (any key shows the picture again), '
      : paused ? 'paused (any key resumes), ' : '') + 'speed ' + speedName(module._ega_speed()));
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
      showControls(module);
    }
    return true;
  }

  // The machine's keys, before the program's: true when the key press was the machine's.
  function machineKey(event) {
    const module = state.running || state.machine;
    if (!module || !module._ega_control) return false;
    const command = (event.code === 'Pause' && !event.ctrlKey) ? kControls.Pause
      : (event.ctrlKey && !event.altKey && event.code !== 'Pause') ? kControls[event.code] : undefined;
    if (command) {
      module._ega_control(command);
      showControls(module);
      return true;
    }
    if (presenterCommand(event, module)) return true;
    if (!kModifierKeys.test(event.code) && module._ega_control(kResumeKey) === 1) {
      showControls(module);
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

  // The key list: every key of the machine, the presenter and the page, as the window's.
  const keyList = document.getElementById('key-list');
  function showKeyList(on) {
    keyList.hidden = !on;
  }

  document.addEventListener('keydown', function (event) {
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
    if (machineKey(event)) {
      event.preventDefault();
      return;
    }
    if (event.code === 'F7') {
      setSubtitles(!subtitles.on);
      event.preventDefault();
      return;
    }
    if (event.code === 'F8' || event.code === 'F9') {
      const name = event.code === 'F8' ? 'square' : 'integer';
      setView(name, !view[name]);
      event.preventDefault();
      return;
    }
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      toggleFullscreen();
      event.preventDefault();
      return;
    }
    if (event.target instanceof HTMLButtonElement && event.code === 'Enter') return;
    const modifiers = (event.ctrlKey ? kCtrl : 0) | (event.altKey ? kAlt : 0) |
                      (event.getModifierState('NumLock') ? kNumLock : 0);
    let taken = pressCode(event.code, modifiers);
    if (!taken && event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
      taken = pressText(event.key);
    }
    if (taken) event.preventDefault();
  });

  document.getElementById('keys').addEventListener('click', function (event) {
    const button = event.target.closest('button');
    if (!button) return;
    if (button.dataset.code) pressCode(button.dataset.code, 0);
    if (button.dataset.text) pressText(button.dataset.text);
  });

  canvas.addEventListener('pointerup', function (event) {
    // While paused, a tap resumes and gives nothing else.
    const module = state.running || state.machine;
    if (module && module._ega_control && module._ega_control(kResumeKey) === 1) {
      showControls(module);
      return;
    }
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * kWidth / box.width;
    const y = (event.clientY - box.top) * kHeight / box.height;
    if (x >= kEnterButton.left - kTapMargin && x <= kEnterButton.right + kTapMargin &&
        y >= kEnterButton.top - kTapMargin && y <= kEnterButton.bottom + kTapMargin &&
        module && module._ega_enter_waiting() === 0) {
      pressCode('Enter', 0);
    }
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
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
  document.addEventListener('fullscreenchange', layout);
  window.addEventListener('resize', layout);

  // A program's end unwinds the module with its exit status; that is no error of the page's.
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  if (settings.subtitles !== null) setSubtitles(true);
  series().catch(function (error) {
    end('the series stopped: ' + (error && error.message ? error.message : error), -1);
  });
})();
