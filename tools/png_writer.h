#pragma once

#include <string>

#include "canvas/raster.h"

namespace arms {

// Writes the raster as an 8-bit RGB PNG. The file appears whole or not at
// all: it is written beside the target and renamed into place. Throws
// std::runtime_error naming the file and the reason.
void WritePng(const Raster& raster, const std::string& path);

} // namespace arms
