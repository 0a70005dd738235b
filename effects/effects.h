#pragma once
// effects/: the effect catalogue, on the engine alone. One effect per
// deliverable, each in its own source named after it and listed in
// effects.cmake; the formulas several share are in geometry.h, pen.h and
// colour.h, the two families of two in stretched_arms.h and centre_ribbon.h.
// A deliverable links exactly one effect; the arms tool links them all
// through Catalogue().

#include <span>
#include <string_view>

#include "effects/effect_list.h"
#include "engine/engine.h"

namespace arms::effects {

#define ARMS_DECLARE_EFFECT(name, ...) extern const Effect name;
ARMS_FOR_EACH_EFFECT(ARMS_DECLARE_EFFECT)
#undef ARMS_DECLARE_EFFECT

// Every effect, in the order of the family.
std::span<const Effect* const> Catalogue();

// The effect of that name, or nullptr.
const Effect* Find(std::string_view name);

} // namespace arms::effects
