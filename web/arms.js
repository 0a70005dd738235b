"use strict";
// arms.js: the arms tool under node, from the same engine and effects built
// for the browser. Like the pages, it runs the SIMD build where node runs
// WebAssembly SIMD and the plain one otherwise; ARMS_WASM=plain or
// ARMS_WASM=simd takes that one.

// A module of one instruction of WebAssembly SIMD (i8x16.splat of a
// constant), which a WebAssembly without SIMD refuses.
const simdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // header
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // i32.const 0; i8x16.splat; end
]);

const asked = process.env.ARMS_WASM;
if (asked !== undefined && asked !== "plain" && asked !== "simd") {
  process.stderr.write(`arms.js: ARMS_WASM is plain or simd, not '${asked}'\n`);
  process.exit(2);
}
const build = asked || (WebAssembly.validate(simdProbe) ? "simd" : "plain");
require(`./node/arms_${build}.js`);
