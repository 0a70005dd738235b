/*
 * Reduces the monitors' rectangles to the areas worth a window: empty ones go, the rest are
 * sorted, repeats are removed, and an area lying inside another is dropped.
 */
#include "frame/win32/monitor_areas.h"

#include <algorithm>
#include <tuple>

namespace arms {

namespace {

bool empty(const ScreenArea& a) { return a.right <= a.left || a.bottom <= a.top; }

bool inside(const ScreenArea& a, const ScreenArea& b)
{
    return b.left <= a.left && b.top <= a.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool primary(const ScreenArea& a) { return a.left == 0 && a.top == 0; }

} // namespace

std::vector<ScreenArea> ScreenSaverAreas(std::vector<ScreenArea> monitors)
{
    std::erase_if(monitors, empty);
    std::sort(monitors.begin(), monitors.end(), [](const ScreenArea& a, const ScreenArea& b) {
        // false sorts before true, so the primary leads; with all four edges in the key, equal
        // areas end up adjacent, as std::unique needs.
        return std::make_tuple(!primary(a), a.top, a.left, a.right, a.bottom) <
               std::make_tuple(!primary(b), b.top, b.left, b.right, b.bottom);
    });
    monitors.erase(std::unique(monitors.begin(), monitors.end()), monitors.end());
    std::vector<ScreenArea> areas;
    for (const ScreenArea& m : monitors) {
        // A 1280x720 area at (0, 0) goes if a 1920x1080 one starts there too; areas that only
        // partly overlap both stay.
        const bool shownElsewhere = std::any_of(monitors.begin(), monitors.end(), [&](const ScreenArea& other) {
            return !(other == m) && inside(m, other);
        });
        if (!shownElsewhere)
            areas.push_back(m);
    }
    return areas;
}

} // namespace arms
