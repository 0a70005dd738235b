#include <array>

#include "effects/effects.h"

namespace arms::effects {

namespace {
#define ARMS_EFFECT_ADDRESS(name, ...) &name,
constexpr std::array all = {ARMS_FOR_EACH_EFFECT(ARMS_EFFECT_ADDRESS)};
#undef ARMS_EFFECT_ADDRESS
} // namespace

std::span<const Effect* const> Catalogue() { return all; }

const Effect* Find(std::string_view name)
{
    for (const Effect* e : all)
        if (name == e->name)
            return e;
    return nullptr;
}

} // namespace arms::effects
