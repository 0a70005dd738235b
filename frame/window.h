#pragma once
// The window a deliverable runs in: Form1, full screen, drawn on by the
// effect at every tick of Timer1 (1 ms).

#include "engine/engine.h"
#include "frame/core/program_arguments.h"

namespace arms {

// Opens Form1 on the display for the effect, runs InitialiseScene once it is
// shown and then ArmTick at every tick until the program ends. Returns the
// program's exit status: 0 after a double-click or a close of the window;
// 1 when no display opens or a fatal error ends a handler (the message is on
// stderr and in a message box). SIGTERM or SIGINT ends it as a close does,
// and then, the window released, by that signal itself. When the display
// goes away under it, the program ends there with status 1. On X the place
// can name a window to draw in instead of Form1: one lent by a host (as
// XSCREENSAVER_WINDOW does) or the root window.
int RunWindow(const Effect& effect, const WindowPlace& place = {});

} // namespace arms
