// The areas a screensaver covers on a desktop of several monitors, over a
// table of the layouts Windows reports.

#include "frame/win32/monitor_areas.h"

#include <gtest/gtest.h>

#include <ostream>

namespace arms {

// Runs ScreenSaverAreas over a table of monitor layouts and compares each result with the areas
// expected. The comparison is of whole vectors, so a wrong order fails as a missing or extra area
// does. When a row fails, gtest prints its areas through operator<<, as corner coordinates.
std::ostream& operator<<(std::ostream& out, const ScreenArea& a)
{
    return out << "(" << a.left << ", " << a.top << ") to (" << a.right << ", " << a.bottom << ")";
}

namespace {

struct Layout {
    const char* name;
    // In the order the system might list them, which need not be the order of the areas expected.
    std::vector<ScreenArea> monitors;
    std::vector<ScreenArea> areas;
};

// The area at the origin comes first whatever its place in the list, the others after it from the
// left: lefts 1920, -1024, 0 come out as 0, -1024, 1920. An area wholly inside another is dropped
// even when listed first, as 1024x768 is before 1920x1080.
const Layout Layouts[] = {
    {"one monitor", {{0, 0, 1920, 1080}}, {{0, 0, 1920, 1080}}},
    {"side by side, the primary on the right",
     {{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}},
     {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}},
    {"different sizes, bottoms aligned (a gap above the smaller one)",
     {{0, 0, 2560, 1440}, {2560, 360, 3840, 1440}},
     {{0, 0, 2560, 1440}, {2560, 360, 3840, 1440}}},
    {"stacked, the second above the primary",
     {{0, 0, 1920, 1080}, {0, -1200, 1920, 0}},
     {{0, 0, 1920, 1080}, {0, -1200, 1920, 0}}},
    {"three, listed out of order, one at negative x and y",
     {{1920, 0, 3840, 1080}, {-1024, -768, 0, 0}, {0, 0, 1920, 1080}},
     {{0, 0, 1920, 1080}, {-1024, -768, 0, 0}, {1920, 0, 3840, 1080}}},
    {"a mirror of the primary", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{0, 0, 1920, 1080}}},
    {"a smaller clone of the primary's corner", {{0, 0, 1024, 768}, {0, 0, 1920, 1080}}, {{0, 0, 1920, 1080}}},
    {"a monitor inside another, off the primary",
     {{0, 0, 1920, 1080}, {2000, 100, 2800, 700}, {1920, 0, 3840, 1080}},
     {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}},
    {"overlapping in part: both kept", {{0, 0, 1920, 1080}, {1800, 0, 3000, 1000}},
     {{0, 0, 1920, 1080}, {1800, 0, 3000, 1000}}},
    {"empty rectangles dropped", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {0, 1080, 800, 1000}},
     {{0, 0, 1920, 1080}}},
    {"no primary at the origin: from the top left", {{100, 0, 900, 600}, {-800, 0, 100, 600}},
     {{-800, 0, 100, 600}, {100, 0, 900, 600}}},
    {"none", {}, {}},
};

TEST(ScreenSaverAreas, CoverEveryMonitorOncePrimaryFirst)
{
    // One test walks all rows, so the name tells which layout failed; EXPECT_EQ lets the later
    // rows still run.
    for (const Layout& layout : Layouts)
        EXPECT_EQ(ScreenSaverAreas(layout.monitors), layout.areas) << layout.name;
}

} // namespace
} // namespace arms
