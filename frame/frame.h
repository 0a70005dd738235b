#pragma once
// The display frame: what a deliverable is built on.
//
// A deliverable is one call:
//
//     int main() { return arms::RunWindow(arms::effects::yelvin); }
//
// RunWindow (window.h) opens the full-screen window Form1, runs the arm
// engine's InitialiseScene once the window is shown and ArmTick at every
// 1 ms tick, shows the picture at the display's refresh rate and ends the
// program on a double-click, a close, SIGTERM or SIGINT (status 0) or a fatal
// error (status 1). With XSCREENSAVER_WINDOW set, RunWindow draws into that
// window instead of opening Form1, and also ends when the window is
// destroyed. ARMS_STATS=1 in the environment prints how it keeps up, once a
// second.
//
// Effects draw through the Canvas (canvas.h): dots and lines of a pen width,
// clearing, retained drawing, colours made by PackColour. RasterCanvas
// (raster_canvas.h) is the Canvas that paints a Raster (raster.h) in memory;
// it needs no display, which is how the tools and the tests render. The
// window shows such a raster, sending the screen only what changed
// (tracked_canvas.h).

#include "canvas/canvas.h"
#include "canvas/raster_canvas.h"
#include "frame/window.h"
