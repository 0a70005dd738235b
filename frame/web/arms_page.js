"use strict";
// The page side of the browser frame. Every canvas with a data-effect runs
// that program (arms_view.js), activated at the canvas's size in device
// pixels, so that a pixel of the raster is a pixel of the screen. Each runs
// in a worker of its own on an OffscreenCanvas, where the page may start
// workers (not from the file system: there they share the page's thread);
// this side measures the canvases, routes what the visitor does and shows
// the page's own parts: the loading state, the controls of a program's
// page, the note and play control of reduced motion.
//
// A program's page on a large screen paints its one view in bands of rows,
// a worker each (BandedSide), where the machine has the cores: each worker
// runs every tick and paints its rows, and the page shows a frame once
// every band has painted the same tick. ?bands=N asks for N bands at any
// size (for tests and measurements).
//
// The module is the SIMD build where the browser runs WebAssembly SIMD, the
// plain one otherwise; both paint the same pixels. ?wasm=plain or
// ?wasm=simd takes that one.
//
// NAME.html?ticks=N runs exactly N ticks at the page's size and stops: the
// picture `arms render NAME --size WxH --ticks N` makes. ?stats=1 prints how
// each program keeps up on the console, once a second.
//
// window.arms tells a test what runs: state ("loading", "running", "still"
// or "failed"), build ("simd" or "plain"), threads ("workers" or "page")
// and views; arms.pause() stops the ticks and, once the last picture is on
// the screen, gives where each canvas is and how far it ran; arms.resume()
// goes on.

