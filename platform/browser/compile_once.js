// Each program's code is compiled once for the page (linked before the module's own code,
// --pre-js): the page gives every instance of one program the same box, Module.compiled; the
// first instance compiles the code into it, with the offset table of its functions that runtime
// error addresses are read from, and every later one only instantiates what is kept there. An
// instance without a box compiles its own.
Module['instantiateWasm'] = function(imports, receiveInstance) {
  var kept = Module['compiled'] || {};
  if (!kept.compiling) {
    kept.compiling = Promise.resolve().then(function() {
      var binary = getBinary(wasmBinaryFile);
      return WebAssembly.compile(binary).then(function(compiled) {
        kept.offsets = new WasmOffsetConverter(binary, compiled);
        return compiled;
      });
    });
  }
  kept.compiling.then(function(compiled) {
    // The offset table is read-only once made: every instance may share it.
    wasmOffsetConverter = kept.offsets;
    return WebAssembly.instantiate(compiled, imports).then(function(instance) {
      receiveInstance(instance, compiled);
    });
  }).catch(function(reason) {
    try {
      abort(reason);
    } catch (aborted) {
      // abort() has told the page (onAbort) and rejected the module's promise.
    }
  });
  return {};
};
