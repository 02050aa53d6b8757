#pragma once

#include <optional>

namespace talvine {

// Whether the kit animates at all: the platform can ask for no animations (Qt's UI effects
// switched off by the desktop) or for accessible navigation (only the typewriter text honours
// it).
//
//   if (AnimationSettings::animationsDisabled()) showAtOnce();
//   AnimationSettings::setAnimationsDisabledOverride(true);   // tests force an answer
class AnimationSettings {
public:
    AnimationSettings() = delete;

    static bool animationsDisabled();
    // Whether Qt's UI effects ask for no animations: their general switch is off, where the
    // platform's theme reports the desktop's choice. Qt's Unix and macOS themes report hover
    // effects only, whatever the desktop's setting, so with them the switch asks for nothing.
    static bool uiEffectsAskForNoAnimations();
    // Forces the answer of animationsDisabled(); nothing goes back to the platform's.
    static void setAnimationsDisabledOverride(std::optional<bool> disabled);
};

}  // namespace talvine
