#pragma once
// frame/web/: the browser frame, on Emscripten: a program's window in a
// page's canvas (view.h), its tick tempo (tempo.h), the page script and the
// pages. It builds on canvas/, engine/ and effects/.

#include "frame/web/tempo.h"
#include "frame/web/view.h"
