#include "shared/widgets/animation/animation_settings.h"

#include <QAccessible>
#include <QApplication>
#include <QtGlobal>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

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
    if (QApplication::isEffectEnabled(Qt::UI_General))
        return false;
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    const int reported = theme ? theme->themeHint(QPlatformTheme::UiEffects).toInt() : 0;
    return reported != QPlatformTheme::HoverEffect;
}

void AnimationSettings::setAnimationsDisabledOverride(std::optional<bool> disabled)
{
    g_disabledOverride = disabled;
}

}  // namespace talvine
