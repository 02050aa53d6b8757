#pragma once

#include <optional>

namespace talvine {

// Whether the kit animates at all: the platform can ask for no animations or for accessible
// navigation (only the typewriter text honours it).
//
//   if (AnimationSettings::animationsDisabled()) showAtOnce();
//   AnimationSettings::setAnimationsDisabledOverride(true);   // tests force an answer
class AnimationSettings {
public:
    AnimationSettings() = delete;

    static bool animationsDisabled();
    // Forces the answer of animationsDisabled(); nothing goes back to the platform's.
    static void setAnimationsDisabledOverride(std::optional<bool> disabled);
};

}  // namespace talvine
