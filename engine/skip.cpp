// Skipping ticks. What a tick leaves for the next is set again inside the
// tick from its phase alone, so the phase is the only state that carries
// from tick to tick:
// - theta is set at A4, before its first use in the arm, by a base heading
//   that reads only t, A and i in every effect;
// - px and py are set at S1 from the joint, which starts at A1's root, a
//   function of t, W, H and i;
// - the phase terms are worked out after every T2 from t alone;
// - R, G and B are set at A2 or S2 by formulas that read only t, i, j and S
//   (none reads a level). The root dot of arm 1 shows the levels the
//   previous tick's last segment left, a function of that tick's phase;
// - the joint trail's cells read at S7 are all written at S8 of the same
//   arm and segment, in every tick (the loop bounds are constants), so the
//   cells a tick reads are the ones the previous tick wrote;
// - the canvas's pen moves to A3's dot before any line from it, the pen
//   width is set at S5 before every segment, and retained drawing is
//   switched on by the same T1 in every tick.
// Running the last skipped tick in full therefore gives the next tick all it
// reads, and the ticks before it need only their K phase advances, added one
// by one as ArmTick adds them so that t is the same to the last bit.
//
// No skipped tick could have raised a fatal error either. The levels are
// constants plus bounded sums of sines and cosines (at most 456), the pen
// widths follow tapers that stay within -10..100 (at most 126), and a
// joint's y, which grows with t in quendle and with sqrt(t) where steps
// grow, is rounded into 64 bits, far beyond what 10^12 ticks reach; t stays
// finite and non-negative, so no formula meets a NaN. What is left, a trail
// index outside the array, is the same in every tick and so raised by the
// last skipped tick, which runs in full.

#include "engine/engine.h"

namespace arms {

void SkipTicks(const Effect& effect, SceneState& s, Canvas& canvas, TickCount ticks)
{
    if (ticks <= 0)
        return;
    const TickCount advances = (ticks - 1) * effect.passes.value_or(1);
    double phase = s.Phase;
    for (TickCount k = 0; k < advances; ++k)
        phase = phase + effect.phaseStep; // T2
    s.Phase = phase;
    ArmTick(effect, s, canvas);
}

} // namespace arms
