"use strict";
// One program running on a canvas, on whichever thread holds the canvas: a
// worker of its own with an OffscreenCanvas (arms_worker.js), or the page
// itself where no worker can start (pages opened from the file system).
// The page (arms_page.js) measures the canvas and routes input; this side
// activates the program, runs its ticks on the 1 ms tempo at every
// animation frame and shows the part of the picture that changed.
//
// A view's activation is at a size in device pixels. A new size first only
// resizes the raster, keeping what overlaps; once the size has settled the
// page asks for a restart, a new activation at that size, as the program
// started on a screen of that size would be.

// Of a frame's time, what the ticks of all views on one thread may take.
const ArmsFrameBudgetMs = 12;
// Ticks of a still between two frames, so that the thread stays responsive.
const ArmsStillBatch = 2000;
// Workers without animation frames of their own draw at 60 a second.
const armsNextFrame = self.requestAnimationFrame
  ? (f) => self.requestAnimationFrame(f)
  : (f) => setTimeout(() => f(performance.now()), 1000 / 60);

class ArmsView {
  // hooks: fail(message), firstFrame(), stillDone(ticks)
  constructor(module, canvas, effect, name, hooks) {
    this.module = module;
    this.canvas = canvas;
    this.effect = effect;
    this.name = name;
    this.hooks = hooks;
    this.handle = 0;
    this.context = canvas.getContext("2d", { alpha: false });
    this.ended = false;
    this.broken = false;
    this.shownOnce = false;
    this.stillLeft = 0;
    this.stillTicks = null;
    this.clearCounts();
  }

  clearCounts() {
    this.ticksThisSecond = 0;
    this.framesThisSecond = 0;
    this.presentMs = 0;
    this.putMs = 0;
    // The share of the surface each frame sent, summed: of the surface as it
    // was then, which a resize changes before the line is printed.
    this.surfaceShown = 0;
  }

  // A new activation at width x height; stillTicks, when not null, is how
  // many ticks it runs before it holds still.
  activate(width, height, stillTicks) {
    const m = this.module;
    if (this.handle)
      m._arms_view_close(this.handle);
    this.handle = m._arms_view_open(this.effect, width, height);
    this.ended = this.broken = false;
    if (!this.handle) {
      this.ended = true;
      this.hooks.fail(`${this.name}: no surface of ${width}x${height} pixels`);
      return;
    }
    this.stillTicks = stillTicks;
    this.stillLeft = stillTicks === null ? 0 : stillTicks;
    this.stillReported = false;
    // A new size clears the canvas: the whole picture goes back at once.
    this.canvas.width = width;
    this.canvas.height = height;
    this.present();
  }

  // While the size settles: the raster follows, the scene keeps its size.
  follow(width, height) {
    if (!this.handle || this.ended)
      return;
    if (width === this.canvas.width && height === this.canvas.height)
      return;
    this.module._arms_view_resize(this.handle, width, height);
    this.checkEnded();
    // A raster that could not follow is shown no more.
    this.broken = this.ended;
    if (this.broken)
      return;
    this.canvas.width = width;
    this.canvas.height = height;
    this.present();
  }

  // Ticks from now on run as the clock has them, not the still's count.
  play() {
    this.stillTicks = null;
    this.stillLeft = 0;
  }

  get holdingStill() {
    return this.stillTicks !== null;
  }

  runDue(now, stopAt) {
    if (!this.handle || this.ended || this.holdingStill)
      return;
    this.ticksThisSecond += this.module._arms_view_run_due(this.handle, now, stopAt);
    this.checkEnded();
  }

  // One batch of the still; true once it is complete.
  runStill() {
    if (!this.handle)
      return false;
    if (!this.ended && this.stillLeft > 0) {
      const batch = Math.min(this.stillLeft, ArmsStillBatch);
      const ran = this.module._arms_view_run(this.handle, batch);
      this.stillLeft -= batch;
      this.ticksThisSecond += ran;
      this.checkEnded();
    }
    const complete = this.ended || this.stillLeft === 0;
    if (complete && !this.stillReported) {
      this.stillReported = true;
      // What was run is shown before the still is said to be complete.
      this.present();
      this.hooks.stillDone(this.ticks());
    }
    return complete;
  }

  checkEnded() {
    const error = this.module._arms_view_error(this.handle);
    if (error && !this.ended) {
      this.ended = true;
      this.hooks.fail(this.module.UTF8ToString(error));
    }
  }

