#include "effects/pen.h"

namespace arms::effects {

double StraightTaper(const SceneState& s, int j)
{
    return 100 - (static_cast<double>(100 * j) / s.SegmentCount);
}

double BreathingTaper(const SceneState& s, int j, double breath)
{
    return 100 - (((static_cast<double>(100 * j) / s.SegmentCount) * (1.2 + breath)) / 2);
}

} // namespace arms::effects
