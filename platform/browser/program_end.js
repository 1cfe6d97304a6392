// A program's end as the page hears it (linked after the module's own code, --post-js): the
// module ends through quit_ both when the program ends and, with ASYNCIFY, when main first
// unwinds into a sleep to go on later. Only the first kind has no sleep pending: that one is
// told to the page as Module.onProgramEnd(code). Either way the exception goes on, so that the
// module's code stops where it is.
quit_ = function(status, toThrow) {
  if (!Asyncify.currData && Module['onProgramEnd']) Module['onProgramEnd'](status);
  throw toThrow;
};