  ticks() {
    return this.handle ? this.module._arms_view_ticks(this.handle) : 0;
  }

  present() {
    const m = this.module;
    if (!this.handle || this.broken)
      return;
    const start = performance.now();
    const parts = m._arms_view_take_changed(this.handle);
    if (!parts)
      return;
    const h = this.handle;
    const x = m._arms_view_bounds(h, 0);
    const y = m._arms_view_bounds(h, 1);
    const width = m._arms_view_bounds(h, 2);
    const height = m._arms_view_bounds(h, 3);
    // The bytes are read where the module keeps them; the memory may have
    // grown since the last frame, so the view onto it is made afresh.
    const bytes = new Uint8ClampedArray(m.HEAPU8.buffer, m._arms_view_rgba(h), width * height * 4);
    const image = new ImageData(bytes, width, height);
    const painted = performance.now();
    let shown = 0;
    if (parts === 1) {
      this.context.putImageData(image, x, y);
      shown = width * height;
    } else {
      // Only the parts: between them the buffer holds nothing of the picture.
      for (let k = 0; k < parts; ++k) {
        const partWidth = m._arms_view_part(h, k, 2);
        const partHeight = m._arms_view_part(h, k, 3);
        const left = m._arms_view_part(h, k, 0) - x;
        const top = m._arms_view_part(h, k, 1) - y;
        this.context.putImageData(image, x, y, left, top, partWidth, partHeight);
        shown += partWidth * partHeight;
      }
    }
    const end = performance.now();
    this.framesThisSecond += 1;
    this.surfaceShown += shown / (this.canvas.width * this.canvas.height);
    this.presentMs += end - start;
    this.putMs += end - painted;
    if (!this.shownOnce) {
      this.shownOnce = true;
      this.hooks.firstFrame();
    }
  }

  // The line ?stats=1 prints for the last `seconds` seconds.
  report(seconds) {
    const frames = this.framesThisSecond;
    const mean = (ms) => (frames ? ms / frames : 0).toFixed(2);
    const area = frames ? (100 * this.surfaceShown) / frames : 0;
    const line =
      `${this.name}: ${Math.round(this.ticksThisSecond / seconds)} ticks/s, ` +
      `${Math.round(frames / seconds)} frames/s, present ${mean(this.presentMs)} ms mean ` +
      `(putImageData ${mean(this.putMs)} ms), ` +
      `${area.toFixed(1)}% of the surface a frame, ${this.ticks()} ticks, ` +
      `${this.canvas.width}x${this.canvas.height}`;
    this.clearCounts();
    return line;
  }
}

// The animation frames of one thread: every view's due ticks within the
// frame's budget, a still's batches, and what changed shown.
class ArmsLoop {
  // hooks: frame(start) after every frame, report(line) once a second when
  // statistics are wanted
  constructor(views, statsWanted, hooks) {
    this.views = views;
    this.statsWanted = statsWanted;
    this.hooks = hooks;
    this.running = false;
    this.paused = false;
    this.first = 0;
    this.statsSince = performance.now();
    this.frame = this.frame.bind(this);
  }

  start() {
    if (this.running)
      return;
    this.running = true;
    armsNextFrame(this.frame);
  }

  // Stops asking for frames; what was shown stays.
  stop() {
    this.running = false;
  }

  frame() {
    if (!this.running)
      return;
    const views = this.views;
    const start = performance.now();
    for (const v of views)
      if (v.holdingStill)
        v.runStill();
    if (!this.paused) {
      // Each view its share of the budget, so that a slow one cannot starve
      // the rest, and a different one first every frame, so that none is
      // always left what the others did not use.
      const n = views.length;
      for (let k = 0; k < n; ++k)
        views[(k + this.first) % n].runDue(start, start + (ArmsFrameBudgetMs * (k + 1)) / n);
      this.first = (this.first + 1) % Math.max(n, 1);
    }
    for (const v of views)
      v.present();
    if (this.statsWanted && start - this.statsSince >= 1000) {
      for (const v of views)
        if (v.handle)
          this.hooks.report(v.report((start - this.statsSince) / 1000));
      this.statsSince = start;
    }
    this.hooks.frame(start);
    if (this.running)
      armsNextFrame(this.frame);
  }
}
