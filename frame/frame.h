#pragma once
// frame/: the display frame, the window a deliverable runs in, its event
// loop, timer and presentation; one room per platform: the Linux window on
// SDL2 (sdl/, with x11/ and wayland/ for what SDL leaves to Xlib and the
// compositor), the Win32 one (win32/) and the browser's (web/), all on the
// platform-free core/ and, on Linux, process/. The frame builds on the
// drawing core (canvas/) and the engine (engine/); the programs build on it,
// and the arms tool, the benchmarks and the tests on core/ and process/.
//
// A deliverable is one call:
//
//     int main(int argc, char** argv) { return arms::RunProgram(arms::effects::yelvin, argc, argv); }
//
// RunProgram answers -h, --help and --version on stdout (core/program_arguments.h)
// and otherwise calls RunWindow (window.h) with where its arguments ask it to
// draw: Form1 full screen, InitialiseScene once it is shown, ArmTick at every
// 1 ms tick, the picture shown at the display's refresh rate, until a
// double-click or a close (status 0), SIGTERM or SIGINT (then ended by that
// signal) or a fatal error (status 1). With --window-id ID, XSCREENSAVER_WINDOW
// or -root it draws into that window, or the root window, instead of opening
// Form1.
// ARMS_STATS=1 in the environment prints how it keeps up, once a second.
// The handlers run on the one thread that handles the events, in the one
// event cycle of every platform (core/event_cycle.h); the picture is
// painted and sent on a thread of its own (core/presentation.h,
// x11/x11_sender.h, wayland/wayland_sender.h).
//
// On Windows, win32/ is the same window on the system's own window, a
// wait-until-deadline sleep (NtDelayExecution at the timer's finest
// resolution) and GDI, sharing the pacing, the presentation and the stats
// with the SDL one; NAME.scr runs it as a screensaver (win32/screensaver.h).

#include "engine/engine.h"
#include "frame/window.h"

namespace arms {

// A deliverable's main: the answer to --help or --version, or the window.
int RunProgram(const Effect& effect, int argc, char** argv);

} // namespace arms