(() => {
  const params = new URLSearchParams(location.search);
  const statsWanted = params.get("stats") === "1";
  // A size that has held this long is the size the program starts afresh at.
  const SettleMs = 300;
  // The controls and the pointer go after this long without a move.
  const PointerRestMs = 3000;
  // Two taps at most this far apart in time and space are a double tap.
  const DoubleTapMs = 500;
  const DoubleTapCssPixels = 40;
  // Bands pay from this many pixels on, where one worker falls behind; a
  // band is at least about BandPixels, and there are never more than
  // MostBands, nor more than the machine's cores but the one the canvas's
  // worker takes (two bands on two cores).
  const BandedFromPixels = 1920 * 1200;
  const BandPixels = 1 << 20;
  const MostBands = 8;
  // A band's rows are a multiple of the raster's cells of eight rows.
  const BandRowGrain = 8;
  // Rounds of ticks the bands may be asked for before the page has shown
  // the first: a band goes on with the next while the slowest paints and
  // the page puts.
  const RoundsAhead = 2;

  const arms = { state: "loading", build: null, threads: null, views: [], pause: null, resume: null };
  window.arms = arms;

  function fail(message) {
    arms.state = "failed";
    console.error(message);
    const box = document.createElement("div");
    box.className = "fatal";
    box.setAttribute("role", "alert");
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
  const reducedMotion = stillTicks === null && matchMedia("(prefers-reduced-motion: reduce)").matches;

  function chooseBuild() {
    const asked = params.get("wasm");
    if (asked === "plain" || asked === "simd")
      return asked;
    if (asked !== null)
      console.warn(`wasm=${asked}: neither plain nor simd; choosing by what the browser runs`);
    return armsHasWasmSimd() ? "simd" : "plain";
  }
  arms.build = chooseBuild();
  const moduleFile = arms.build === "simd" ? "arms_web_simd.js" : "arms_web.js";

  // The canvas's size in device pixels: the browser's own count where it
  // gives one that fits the scale (an emulated scale, the developer
  // tools', leaves it at CSS pixels), else CSS pixels times the ratio.
  function devicePixelSize(entry) {
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    const devicePixels = (given, css) => {
      const scaled = Math.round(css * devicePixelRatio);
      return given !== undefined && Math.abs(given - scaled) <= 1 ? given : scaled;
    };
    return {
      width: devicePixels(box && box.inlineSize, entry.contentRect.width),
      height: devicePixels(box && box.blockSize, entry.contentRect.height),
    };
  }

  // The page's handle on one program, wherever it runs. It starts at the
  // canvas's first size; later sizes resize the raster at once and, once
  // settled, start the program afresh at that size. A program's page
  // decides at every start whether the size is one for bands, so that a
  // page that grows past it is painted in bands and one that shrinks below
  // it in one worker; the other way of painting takes a fresh canvas,
  // which replaces the old one once it has a picture.
  class Program {
    constructor(canvas, index, name) {
      this.canvas = canvas;
      this.index = index;
      this.name = name;
      this.box = canvas.closest(".view");
      this.moment = Number(canvas.dataset.moment);
      this.holding = stillTicks !== null || reducedMotion;
      this.ticksWhenHeld = stillTicks !== null ? stillTicks : this.moment;
      this.started = false;
      this.shown = false;
      this.stillDone = false;
      this.size = null;
      // The size of the last activation.
      this.activeSize = null;
      this.swapped = Promise.resolve();
      this.settle = 0;
      this.observer = new ResizeObserver((entries) => this.measured(devicePixelSize(entries[0])));
      this.observe();
    }

    observe() {
      try {
        this.observer.observe(this.canvas, { box: "device-pixel-content-box" });
      } catch (e) {
        this.observer.observe(this.canvas);
      }
    }

    // A worker that did not start after all: the program moves to the
    // page's thread, on a fresh canvas (the old one belongs to the worker).
    fallBack(why) {
      console.warn(`${this.name}: no worker (${why}): on the page's thread`);
      this.observer.disconnect();
      const fresh = this.canvas.cloneNode(false);
      this.canvas.replaceWith(fresh);
      this.canvas = fresh;
      this.started = false;
      this.bandable = false;
      this.side = new PageSide(this, fresh);
      arms.threads = "page";
      this.observe();
    }

    measured(size) {
      if (size.width < 1 || size.height < 1)
        return;
      // A fresh canvas in the old one's place is first seen at the same size.
      if (this.started && size.width === this.size.width && size.height === this.size.height)
        return;
      this.size = size;
      if (!this.started) {
        this.started = true;
        this.activeSize = size;
        if (this.wantsBands(size) !== this.side instanceof BandedSide) {
          this.side.end();
          this.side = new BandedSide(this, this.canvas);
        }
        this.side.start(size, this.ticksToHold());
        return;
      }
      this.side.follow(size);
      clearTimeout(this.settle);
      this.settle = setTimeout(() => this.restart(), SettleMs);
    }

    // How many bands paint the last activation.
    get bands() {
      return this.side instanceof BandedSide ? this.side.bands.length : 1;
    }

    wantsBands(size) {
      return this.bandable && bandCount(size) > 1;
    }

    ticksToHold() {
      return this.holding ? this.ticksWhenHeld : null;
    }

    restart() {
      this.stillDone = false;
      this.activeSize = this.size;
      const banded = this.wantsBands(this.size);
      if (this.bandable && banded !== this.side instanceof BandedSide) {
        this.side.end();
        const canvas = this.canvas.cloneNode(false);
        this.side = banded ? new BandedSide(this, canvas) : new WorkerSide(this, startWorker(), canvas);
        this.side.start(this.size, this.ticksToHold());
      } else {
        this.side.restart(this.size, this.ticksToHold());
      }
      updateState();
    }

    // A side on a canvas of its own takes the old one's place, once the
    // page has had the frames to show its picture.
    takeCanvas(side) {
      if (side.canvas === this.canvas)
        return Promise.resolve();
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))).then(() => {
        if (this.side !== side)
          return;
        this.observer.disconnect();
        this.canvas.replaceWith(side.canvas);
        this.canvas = side.canvas;
        this.observe();
      });
    }

    play() {
      this.holding = false;
      this.side.play();
    }

    // The side reports: its first frame, a still complete. Neither counts
    // before the side's canvas is the one on the page.
    firstFrame(side) {
      this.swapped = this.takeCanvas(side).then(() => {
        this.shown = true;
        this.markShown();
      });
    }

    still(side, ticks) {
      this.swapped.then(() => {
        if (this.side !== side)
          return;
        this.stillDone = true;
        this.stillTicks = ticks;
        this.markShown();
        updateState();
      });
    }

    markShown() {
      if (this.shown && (!this.holding || this.stillDone))
        this.box.classList.add("shown");
      updateState();
    }

    where(ran) {
      const r = this.canvas.getBoundingClientRect();
      return {
        effect: this.name,
        left: Math.round(r.left * devicePixelRatio),
        top: Math.round(r.top * devicePixelRatio),
        width: ran.width,
        height: ran.height,
        ticks: ran.ticks,
      };
    }
  }

  // A program on a worker of its own.
  class WorkerSide {
    constructor(program, worker, canvas) {
      this.program = program;
      this.worker = worker;
      this.canvas = canvas;
      this.pauses = new Map();
      this.nextPause = 0;
      this.heardAny = false;
      worker.onmessage = (event) => this.heard(event.data);
      worker.onerror = (event) => {
        if (!this.heardAny)
          this.program.fallBack(event.message || "its script did not run");
        else
          fail(`${program.name}: ${event.message}`);
        event.preventDefault();
        worker.terminate();
      };
    }

    heard(m) {
      this.heardAny = true;
      if (m.failed)
        fail(m.failed);
      else if (m.firstFrame)
        this.program.firstFrame(this);
      else if ("still" in m)
        this.program.still(this, m.still);
      else if (m.stats)
        console.log(m.stats);
      else if (m.paused) {
        const answer = this.pauses.get(m.paused.id);
        this.pauses.delete(m.paused.id);
        if (answer)
          answer(m.paused);
      }
    }

    start(size, ticks) {
      const offscreen = this.canvas.transferControlToOffscreen();
      this.worker.postMessage({
        start: {
          canvas: offscreen, module: moduleFile, effect: this.program.index, name: this.program.name,
          width: size.width, height: size.height, stillTicks: ticks, statsWanted,
        },
      }, [offscreen]);
    }

    follow(size) {
      this.worker.postMessage({ size });
    }

    restart(size, ticks) {
      this.worker.postMessage({ restart: { width: size.width, height: size.height, stillTicks: ticks } });
    }

    end() {
      this.worker.terminate();
    }

    play() {
      this.worker.postMessage({ play: true });
    }

    pause() {
      const id = this.nextPause++;
      return new Promise((resolve) => {
        this.pauses.set(id, resolve);
        this.worker.postMessage({ pause: id });
      });
    }

    resume() {
      this.worker.postMessage({ resume: true });
    }

    hidden(hidden) {
      this.worker.postMessage({ hidden });
    }
  }

  // How many bands a view of that size is painted in.
  function bandCount(size) {
    const asked = Number(params.get("bands"));
    if (Number.isInteger(asked) && asked >= 1)
      return Math.min(asked, MostBands, size.height);
    const pixels = size.width * size.height;
    if (pixels < BandedFromPixels)
      return 1;
    const cores = navigator.hardwareConcurrency || 1;
    return Math.max(1, Math.min(MostBands, Math.max(2, cores - 1), Math.ceil(pixels / BandPixels)));
  }

  // The bands' rows, top to bottom: [{top, rows}].
  function bandsOf(size, count) {
    const step = Math.ceil(size.height / count / BandRowGrain) * BandRowGrain;
    const bands = [];
    for (let top = 0; top < size.height; top += step)
      bands.push({ top, rows: Math.min(step, size.height - top) });
    return bands;
  }

  // A program painted in bands, a worker each. The page keeps the tempo:
  // at an animation frame, with fewer than RoundsAhead rounds unanswered,
  // it asks every band for the ticks due by now (as the tempo of a view
  // runs them: up to a number at once, the missed ones dropped) and, once
  // the last band has answered a round, draws their pictures of it onto
  // the canvas together, so that no frame shows two bands at different
  // ticks. The canvas belongs to a worker of its own, which puts every
  // band's picture of a round in one go: the page's thread only keeps the
  // tempo and passes the pictures on.
  class BandedSide {
    constructor(program, canvas) {
      this.program = program;
      this.canvas = canvas;
      this.composer = null;
      // Rounds passed to the canvas's worker and not yet put.
      this.composing = 0;
      // The canvas's worker has put a round of this side's.
      this.shownOnce = false;
      this.workers = [];
      this.activation = 0;
      this.paused = false;
      this.pauses = [];
      this.frameDue = false;
      this.statsSince = performance.now();
      this.clearCounts();
      this.frame = this.frame.bind(this);
    }

    clearCounts() {
      this.ticksRun = 0;
      this.framesShown = 0;
      this.paintMs = 0;
      this.putMs = 0;
    }

    start(size, ticks) {
      this.composer = new Worker("arms_worker.js");
      this.composer.onmessage = (event) => this.shown(event.data.shown);
      this.composer.onerror = (event) => {
        event.preventDefault();
        fail(`${this.program.name}: ${event.message || "the canvas's worker did not run"}`);
      };
      const offscreen = this.canvas.transferControlToOffscreen();
      this.composer.postMessage({ compose: { canvas: offscreen } }, [offscreen]);
      this.activate(size, ticks);
      requestAnimationFrame(this.frame);
    }

    restart(size, ticks) {
      this.activate(size, ticks);
    }

    end() {
      for (const w of this.workers)
        w.terminate();
      this.composer.terminate();
      this.activation += 1;
    }

    // A new activation: new workers for the bands of the new size; the
    // canvas shows the old picture until the new one is complete.
    activate(size, ticks) {
      for (const w of this.workers)
        w.terminate();
      const activation = ++this.activation;
      this.size = size;
      this.bands = bandsOf(size, bandCount(size));
      this.stillTicks = ticks;
      this.stillShown = false;
      this.ready = 0;
      this.heardAny = false;
      // The rounds asked for and not yet shown, oldest first.
      this.rounds = [];
      // Each band's buffers, back from the page for its next frames.
      this.spares = this.bands.map(() => []);
      this.sent = 0;
      this.shownTicks = 0;
      this.sized = false;
      this.workers = this.bands.map((band, k) => {
        const worker = new Worker("arms_worker.js");
        worker.onmessage = (event) => {
          if (activation === this.activation)
            this.heard(k, event.data);
        };
        worker.onerror = (event) => {
          event.preventDefault();
          if (activation !== this.activation)
            return;
          if (this.heardAny) {
            fail(`${this.program.name}: ${event.message}`);
            return;
          }
          this.end();
          this.program.fallBack(event.message || "its script did not run");
        };
        worker.postMessage({
          band: {
            module: moduleFile, effect: this.program.index, name: this.program.name,
            width: size.width, height: size.height, top: band.top, rows: band.rows,
          },
        });
        return worker;
      });
    }

    heard(k, m) {
      this.heardAny = true;
      if (m.failed) {
        fail(m.failed);
      } else if (m.ready) {
        this.mostTicksAtOnce = m.ready.mostTicksAtOnce;
        if (++this.ready === this.bands.length) {
          // The activation's own picture first, then the tempo from now.
          this.origin = performance.now();
          this.send(this.stillTicks !== null ? this.stillTicks : 0);
        }
      } else if (m.frame) {
        // A band answers its rounds in order.
        const round = this.rounds.find((r) => !(k in r.frames));
        round.frames[k] = m.frame;
        round.answered += 1;
        while (this.rounds.length && this.rounds[0].answered === this.bands.length)
          this.show(this.rounds.shift());
      }
    }

    send(ticks) {
      this.rounds.push({ ticks, frames: [], answered: 0 });
      this.sent = ticks;
      this.workers.forEach((w, k) => {
        const spare = this.spares[k].pop();
        w.postMessage({ to: ticks, spare }, spare ? [spare] : []);
      });
    }

    // Every band has painted the round's ticks: to the canvas's worker,
    // which puts them onto the canvas together.
    show(round) {
      // The bands go on with the next ticks while these are put.
      if (this.frameDue)
        this.next(performance.now());
      const boxes = [];
      round.frames.forEach((frame, k) => {
        const box = frame.box;
        if (box)
          boxes.push({ band: k, x: box.x, y: this.bands[k].top + box.y, width: box.width, height: box.height,
                       bytes: box.bytes });
      });
      const shown = { activation: this.activation, ticks: Math.min(...round.frames.map((f) => f.ticks)), boxes };
      if (!this.sized) {
        // A new size clears the canvas: the whole picture goes back at once.
        this.sized = true;
        shown.size = this.size;
      }
      this.composing += 1;
      this.composer.postMessage({ show: shown }, boxes.map((b) => b.bytes));
      this.paintMs += Math.max(...round.frames.map((f) => f.paintMs));
    }

    // The canvas's worker has put a round: its buffers go back to the bands.
    shown(m) {
      this.composing -= 1;
      if (m.activation !== this.activation)
        return;
      for (const box of m.boxes)
        this.spares[box.band].push(box.bytes);
      this.ticksRun += m.ticks - this.shownTicks;
      this.shownTicks = m.ticks;
      this.framesShown += 1;
      this.putMs += m.putMs;
      if (!this.shownOnce) {
        this.shownOnce = true;
        this.program.firstFrame(this);
      }
      if (this.stillTicks !== null && !this.stillShown) {
        this.stillShown = true;
        this.program.still(this, m.ticks);
      }
      if (this.rounds.length || this.composing)
        return;
      for (const answer of this.pauses)
        answer(this.where());
      this.pauses = [];
    }

    // The next round, if one may start now.
    next(now) {
      this.frameDue = false;
      if (this.rounds.length >= RoundsAhead || this.ready < this.bands.length || this.paused ||
          this.stillTicks !== null)
        return;
      let due = Math.floor(now - this.origin);
      if (due - this.sent > this.mostTicksAtOnce) {
        this.origin += due - this.sent - this.mostTicksAtOnce;
        due = this.sent + this.mostTicksAtOnce;
      }
      this.send(Math.max(due, this.sent));
    }

    frame(now) {
      if (this.program.side !== this)
        return;
      if (this.rounds.length >= RoundsAhead)
        this.frameDue = true;
      else
        this.next(now);
      if (statsWanted && now - this.statsSince >= 1000) {
        console.log(this.report((now - this.statsSince) / 1000));
        this.statsSince = now;
      }
      requestAnimationFrame(this.frame);
    }

    // The line ?stats=1 prints, as a view's (arms_view.js): present is the
    // slowest band's painting and the putImageData of every band.
    report(seconds) {
      const frames = this.framesShown;
      const mean = (ms) => (frames ? ms / frames : 0).toFixed(2);
      const line =
        `${this.program.name}: ${Math.round(this.ticksRun / seconds)} ticks/s, ` +
        `${Math.round(frames / seconds)} frames/s, present ${mean(this.paintMs + this.putMs)} ms mean ` +
        `(putImageData ${mean(this.putMs)} ms), in ${this.bands.length} bands, ${this.shownTicks} ticks, ` +
        `${this.size.width}x${this.size.height}`;
      this.clearCounts();
      return line;
    }

    where() {
      return { ticks: this.shownTicks, width: this.size.width, height: this.size.height };
    }

    // While the size settles the canvas follows it at once, keeping what
    // overlaps, as a view's raster does; the bands go on painting the
    // activation's rows into it until the restart at the settled size.
    follow(size) {
      if (this.shownOnce)
        this.composer.postMessage({ follow: size });
    }

    play() {
      this.stillTicks = null;
      this.origin = performance.now() - this.sent;
    }

    pause() {
      this.paused = true;
      if (!this.rounds.length && !this.composing)
        return Promise.resolve(this.where());
      return new Promise((resolve) => this.pauses.push(resolve));
    }

    resume() {
      if (!this.paused)
        return;
      this.paused = false;
      this.origin = performance.now() - this.sent;
    }

    hidden() {
      // The page's animation frames stop by themselves; the tempo drops
      // what was missed.
    }
  }

  // The programs that share the page's own thread: one module, one loop.
  class PageSide {
    constructor(program, canvas) {
      this.program = program;
      this.canvas = canvas;
      this.view = null;
    }

    start(size, ticks) {
      pageThread.then((thread) => {
        this.view = new ArmsView(thread.module, this.canvas, this.program.index, this.program.name, {
          fail,
          firstFrame: () => this.program.firstFrame(this),
          stillDone: (ran) => this.program.still(this, ran),
        });
        thread.loop.views.push(this.view);
        // The size may have changed while the module loaded.
        const now = this.program.size || size;
        this.view.activate(now.width, now.height, ticks);
        thread.loop.start();
      });
    }

    follow(size) {
      if (this.view)
        this.view.follow(size.width, size.height);
    }

    restart(size, ticks) {
      if (this.view)
        this.view.activate(size.width, size.height, ticks);
    }

    play() {
      if (this.view)
        this.view.play();
    }

    pause() {
      return pageThread.then((thread) => {
        thread.loop.paused = true;
        // What was presented is on the screen once the next frame begins.
        return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      }).then(() => ({
        ticks: this.view ? this.view.ticks() : 0,
        width: this.canvas.width,
        height: this.canvas.height,
      }));
    }

    resume() {
      pageThread.then((thread) => {
        thread.loop.paused = false;
      });
    }

    hidden() {
      // The page's animation frames stop by themselves.
    }
  }

  // The module on the page's own thread, loaded the first time a program needs it.
  let pageThreadPromise = null;
  const pageThread = {
    then(f) {
      if (!pageThreadPromise)
        pageThreadPromise = new Promise((resolve, reject) => {
          const script = document.createElement("script");
          script.src = moduleFile;
          script.onload = () => ArmsModule().then(resolve, reject);
          script.onerror = () => reject(new Error(`${moduleFile} did not load`));
          document.head.appendChild(script);
        }).then((module) => ({
          module,
          loop: new ArmsLoop([], statsWanted, { report: (line) => console.log(line), frame: () => {} }),
        }));
      return pageThreadPromise.then(f, (e) => fail(`the module did not load: ${e.message || e}`));
    },
  };

  // A worker where one can start and take the canvas; null otherwise.
  function startWorker() {
    if (location.protocol === "file:" || typeof Worker === "undefined" ||
        !HTMLCanvasElement.prototype.transferControlToOffscreen)
      return null;
    try {
      return new Worker("arms_worker.js");
    } catch (e) {
      console.warn(`no worker (${e.message}): the programs share the page's thread`);
      return null;
    }
  }

  function updateState() {
    if (arms.state === "failed")
      return;
    const programs = arms.views;
    if (!programs.every((p) => p.shown && (!p.holding || p.stillDone)))
      arms.state = "loading";
    else if (programs.some((p) => p.holding))
      arms.state = "still";
    else
      arms.state = "running";
    if (arms.state === "still" && stillTicks !== null)
      for (const p of programs)
        if (!p.logged) {
          p.logged = true;
          console.log(`${p.name}: still after ${p.stillTicks} ticks at ${p.size.width}x${p.size.height}`);
        }
  }

  function fullScreen(on) {
    if (on && !document.fullscreenElement)
      document.documentElement.requestFullscreen().catch((e) => console.warn(`no full screen: ${e.message}`));
    else if (!on && document.fullscreenElement)
      document.exitFullscreen();
  }

  // Every program held or going on; what each ran when held, once shown.
  function setPaused(on) {
    arms.held = on;
    const ran = arms.views.map((p) => (on ? p.side.pause() : p.side.resume()));
    const button = document.getElementById("pause");
    if (button) {
      button.textContent = on ? "Resume" : "Pause";
      button.setAttribute("aria-pressed", on ? "true" : "false");
    }
    document.body.classList.toggle("held", on);
    return ran;
  }

  function play() {
    const note = document.getElementById("reduced-motion");
    if (note)
      note.hidden = true;
    document.body.classList.remove("holding");
    for (const p of arms.views)
      p.play();
    updateState();
  }

  // Reduced motion: the note saying so, with its play control.
  function wireReducedMotion() {
    if (!reducedMotion)
      return;
    const note = document.getElementById("reduced-motion");
    note.hidden = false;
    document.body.classList.add("holding");
    document.getElementById("play").addEventListener("click", play);
  }

  // A program's page: its controls, its keys, a double click or tap for
  // full screen, and the pointer out of the way while it rests.
  function wireProgramPage() {
    if (!document.body.classList.contains("program"))
      return;
    const controls = document.getElementById("controls");
    const inStill = stillTicks !== null;
    let rest = 0;
    const hide = () => {
      if (controls.contains(document.activeElement) && controls.matches(":hover"))
        return;
      document.body.classList.add("resting");
      controls.classList.remove("visible");
    };
    const show = () => {
      document.body.classList.remove("resting");
      if (!inStill)
        controls.classList.add("visible");
      clearTimeout(rest);
      rest = setTimeout(hide, PointerRestMs);
    };
    if (!inStill) {
      controls.hidden = false;
      document.getElementById("pause").addEventListener("click", () => {
        if (document.body.classList.contains("holding"))
          play();
        else
          setPaused(!arms.held);
      });
      document.getElementById("full").addEventListener("click", () => fullScreen(!document.fullscreenElement));
      controls.addEventListener("focusin", show);
    }
    document.addEventListener("pointermove", show);
    document.addEventListener("pointerdown", show);

    // A double click as the system counts one; on a touch screen, which
    // gives no double click, two taps from pointer events.
    const note = document.getElementById("reduced-motion");
    const onPicture = (e) => !controls.contains(e.target) && !note.contains(e.target);
    let pointerType = "mouse";
    document.addEventListener("pointerdown", (e) => {
      pointerType = e.pointerType;
    });
    document.addEventListener("dblclick", (e) => {
      e.preventDefault();
      if (pointerType === "mouse" && onPicture(e))
        fullScreen(!document.fullscreenElement);
    });
    let lastTap = null;
    document.addEventListener("pointerup", (e) => {
      if (e.pointerType === "mouse" || !e.isPrimary || !onPicture(e)) {
        lastTap = null;
        return;
      }
      const now = e.timeStamp;
      if (lastTap && now - lastTap.time <= DoubleTapMs &&
          Math.hypot(e.clientX - lastTap.x, e.clientY - lastTap.y) <= DoubleTapCssPixels) {
        lastTap = null;
        fullScreen(!document.fullscreenElement);
      } else {
        lastTap = { time: now, x: e.clientX, y: e.clientY };
      }
    });

    document.addEventListener("keydown", (e) => {
      if (e.ctrlKey || e.altKey || e.metaKey)
        return;
      const link = (rel) => document.querySelector(`a[rel="${rel}"]`);
      if (e.key === "f" || e.key === "F") {
        fullScreen(!document.fullscreenElement);
      } else if (e.key === "Escape") {
        fullScreen(false);
      } else if (e.key === " " && !inStill) {
        // A focused button takes Space as its own click.
        if (e.target instanceof HTMLButtonElement)
          return;
        if (document.body.classList.contains("holding"))
          play();
        else
          setPaused(!arms.held);
      } else if (e.key === "ArrowLeft" && link("prev")) {
        location.href = link("prev").href;
      } else if (e.key === "ArrowRight" && link("next")) {
        location.href = link("next").href;
      } else {
        return;
      }
      e.preventDefault();
    });
  }

  function run() {
    const canvases = [...document.querySelectorAll("canvas[data-effect]")];
    const names = canvases.map((c) => c.dataset.effect);
    for (const [k, canvas] of canvases.entries()) {
      const program = new Program(canvas, Number(canvas.dataset.index), names[k]);
      const worker = startWorker();
      program.side = worker ? new WorkerSide(program, worker, canvas) : new PageSide(program, canvas);
      // A page of one program may paint it in bands, once its size is known.
      program.bandable = worker !== null && canvases.length === 1 && (navigator.hardwareConcurrency || 1) >= 2;
      arms.threads = worker ? "workers" : "page";
      arms.views.push(program);
    }
    document.addEventListener("visibilitychange", () => {
      for (const p of arms.views)
        p.side.hidden(document.hidden);
    });
    arms.pause = () => {
      return Promise.all(setPaused(true))
        // A worker's picture reaches the page's canvas with the page's next frames.
        .then((ran) => new Promise((resolve) =>
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(ran)))))
        .then((ran) => arms.views.map((p, k) => p.where(ran[k])));
    };
    arms.resume = () => setPaused(false);
    arms.held = false;
    wireReducedMotion();
    wireProgramPage();
  }

  // Served, the site installs as an app and keeps working offline once
  // visited. From the file system neither can be: the manifest is not even
  // named there, where the browser would refuse to read it.
  if (location.protocol.startsWith("http")) {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "arms.webmanifest";
    document.head.appendChild(manifest);
    if ("serviceWorker" in navigator)
      navigator.serviceWorker.register("arms_sw.js").catch((e) => console.warn(`no offline copy: ${e.message}`));
  }

  run();
})();
