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

importScripts("arms_view.js");

let view = null;
let loop = null;
// A pause asked for: answered once the picture it leaves has been shown.
let pauseAnswer = null;
let hidden = false;
let held = false;

const post = (message) => postMessage(message);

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
