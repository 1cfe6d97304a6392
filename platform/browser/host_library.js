// The JavaScript half of the browser host (platform/browser/host.cpp), linked into each program's
// module. The page gives each module its clock and hears from it through these Module fields:
//   machineNow()     the machine's monotonic clock in milliseconds (stands still while hidden)
//   onKeyRead()      a key read begins
//   onPageShown(n)   SetVisualPage brought page n into view
//   onYield()        the program is about to sleep: what it drew so far can be shown
// A key read asleep on the ring is woken by wakeKeyReader, which the module sets while it waits.
mergeInto(LibraryManager.library, {
  ega_page_now_ms: function() {
    return Module['machineNow'] ? Module['machineNow']() : performance.now();
  },

  // Sleeps until keys may have come (the page pushed some, or a Ctrl-Break) or `timeout_ms`.
  ega_wait_for_keys__deps: ['$callUserCallback'],
  ega_wait_for_keys: function(timeout_ms) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      var wake = function() {
        if (Module['wakeKeyReader'] !== wake) return;
        Module['wakeKeyReader'] = null;
        clearTimeout(timer);
        callUserCallback(wakeUp);
      };
      Module['wakeKeyReader'] = wake;
      timer = setTimeout(wake, timeout_ms);
    });
  },

  // Called while the page's key handler runs inside the module: the reader goes on once that
  // call has returned.
  ega_wake_key_readers: function() {
    var wake = Module['wakeKeyReader'];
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
