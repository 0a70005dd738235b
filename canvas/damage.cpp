#include "canvas/damage.h"

#include <algorithm>
#include <cstring>

namespace arms {

void PixelBounds::add(const PixelBounds& b)
{
    if (b.empty())
        return;
    if (empty()) {
        *this = b;
        return;
    }
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
}

void Damage::resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Whole words across, so that a word's bits always have their tiles.
    columns_ = (width_ + 63) / 64 * TilesPerWord;
    bands_ = (height_ + TileHeight - 1) / TileHeight;
    tiles_.assign(static_cast<std::size_t>(columns_) * bands_, 0);
}

void Damage::add(const PixelBounds& b)
{
    if (b.empty())
        return;
    const int firstColumn = b.left / TileWidth;
    const int lastColumn = (b.right - 1) / TileWidth;
    for (int band = b.top / TileHeight; band <= (b.bottom - 1) / TileHeight; ++band)
        std::fill_n(tiles_.begin() + static_cast<std::ptrdiff_t>(band) * columns_ + firstColumn,
                    lastColumn - firstColumn + 1, std::uint8_t{1});
}

void Damage::add(const Damage& other)
{
    if (other.tiles_.size() != tiles_.size()) {
        addAll();
        return;
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i] |= other.tiles_[i];
}

void Damage::clear() { std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0}); }

bool Damage::empty() const { return std::find(tiles_.begin(), tiles_.end(), 1) == tiles_.end(); }

bool Damage::contains(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    return tiles_[static_cast<std::size_t>(y / TileHeight) * columns_ + x / TileWidth] != 0;
}

long long Damage::area() const
{
    long long pixels = 0;
    for (const PixelRect& r : rectangles())
        pixels += static_cast<long long>(r.width) * r.height;
    return pixels;
}

PixelRect Damage::bounds() const
{
    PixelBounds b;
    for (const PixelRect& r : rectangles())
        b.add({r.x, r.y, r.x + r.width, r.y + r.height});
    return {b.left, b.top, b.right - b.left, b.bottom - b.top};
}

std::vector<PixelRect> Damage::rectangles() const
{
    std::vector<PixelRect> out;
    // Rectangles that reach down to the band above, in the order of their
    // columns: a run of this band with the same columns lengthens one.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    for (int band = 0; band < bands_; ++band) {
        const std::uint8_t* tiles = tiles_.data() + static_cast<std::size_t>(band) * columns_;
        const int top = band * TileHeight;
        const int height = std::min(TileHeight, height_ - top);
        std::size_t above = 0;
        nowOpen.clear();
        for (int column = 0; column < columns_;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            const int first = column;
            int end = column;
            while (column < columns_ && column - end <= JoinedGap) {
                if (tiles[column])
                    end = column + 1;
                ++column;
            }
            column = end;
            const int x = first * TileWidth;
            const int width = std::min(end * TileWidth, width_) - x;
            while (above < open.size() && out[open[above]].x < x)
                ++above;
            if (above < open.size() && out[open[above]].x == x && out[open[above]].width == width) {
                out[open[above]].height += height;
                nowOpen.push_back(open[above]);
            } else {
                nowOpen.push_back(out.size());
                out.push_back({x, top, width, height});
            }
        }
        open.swap(nowOpen);
    }
    return out;
}

} // namespace arms
