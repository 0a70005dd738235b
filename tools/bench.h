#pragma once

#include "engine/engine.h"
#include "tools/options.h"

namespace arms {

// arms bench EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native|cairo]
//                  [--paced]
// Prints one line of key=value figures; paced, as the window ticks and paints.
int Bench(const Effect& effect, const Options& options);

} // namespace arms
