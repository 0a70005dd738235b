#pragma once
// frame/web/: the browser frame, on Emscripten: a program's window in a
// page's canvas (view.h), its ticks at the page's animation frames on the
// event cycle's handlers and pacing (tempo.h), the page script, the pages,
// and `arms.js trace` for node (trace_main.cpp, on tools/). It builds on
// canvas/, engine/, effects/ and frame/core/.

#include "frame/web/tempo.h"
#include "frame/web/view.h"
