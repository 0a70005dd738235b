#pragma once

#include <string>

#include "canvas/raster.h"

namespace arms {

// Writes the raster as an 8-bit RGB PNG to an OutputFile: a file appears
// whole or not at all, a device or a FIFO is written straight through. Throws
// OutputError naming the file and the reason.
void WritePng(const Raster& raster, const std::string& path);

} // namespace arms
