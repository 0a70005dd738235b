#pragma once
// frame/win32/: the window on Win32, the frame's RunWindow on Windows: the
// event cycle's host on the system's own window, timer and GDI
// (window.cpp), and NAME.scr's
// screensaver modes (screensaver.h, screensaver_main.cpp). It builds on
// frame/core/ and the Windows API alone.

#include "frame/win32/screensaver.h"
#include "frame/window.h"
