#pragma once
// The gallery's contact sheet: every effect's picture shrunk to one tile
// size, laid out in rows with its name beneath, thin grey gaps between.

#include <string>
#include <string_view>
#include <vector>

#include "canvas/raster.h"

namespace arms {

// The picture at width x height, each new pixel the average of the part of
// the old picture it covers (an exact box filter for whole-number ratios).
Raster Resample(const Raster& from, int width, int height);

// Writes text in a sans-serif font, anti-aliased, centred on centreX in the
// strip of that height from row top down; whatever falls outside the raster
// is clipped.
void DrawLabel(Raster& raster, int centreX, int top, int height, std::string_view text, Pixel colour);

struct Tile {
    std::string label;
    Raster picture;
};

// The tiles, all of one size, in rows of `columns` (fewer when there are
// fewer tiles), each with its label centred in a black strip beneath it.
// Throws std::invalid_argument for no tiles or tiles of different sizes.
Raster ContactSheet(const std::vector<Tile>& tiles, int columns);

} // namespace arms
