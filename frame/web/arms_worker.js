"use strict";
// A program's view on a thread of its own: the page hands it an
// OffscreenCanvas and routes what the visitor does; ticks and painting
// happen here, so the views of a page spread over the machine's cores.
//
// From the page: {start: {canvas, module, effect, name, width, height,
// stillTicks, statsWanted}}, {size: {width, height}} while the size settles,
// {restart: {width, height, stillTicks}}, {play}, {pause: id}, {resume},
// {hidden: bool}. To the page: {failed: message}, {firstFrame}, {still:
// ticks}, {stats: line}, {paused: {id, ticks, width, height}}.
//
// Or one band of a view's rows (arms_page.js's BandedSide), which runs no
// loop of its own: from the page {band: {module, effect, name, width,
// height, top, rows}}, then {to: ticks} for every frame; to the page
// {ready: {mostTicksAtOnce}} once the band is activated, then for every
// {to} a {frame: {ticks, paintMs, box}}: box null when the band did not
// change, else {x, y, width, height, bytes}, the RGBA bytes of the box
// around what changed, on the band's rows, at the start of the buffer
// bytes (transferred). A {to} may bring a buffer back: {to, spare}. The
// page may ask for the next {to} before this band's last frame is shown.
//
// Or the canvas of a view in bands: from the page {compose: {canvas}},
// then {show: {activation, ticks, size, boxes}} for every round, each box
// {band, x, y, width, height, bytes} on the canvas's rows (size, when
// given, first resizes the canvas), answered by {shown: {activation,
// ticks, putMs, boxes}} with each box's {band, bytes} handed back; and
// {follow: {width, height}} while the size settles.

importScripts("arms_view.js");

let view = null;
let loop = null;
// A pause asked for: answered once the picture it leaves has been shown.
let pauseAnswer = null;
let hidden = false;
let held = false;

const post = (message, transfer) => postMessage(message, transfer || []);

function startView(m) {
  importScripts(m.module);
  ArmsModule().then(
    (module) => {
      view = new ArmsView(module, m.canvas, m.effect, m.name, {
        fail: (message) => post({ failed: message }),
        firstFrame: () => post({ firstFrame: true }),
        stillDone: (ticks) => post({ still: ticks }),
      });
      loop = new ArmsLoop([view], m.statsWanted, {
        report: (line) => post({ stats: line }),
        frame: answerPause,
      });
      view.activate(m.width, m.height, m.stillTicks);
      loop.start();
    },
    (e) => post({ failed: `the module did not load: ${e}` })
  );
}

// The band's view and module, once loaded.
let band = null;

function startBand(m) {
  importScripts(m.module);
  ArmsModule().then(
    (module) => {
      const handle = module._arms_view_open_band(m.effect, m.width, m.height, m.top, m.rows);
      if (!handle) {
        post({ failed: `${m.name}: no surface of ${m.width}x${m.height} pixels` });
        return;
      }
      band = { module, handle, failed: false, spares: [] };
      post({ ready: { mostTicksAtOnce: module._arms_most_ticks_at_once() } });
    },
    (e) => post({ failed: `the module did not load: ${e}` })
  );
}

