"use strict";
// The page side of the browser frame. Every canvas with a data-effect runs
// that program: activated at the canvas's size in device pixels (so that a
// pixel of the raster is a pixel of the screen), ticked on the 1 ms tempo at
// every animation frame, and shown by copying only the part of the picture
// that changed. index.html gets one canvas for every effect; a program's
// page fills the window and goes full screen on a double-click (another
// double-click, or Esc, leaves it).
//
// NAME.html?ticks=N runs exactly N ticks at the page's size and stops: the
// picture `arms render NAME --size WxH --ticks N` makes. ?stats=1 prints how
// each program keeps up on the console, once a second.
//
// window.arms tells a test what runs: state ("loading", "running", "still"
// or "failed") and views; arms.pause() stops the ticks and, once the last
// picture is on the screen, gives where each canvas is and how far it ran.

(() => {
  const params = new URLSearchParams(location.search);
  const statsWanted = params.get("stats") === "1";
  // Of a frame's time, what the ticks of all views together may take.
  const FrameBudgetMs = 12;
  // Ticks of a still between two frames, so that the page stays responsive.
  const StillBatch = 2000;
  const PointerRestMs = 3000;

  const arms = { state: "loading", views: [], pause: null };
  window.arms = arms;

  function fail(message) {
    arms.state = "failed";
    console.error(message);
    const box = document.createElement("div");
    box.className = "fatal";
    box.textContent = message;
    document.body.appendChild(box);
  }

  let stillTicks = null;
  if (params.has("ticks")) {
    const text = params.get("ticks");
    if (!/^[0-9]{1,9}$/.test(text)) {
      fail(`ticks must be a whole number below a billion, not '${text}'`);
      return;
    }
    stillTicks = Number(text);
  }

  class View {
    constructor(module, canvas, effect, name) {
      this.module = module;
      this.canvas = canvas;
      this.effect = effect;
      this.name = name;
      this.handle = 0;
      this.context = canvas.getContext("2d", { alpha: false });
      this.ended = false;
      this.broken = false;
      this.ticksThisSecond = 0;
      this.framesThisSecond = 0;
      this.presentMs = 0;
      this.putMs = 0;
      this.pixelsShown = 0;
      const observer = new ResizeObserver((entries) => this.followSize(entries[0]));
      try {
        observer.observe(canvas, { box: "device-pixel-content-box" });
      } catch (e) {
        // A browser that does not count device pixels: CSS pixels times the ratio.
        observer.observe(canvas);
      }
    }

    // The first size is the activation's; later ones resize the raster only.
    followSize(entry) {
      // The browser's own count of device pixels where it gives one that
      // fits the scale: an emulated scale (the developer tools') leaves it
      // at CSS pixels.
      const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      const devicePixels = (given, css) => {
        const scaled = Math.round(css * devicePixelRatio);
        return given !== undefined && Math.abs(given - scaled) <= 1 ? given : scaled;
      };
      const width = devicePixels(box && box.inlineSize, entry.contentRect.width);
      const height = devicePixels(box && box.blockSize, entry.contentRect.height);
      if (width < 1 || height < 1)
        return;
      const m = this.module;
      if (!this.handle) {
        this.handle = m._arms_view_open(this.effect, width, height);
        if (!this.handle) {
          fail(`${this.name}: no surface of ${width}x${height} pixels`);
          return;
        }
        this.stillLeft = stillTicks;
      } else {
        m._arms_view_resize(this.handle, width, height);
        this.checkEnded();
        // A raster that could not follow is shown no more.
        this.broken = this.ended;
        if (this.broken)
          return;
      }
      // A new size clears the canvas: the whole picture goes back at once.
      this.canvas.width = width;
      this.canvas.height = height;
      this.present();
    }

    runDue(now, stopAt) {
      if (!this.handle || this.ended)
        return;
      this.ticksThisSecond += this.module._arms_view_run_due(this.handle, now, stopAt);
      this.checkEnded();
    }

    // One batch of the still; true once it is complete.
    runStill() {
      if (!this.handle)
        return false;
      if (!this.ended && this.stillLeft > 0) {
        const batch = Math.min(this.stillLeft, StillBatch);
        const ran = this.module._arms_view_run(this.handle, batch);
        this.stillLeft -= batch;
        this.ticksThisSecond += ran;
        this.checkEnded();
      }
      return this.ended || this.stillLeft === 0;
    }

    checkEnded() {
      const error = this.module._arms_view_error(this.handle);
      if (error && !this.ended) {
        this.ended = true;
        fail(this.module.UTF8ToString(error));
      }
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
      this.pixelsShown += shown;
      this.presentMs += end - start;
      this.putMs += end - painted;
    }

    report(seconds) {
      if (!this.handle)
        return;
      const frames = this.framesThisSecond;
      const mean = (ms) => (frames ? ms / frames : 0).toFixed(2);
      const area = frames ? (100 * this.pixelsShown) / (frames * this.canvas.width * this.canvas.height) : 0;
      console.log(
        `${this.name}: ${Math.round(this.ticksThisSecond / seconds)} ticks/s, ` +
          `${Math.round(frames / seconds)} frames/s, present ${mean(this.presentMs)} ms mean ` +
          `(putImageData ${mean(this.putMs)} ms), ` +
          `${area.toFixed(1)}% of the surface a frame, ${this.module._arms_view_ticks(this.handle)} ticks, ` +
          `${this.canvas.width}x${this.canvas.height}`
      );
      this.ticksThisSecond = this.framesThisSecond = this.pixelsShown = 0;
      this.presentMs = this.putMs = 0;
    }

    where() {
      const r = this.canvas.getBoundingClientRect();
      return {
        effect: this.name,
        left: Math.round(r.left * devicePixelRatio),
        top: Math.round(r.top * devicePixelRatio),
        width: this.canvas.width,
        height: this.canvas.height,
        ticks: this.handle ? this.module._arms_view_ticks(this.handle) : 0,
      };
    }
  }

  function effectNames(module) {
    const names = [];
    for (let i = 0; i < module._arms_effect_count(); ++i)
      names.push(module.UTF8ToString(module._arms_effect_name(i)));
    return names;
  }

  // index.html: a labelled canvas for every effect, each a link to its page.
  function fillIndex(names) {
    const main = document.getElementById("views");
    if (!main)
      return;
    for (const name of names) {
      const figure = document.createElement("figure");
      const view = document.createElement("div");
      view.className = "view";
      const canvas = document.createElement("canvas");
      canvas.dataset.effect = name;
      view.appendChild(canvas);
      const caption = document.createElement("figcaption");
      const link = document.createElement("a");
      link.href = `${name}.html`;
      link.textContent = name;
      caption.appendChild(link);
      figure.append(view, caption);
      main.appendChild(figure);
    }
  }

  // A program's page: full screen on a double-click, and the pointer out of
  // the way while the mouse rests.
  function wireProgramPage() {
    if (!document.body.classList.contains("program"))
      return;
    document.addEventListener("dblclick", () => {
      if (document.fullscreenElement)
        document.exitFullscreen();
      else
        document.documentElement.requestFullscreen().catch((e) => console.warn(`no full screen: ${e.message}`));
    });
    // The browser's own way out, where the page hears the key too.
    document.addEventListener("keydown", (e) => {
      if (e.key === "Escape" && document.fullscreenElement)
        document.exitFullscreen();
    });
    let rest = 0;
    const moved = () => {
      document.body.classList.remove("resting");
      clearTimeout(rest);
      rest = setTimeout(() => document.body.classList.add("resting"), PointerRestMs);
    };
    document.addEventListener("mousemove", moved);
    moved();
  }

  function run(module) {
    const names = effectNames(module);
    fillIndex(names);
    wireProgramPage();
    for (const canvas of document.querySelectorAll("canvas[data-effect]")) {
      const name = canvas.dataset.effect;
      const effect = names.indexOf(name);
      if (effect < 0) {
        fail(`unknown effect '${name}'`);
        return;
      }
      arms.views.push(new View(module, canvas, effect, name));
    }
    arms.state = "running";

    let paused = null;
    arms.pause = () =>
      new Promise((resolve) => {
        paused = resolve;
      });
    let statsSince = performance.now();
    let first = 0;

    const frame = () => {
      const views = arms.views;
      const start = performance.now();
      if (stillTicks !== null) {
        let complete = true;
        for (const v of views)
          complete = v.runStill() && complete;
        if (complete && arms.state === "running") {
          arms.state = "still";
          for (const v of views)
            console.log(`${v.name}: still after ${v.where().ticks} ticks at ${v.canvas.width}x${v.canvas.height}`);
        }
      } else if (!paused) {
        // Each view its share of the budget, so that a slow one cannot starve
        // the rest, and a different one first every frame, so that none is
        // always left what the others did not use.
        const n = views.length;
        for (let k = 0; k < n; ++k)
          views[(k + first) % n].runDue(start, start + (FrameBudgetMs * (k + 1)) / n);
        first = (first + 1) % n;
      }
      for (const v of views)
        v.present();
      if (statsWanted && start - statsSince >= 1000) {
        for (const v of views)
          v.report((start - statsSince) / 1000);
        statsSince = start;
      }
      if (paused) {
        // What was presented is on the screen once the next frame begins.
        const resolve = paused;
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(views.map((v) => v.where()))));
        return;
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  ArmsModule().then(run, (e) => fail(`the module did not load: ${e}`));
})();
