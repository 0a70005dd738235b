#pragma once
// frame/core/: what every platform frame shares and none of them owns, on
// canvas/, engine/ and the standard library alone: the one event cycle that
// runs a program's handlers (event_cycle.h), the tick pacing (pacing.h), the
// hand-over of what the ticks drew to the painting thread, and its helpers
// for a large surface (presentation.h), the picture's own memory on huge
// pages (huge_page_memory.h), a compositor's two buffers (buffer_pair.h),
// the pixels' conversion to a display's layout (pixel_layout.h), the stats
// line (run_stats.h) and a deliverable's command line and help
// (program_arguments.h).
// No header of a window system comes in here.

#include "frame/core/buffer_pair.h"
#include "frame/core/event_cycle.h"
#include "frame/core/huge_page_memory.h"
#include "frame/core/pacing.h"
#include "frame/core/pixel_layout.h"
#include "frame/core/presentation.h"
#include "frame/core/program_arguments.h"
#include "frame/core/run_stats.h"
