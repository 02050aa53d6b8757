/*
 * Decides whether the kit animates. A test override wins; otherwise an active accessibility client
 * or the platform's UI-effects choice disables animation, and then the TALVINE_DISABLE_ANIMATIONS
 * environment variable decides. The override is a file-static optional; passing std::nullopt
 * clears it.
 */
#include "shared/widgets/animation/animation_settings.h"

#include "core/theme/platform_ui_effects.h"

#include <QAccessible>
#include <QApplication>
#include <QtGlobal>

namespace talvine {

namespace {

std::optional<bool> g_disabledOverride;

}  // namespace

bool AnimationSettings::animationsDisabled()
{
    if (g_disabledOverride)
        return *g_disabledOverride;
    if (QAccessible::isActive() || uiEffectsAskForNoAnimations())
        return true;
    return qEnvironmentVariableIntValue("TALVINE_DISABLE_ANIMATIONS") != 0;
}

bool AnimationSettings::uiEffectsAskForNoAnimations()
{
    // Both must hold: the general effects switch is off, and the platform theme reports the
    // desktop's choice.
    return !QApplication::isEffectEnabled(Qt::UI_General) && platformReportsUiEffectsChoice();
}

void AnimationSettings::setAnimationsDisabledOverride(std::optional<bool> disabled)
{
    g_disabledOverride = disabled;
}

}  // namespace talvine
