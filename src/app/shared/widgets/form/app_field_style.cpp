/*
 * Turns the theme's colour scheme into the full look of a kit text field for one preset, and picks
 * the border, fill and icon colour of a field's current state from that look. resolve builds every
 * colour from a scheme colour at a fixed opacity. Only the message preset changes the radius and
 * the fill opacities, and the multiline and message presets get taller padding. The state getters
 * rank error above disabled above focused, so a caller passes all three flags and gets a single
 * answer.
 */
#include "shared/widgets/form/app_field_style.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

namespace talvine {

// The order of the checks is the precedence. A focused field with an error gets errorBorder, and a
// disabled field with an error gets errorDisabledBorder whether or not it has focus.
const AppFieldStyle::Border& AppFieldStyle::borderFor(bool focused, bool disabled, bool error) const
{
    if (error && disabled)
        return errorDisabledBorder;
    if (error)
        return errorBorder;
    if (disabled)
        return disabledBorder;
    if (focused)
        return focusedBorder;
    return border;
}

QColor AppFieldStyle::fillFor(bool focused, bool disabled) const
{
    if (disabled)
        return disabledFill;
    // Disabled wins over focused, so a disabled field keeps disabledFill even while its editor
    // still holds focus.
    return focused ? focusedFill : fill;
}

QColor AppFieldStyle::iconColorFor(bool focused, bool disabled) const
{
    if (disabled)
        return disabledIconColor;
    return focused ? focusedIconColor : iconColor;
}

AppFieldStyle AppFieldStyle::resolve(const QWidget* context, Preset preset)
{
    const AppColorScheme& s = AppTheme::of(context).colorScheme;
    const bool message = preset == Preset::message;
    AppFieldStyle st;
    // Message fields are rounder and less see-through: radius 18 and fills of 0.96 and 0.99
    // against 16, 0.90 and 0.98 for every other preset.
    st.radius = message ? 18 : 16;
    st.fill = withAlpha(s.surface, message ? 0.96 : 0.90);
    st.focusedFill = withAlpha(s.surface, message ? 0.99 : 0.98);
    st.disabledFill = withAlpha(s.surfaceContainerHighest, 0.72);
    st.border = {withAlpha(s.outline, 0.30), 1.2};
    st.focusedBorder = {withAlpha(s.primary, 0.92), 1.3};
    st.disabledBorder = {withAlpha(s.outlineVariant, 0.24), 1.1};
    st.errorBorder = {withAlpha(s.error, 0.90), 1.25};
    st.errorDisabledBorder = {withAlpha(s.error, 0.50), 1.15};
    // Multiline and message fields get 14 on every side; the single-line presets get 12 above and
    // below.
    st.contentPadding = preset == Preset::multiline || message ? QMargins(14, 14, 14, 14) : QMargins(14, 12, 14, 12);
    st.iconColor = withAlpha(s.onSurfaceVariant, 0.86);
    st.focusedIconColor = withAlpha(s.primary, 0.90);
    st.disabledIconColor = withAlpha(s.onSurface, 0.34);
    st.iconSize = 16;
    st.textFont = kitFont(15);
    st.textLineHeight = 1.35;
    st.textColor = s.onSurface;
    st.disabledTextColor = withAlpha(s.onSurface, 0.42);
    st.hintFont = kitFont(14);
    st.hintColor = withAlpha(s.onSurfaceVariant, 0.74);
    st.counterColor = withAlpha(s.onSurfaceVariant, 0.72);
    st.labelFont = kitFont(13, 600);
    st.labelColor = withAlpha(s.onSurfaceVariant, 0.86);
    st.errorLabelColor = withAlpha(s.error, 0.90);
    st.disabledLabelColor = withAlpha(s.onSurface, 0.42);
    st.descriptionFont = kitFont(12);
    st.descriptionColor = withAlpha(s.onSurfaceVariant, 0.74);
    st.errorFont = kitFont(12, 500);
    st.errorColor = withAlpha(s.error, 0.92);
    st.disabledErrorColor = withAlpha(s.error, 0.50);
    // The kit's toggle look: a small borderless square that only tints on hover and press.
    const QColor iconColour = st.iconColor;
    const QColor hover = withAlpha(s.onSurface, 0.06);
    const QColor press = withAlpha(s.onSurface, 0.10);
    // The lambda copies the three colours, so it stays usable after `s` and this function are
    // gone; it is applied later to the password toggle's own button style.
    st.toggleButtonStyle = [iconColour, hover, press](AppButtonStyle& b) {
        b.resting = {Qt::transparent, Qt::transparent};
        b.hovered = {hover, Qt::transparent};
        b.pressed = {press, Qt::transparent};
        b.selected = b.resting;
        b.disabled = {Qt::transparent, Qt::transparent};
        b.foreground = iconColour;
        b.radius = 10;
        b.padding = QMargins(6, 6, 6, 6);
        b.iconSize = 16;
    };
    st.toggleButtonPadding = QMargins(0, 0, 8, 0);
    return st;
}

QString toString(AppFieldStyle::Preset preset)
{
    // The names follow the enum's order and are indexed by its value, so a new preset needs its
    // name at the same position here.
    static const char* const names[] = {"standard", "email", "password", "search", "multiline", "message"};
    return QStringLiteral("_AppFieldPreset.") + QLatin1String(names[int(preset)]);
}

}  // namespace talvine
