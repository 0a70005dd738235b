#pragma once
// frame/win32/: the window on Win32, the frame's RunWindow on Windows: the
// event cycle's host on the system's own window, timer and GDI
// (window.cpp), NAME.scr's screensaver modes (screensaver.h,
// screensaver_main.cpp), whose /s covers every monitor with a window of its
// own (screensaver_group.h, on the plain choice of areas in
// monitor_areas.h), and what --help says on Windows
// (windows_help.h). It builds on frame/core/ and the Windows API alone.

#include "frame/win32/screensaver.h"
#include "frame/win32/windows_help.h"
#include "frame/window.h"
