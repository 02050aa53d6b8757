/*
 * Reads the platform theme's UI-effects hint, taking 0 when there is no theme; any answer other
 * than hover effects alone counts as the desktop's own choice.
 */
#include "core/theme/platform_ui_effects.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

namespace talvine {

bool platformReportsUiEffectsChoice()
{
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    const int reported = theme ? theme->themeHint(QPlatformTheme::UiEffects).toInt() : 0;
    return reported != QPlatformTheme::HoverEffect;
}

}  // namespace talvine
