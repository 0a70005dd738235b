#pragma once
// The effect catalogue: one effect per deliverable, each in its own source
// named after it. A deliverable links exactly one of them; the arms tool
// links them all through Catalogue().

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
