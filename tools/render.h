#pragma once

#include <string>

#include "engine/engine.h"

namespace arms {

// arms render: the picture after skip + ticks ticks on a width x height
// surface, written as a PNG to `out`. Progress goes to stderr when drawing
// every tick takes a while. A fatal error propagates with nothing written.
void Render(const Effect& effect, int width, int height, TickCount skip, TickCount ticks, const std::string& out);

} // namespace arms
