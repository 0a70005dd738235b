"use strict";
// Whether this WebAssembly runs SIMD: it validates a module of one SIMD
// instruction (i8x16.splat of a constant), which one without SIMD refuses.
// For the pages (a script of the page) and for arms.js under node (a module).

function armsHasWasmSimd() {
  const probe = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // header
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type: () -> v128
    0x03, 0x02, 0x01, 0x00, // one function of that type
    0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // i32.const 0; i8x16.splat; end
  ]);
  try {
    return WebAssembly.validate(probe);
  } catch (e) {
    return false;
  }
}

if (typeof module !== "undefined")
  module.exports = armsHasWasmSimd;
