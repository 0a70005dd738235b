#pragma once
// frame/web/: the browser frame, on Emscripten: a program's window in a
// page's canvas (view.h), its ticks at the page's animation frames on the
// event cycle's handlers and pacing (tempo.h), the page scripts (the
// page's, arms_page.js; each view's, arms_view.js, on the page's thread or
// in its worker, arms_worker.js), the page templates and their writer
// (site.cpp, run under node at build time, on assets/ for the icon), the
// service worker, and arms.js, which runs the arms tool built for node
// (tools/). It builds on canvas/, engine/, effects/, frame/core/ and assets/.

#include "frame/web/tempo.h"
#include "frame/web/view.h"
