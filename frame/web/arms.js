"use strict";
// arms.js: the arms tool under node, from the same engine and effects built
// for the browser. Like the pages, it runs the SIMD build where node runs
// WebAssembly SIMD and the plain one otherwise; ARMS_WASM=plain or
// ARMS_WASM=simd takes that one.

const armsHasWasmSimd = require("./wasm_simd.js");

const asked = process.env.ARMS_WASM;
if (asked !== undefined && asked !== "plain" && asked !== "simd") {
  process.stderr.write(`arms.js: ARMS_WASM is plain or simd, not '${asked}'\n`);
  process.exit(2);
}
const build = asked || (armsHasWasmSimd() ? "simd" : "plain");
require(`./node/arms_${build}.js`);
