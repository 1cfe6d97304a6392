// The page: the browser's monitor and launcher of the series. Between the programs the
// emulated display lives in an idle instance of a program's module (the machine); the menu and
// each lesson (dissolve, cells, balance: one module, the lesson named as its argument) run in a
// fresh instance of their own, the display carried in before and out after, so that a lesson
// finds the graphics mode the menu left on. The canvas shows what the
// display shows through the module's renderer; keys go in by the browser's names through the
// module's key table. Settings in the address:
//   ?speed=N       the factor on every pause, as EGA_SPEED (0 skips pauses)
//   ?leave-out=F   runs the programs without their run-time file F, to show what then happens
//   ?snapshots     keeps the picture at every prompt (the tests compare them)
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
  // The menu's choices that play a lesson, by their key.
  const kLessons = { 49: 'dissolve', 50: 'cells', 51: 'balance' };
  const kKeyNameBytes = 63;

  const address = new URLSearchParams(location.search);
  const settings = {
    speed: address.get('speed'),
    leaveOut: address.get('leave-out'),
    snapshots: address.has('snapshots'),
  };
  const view = { square: false, integer: false };

  const screen = document.getElementById('screen');
  const canvas = document.getElementById('display');
  const context = canvas.getContext('2d');
  const picture = context.createImageData(kWidth, kHeight);
  const output = document.getElementById('output');
  const status = document.getElementById('status');

  const state = {
    machine: null,      // the idle module that holds the display between programs
    running: null,      // the module of the program that runs now
    shownModule: null,  // whose picture the canvas shows ...
    shownCounter: -1,   // ... at which change counter
    choiceWaiter: null, // the launcher, waiting for a key
    screenshots: 0,
    drawPending: false,
  };

  // What the tests and the measuring script read.
  const record = {
    runs: [],        // { name, started, ended, code }, page times in ms
    frames: [],      // { name, at }: every page brought into view, machine time in ms
    snapshots: [],   // { name, rgba }: the picture at every prompt (with ?snapshots)
    output: [],      // the lines the programs wrote
    menuShownAt: null,
    ended: null,     // { message, code } once the series has ended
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
      print: write,
      printErr: write,
      onPageShown: function () {
        record.frames.push({ name: name, at: machineNow() });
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
  // one; its exit code.
  async function run(name, given) {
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
    module.onYield = requestDraw;
    state.running = module;
    module.callMain(name === 'menu' ? [] : [name]);
    entry.code = await ended;
    entry.ended = performance.now();
    if (module !== state.machine) carryDisplay(module, state.machine);
    state.running = null;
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
        if (code !== 0) return end(kLessons[key] + ' ended with exit code ' + code, code);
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
  function draw() {
    const module = state.running || state.machine;
    if (!module) return;
    const counter = module._ega_change_counter();
    if (module === state.shownModule && counter === state.shownCounter) return;
    const pointer = module._ega_render(0);
    picture.data.set(module.HEAPU8.subarray(pointer, pointer + kWidth * kHeight * kRgbaBytes));
    context.putImageData(picture, 0, 0);
    state.shownModule = module;
    state.shownCounter = counter;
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

  // As large as the screen area allows in the picture's shape; with integer scaling the largest
  // whole multiple of it in device pixels.
  function layout() {
    const box = screen.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const unitWidth = kWidth;
    const unitHeight = view.square ? kHeight : kStretchedHeight;
    const whole = Math.min(Math.floor(box.width * ratio / unitWidth),
                           Math.floor(box.height * ratio / unitHeight));
    let width = 0;
    let height = 0;
    if (view.integer && whole >= 1) {
      width = unitWidth * whole / ratio;
      height = unitHeight * whole / ratio;
    } else if (box.width * unitHeight <= box.height * unitWidth) {
      width = box.width;
      height = box.width * unitHeight / unitWidth;
    } else {
      height = box.height;
      width = box.height * unitWidth / unitHeight;
    }
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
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

  function save(rgba, height, name) {
    const sheet = document.createElement('canvas');
    sheet.width = kWidth;
    sheet.height = height;
    const image = new ImageData(new Uint8ClampedArray(rgba.buffer), kWidth, height);
    sheet.getContext('2d').putImageData(image, 0, 0);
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

  document.addEventListener('keydown', function (event) {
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
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * kWidth / box.width;
    const y = (event.clientY - box.top) * kHeight / box.height;
    if (x >= kEnterButton.left - kTapMargin && x <= kEnterButton.right + kTapMargin &&
        y >= kEnterButton.top - kTapMargin && y <= kEnterButton.bottom + kTapMargin) {
      pressCode('Enter', 0);
    }
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', screenshot);
  document.getElementById('square').addEventListener('change', function (event) {
    setView('square', event.target.checked);
  });
  document.getElementById('integer').addEventListener('change', function (event) {
    setView('integer', event.target.checked);
  });
  document.addEventListener('fullscreenchange', layout);
  window.addEventListener('resize', layout);

  // A program's end unwinds the module with its exit status; that is no error of the page's.
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  layout();
  series().catch(function (error) {
    end('the series stopped: ' + (error && error.message ? error.message : error), -1);
  });
})();
