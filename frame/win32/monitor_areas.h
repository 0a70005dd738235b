#pragma once
// Which parts of the desktop a screensaver covers, one window each: plain
// C++ over the monitors' rectangles, so that it is tested on any system.

#include <vector>

namespace arms {

// A rectangle of the virtual screen, in pixels; right and bottom are past
// its last column and row. The primary monitor's origin is (0, 0); the
// others may lie at negative coordinates.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ScreenArea&) const = default;
};

// The areas the screensaver's windows cover, given the monitors the system
// reports: every monitor once, each with an animation of its own as on a
// single screen, the primary first (it takes the keyboard) and the rest
// from the top left. Left out: empty rectangles, and a monitor that shows
// only what another one shows (a mirror, or a smaller clone of its corner),
// which that one's window covers.
std::vector<ScreenArea> ScreenSaverAreas(std::vector<ScreenArea> monitors);

} // namespace arms
