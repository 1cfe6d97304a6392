// The JavaScript half of the browser host (platform/browser/host.cpp), linked into each program's
// module. The page gives each module its clock and hears from it through these Module fields:
//   machineNow()     the machine's monotonic clock in milliseconds (stands still while hidden)
//   onKeyRead()      a key read begins
//   onPageShown(n)   SetVisualPage brought page n into view
//   onYield()        the program is about to sleep: what it drew so far can be shown
// A module asleep on its keys or its controls is woken by wakeSleeper, which it sets while it
// sleeps.
mergeInto(LibraryManager.library, {
  ega_page_now_ms: function() {
    return Module['machineNow'] ? Module['machineNow']() : performance.now();
  },

  // Sleeps until the page wakes the module (it pushed keys, gave a Ctrl-Break or changed the
  // machine's controls) or `timeout_ms` has passed.
  ega_sleep_until_woken__deps: ['$callUserCallback'],
  ega_sleep_until_woken: function(timeout_ms) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      var wake = function() {
        if (Module['wakeSleeper'] !== wake) return;
        Module['wakeSleeper'] = null;
        clearTimeout(timer);
        callUserCallback(wakeUp);
      };
      Module['wakeSleeper'] = wake;
      timer = setTimeout(wake, timeout_ms);
    });
  },

  // Called while the page's handler runs inside the module: the sleeper goes on once that call
  // has returned.
  ega_wake_sleeper: function() {
    var wake = Module['wakeSleeper'];
    if (wake) setTimeout(wake, 0);
  },

  ega_program_yields: function() {
    if (Module['onYield']) Module['onYield']();
  },

  ega_key_read_begins: function() {
    if (Module['onKeyRead']) Module['onKeyRead']();
  },

  ega_page_shown: function(page) {
    if (Module['onPageShown']) Module['onPageShown'](page);
  },
});
