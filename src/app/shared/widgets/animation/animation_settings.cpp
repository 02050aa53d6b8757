#include "shared/widgets/animation/animation_settings.h"

#include <QAccessible>
#include <QtGlobal>

namespace talvine {

namespace {

std::optional<bool> g_disabledOverride;

}  // namespace

bool AnimationSettings::animationsDisabled()
{
    if (g_disabledOverride)
        return *g_disabledOverride;
    if (QAccessible::isActive())
        return true;
    return qEnvironmentVariableIntValue("TALVINE_DISABLE_ANIMATIONS") != 0;
}

void AnimationSettings::setAnimationsDisabledOverride(std::optional<bool> disabled)
{
    g_disabledOverride = disabled;
}

}  // namespace talvine