// The ticks up to the page's count, then the box of the band that changed,
// as bytes: the band has no canvas of its own, the page puts the bytes of
// every band onto its canvas together.
function runBandTo(ticks) {
  const m = band.module;
  const h = band.handle;
  if (!band.failed) {
    m._arms_view_run(h, ticks - m._arms_view_ticks(h));
    const error = m._arms_view_error(h);
    if (error) {
      band.failed = true;
      post({ failed: m.UTF8ToString(error) });
    }
  }
  const start = performance.now();
  const frame = { ticks: m._arms_view_ticks(h), paintMs: 0, box: null };
  if (!m._arms_view_take_changed_box(h)) {
    frame.paintMs = performance.now() - start;
    post({ frame });
    return;
  }
  const x = m._arms_view_bounds(h, 0);
  const y = m._arms_view_bounds(h, 1);
  const width = m._arms_view_bounds(h, 2);
  const height = m._arms_view_bounds(h, 3);
  const bytes = new Uint8ClampedArray(m.HEAPU8.buffer, m._arms_view_rgba(h), width * height * 4);
  // A copy of the bytes, handed over whole: the module's memory stays here.
  // The page hands the buffers back, so that a frame allocates none.
  const kept = band.spares.pop();
  const spare = kept && kept.byteLength >= bytes.length ? kept : new ArrayBuffer(bytes.length);
  new Uint8ClampedArray(spare, 0, bytes.length).set(bytes);
  frame.paintMs = performance.now() - start;
  frame.box = { x, y, width, height, bytes: spare };
  postMessage({ frame }, [spare]);
}

// The canvas of a view in bands, once handed over.
let composed = null;

// Every band's picture of a round put in one task, so that a frame of the
// canvas shows one tick.
function showRound(m) {
  const start = performance.now();
  const { canvas, context } = composed;
  if (m.size) {
    canvas.width = m.size.width;
    canvas.height = m.size.height;
  }
  for (const box of m.boxes) {
    const bytes = new Uint8ClampedArray(box.bytes, 0, box.width * box.height * 4);
    context.putImageData(new ImageData(bytes, box.width, box.height), box.x, box.y);
  }
  const boxes = m.boxes.map((box) => ({ band: box.band, bytes: box.bytes }));
  post({ shown: { activation: m.activation, ticks: m.ticks, putMs: performance.now() - start, boxes } },
       boxes.map((box) => box.bytes));
}

// While the size settles: the canvas resized at once, keeping what overlaps.
function followSize(size) {
  const { canvas, context } = composed;
  if (size.width === canvas.width && size.height === canvas.height)
    return;
  const kept = new OffscreenCanvas(canvas.width, canvas.height);
  kept.getContext("2d").drawImage(canvas, 0, 0);
  canvas.width = size.width;
  canvas.height = size.height;
  context.drawImage(kept, 0, 0);
}

// The frame after the pause's is drawn once the one before is on the screen.
function answerPause() {
  if (!pauseAnswer)
    return;
  if (!pauseAnswer.shown) {
    pauseAnswer.shown = true;
    return;
  }
  const id = pauseAnswer.id;
  pauseAnswer = null;
  post({ paused: { id, ticks: view.ticks(), width: view.canvas.width, height: view.canvas.height } });
}

function holdOrRun() {
  if (!loop)
    return;
  loop.paused = held;
  // A hidden page's frames stop; the tempo drops what it missed meanwhile.
  if (hidden)
    loop.stop();
  else
    loop.start();
}

onmessage = (event) => {
  const m = event.data;
  if (m.start) {
    startView(m.start);
    return;
  }
  if (m.band) {
    startBand(m.band);
    return;
  }
  if (m.compose) {
    composed = { canvas: m.compose.canvas, context: m.compose.canvas.getContext("2d", { alpha: false }) };
    return;
  }
  if (m.show) {
    showRound(m.show);
    return;
  }
  if (m.follow) {
    followSize(m.follow);
    return;
  }
  if ("to" in m) {
    if (m.spare)
      band.spares.push(m.spare);
    runBandTo(m.to);
    return;
  }
  if (!view)
    return;
  if (m.size) {
    view.follow(m.size.width, m.size.height);
  } else if (m.restart) {
    view.activate(m.restart.width, m.restart.height, m.restart.stillTicks);
  } else if (m.play) {
    view.play();
  } else if ("pause" in m) {
    held = true;
    pauseAnswer = { id: m.pause, shown: false };
  } else if (m.resume) {
    held = false;
  } else if ("hidden" in m) {
    hidden = m.hidden;
  }
  holdOrRun();
};
