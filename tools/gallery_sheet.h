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

// Writes text in the sheet's 5 x 9 lower-case letter font, each font pixel
// `scale` pixels square, the top left corner at (x, y); whatever falls
// outside the raster is clipped. Throws std::invalid_argument naming a
// character the font lacks (it has a-z and the space).
void DrawLabel(Raster& raster, int x, int y, int scale, std::string_view text, Pixel colour);
// How wide DrawLabel's text is.
int LabelWidth(std::string_view text, int scale);

struct Tile {
    std::string label;
    Raster picture;
};

// The tiles, all of one size, in rows of `columns` (fewer when there are
// fewer tiles), each with its label centred in a black strip beneath it.
// Throws std::invalid_argument for no tiles or tiles of different sizes.
Raster ContactSheet(const std::vector<Tile>& tiles, int columns);

} // namespace arms
