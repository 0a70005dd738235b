#pragma once
// frame/process/: the program as a process, on the standard library and
// POSIX alone: standard streams that stay 0, 1 and 2 (standard_streams.h,
// also on Windows and in the arms tool), SIGTERM and SIGINT as a close
// (end_signals.h), the libraries' stderr notes held back (stderr_hold.h) and
// the one line when the display goes away (display_loss.h).

#include "frame/process/display_loss.h"
#include "frame/process/end_signals.h"
#include "frame/process/standard_streams.h"
#include "frame/process/stderr_hold.h"
