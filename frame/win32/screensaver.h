#pragma once
// A deliverable as a Windows screensaver (NAME.scr), started by the desktop
// with one of
//   /s        full screen until a key, a click or a clear move of the mouse
//   /p HWND   drawing into the preview window HWND, at its size, until the
//             desktop destroys that window
//   /c        the settings, of which there are none (a short message box)
// and no argument meaning /c. "/p:HWND" and "-p HWND" are read the same way,
// in either case.

#include "engine/engine.h"

namespace arms {

// Runs the screensaver the command line asks for; returns the exit status:
// 0 when it ended as a screensaver should, 1 after a fatal error, 2 for a
// command line it does not understand (said in a message box).
int RunScreenSaver(const Effect& effect, int argc, char** argv);

} // namespace arms
