/*
 * Builds the light and dark AppThemeData and the kit's zinc themes once each, on first request,
 * and answers every colour question by a Brightness. A widget's brightness is read back from its
 * palette's Window colour, which palette() fills with the scaffold background. The palette is
 * therefore both what a theme writes and how the theme is later recognised. The hand-set roles
 * come from per-brightness tables and the rest of the scheme is filled from the seed colour's hue.
 * The per-role colour functions are generated by one macro from light/dark pairs.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_fonts.h"
#include "shared/widgets/paint/kit_color.h"

#include <QApplication>
#include <QWidget>

namespace talvine {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// QColor::fromRgba takes the top byte as alpha, so the translucent values below (shadow, scrim,
// dialog background, overlays) keep their transparency.
QColor argb(QRgb v)
{
    return QColor::fromRgba(v);
}

// A tone (0..100 lightness) of a hue family of the seed colour; used for the roles the overrides
// leave to the seed.
QColor tone(qreal hueShiftDegrees, qreal saturation, int toneValue)
{
    // Qt's HSL hue is a fraction of a turn, so a shift in degrees is divided by 360 and the result
    // is wrapped back below 1. For example, a 60° shift adds about 0.167; from a hue of 0.9 that
    // gives 1.067, which wraps to 0.067. A tone of 90 becomes lightness 0.9.
    const qreal seedHue = argb(AppTheme::kSeedColor).hslHueF();
    qreal hue = seedHue + hueShiftDegrees / 360.0;
    while (hue >= 1.0)
        hue -= 1.0;
    return QColor::fromHslF(hue, saturation, toneValue / 100.0);
}

// Must run after the hand-set roles, because surfaceTint, surfaceVariant, background and
// onBackground copy primary, surfaceContainerHighest, surface and onSurface. Called earlier, those
// four would stay invalid QColors. Only onSurfaceVariant and inversePrimary differ by brightness;
// the fixed roles are the same tones in both schemes.
void fillSeedRoles(AppColorScheme& s)
{
    const bool dark = s.brightness == Brightness::dark;
    s.primaryFixed = tone(0, 1.0, 90);
    s.primaryFixedDim = tone(0, 1.0, 80);
    s.onPrimaryFixed = tone(0, 1.0, 10);
    s.onPrimaryFixedVariant = tone(0, 1.0, 30);
    s.secondaryFixed = tone(0, 0.3, 90);
    s.secondaryFixedDim = tone(0, 0.3, 80);
    s.onSecondaryFixed = tone(0, 0.3, 10);
    s.onSecondaryFixedVariant = tone(0, 0.3, 30);
    s.tertiaryFixed = tone(60, 0.6, 90);
    s.tertiaryFixedDim = tone(60, 0.6, 80);
    s.onTertiaryFixed = tone(60, 0.6, 10);
    s.onTertiaryFixedVariant = tone(60, 0.6, 30);
    s.onSurfaceVariant = tone(0, 0.12, dark ? 80 : 30);
    s.inversePrimary = tone(0, 1.0, dark ? 40 : 80);
    s.surfaceTint = s.primary;
    s.surfaceVariant = s.surfaceContainerHighest;
    s.background = s.surface;
    s.onBackground = s.onSurface;
}

AppColorScheme lightScheme()
{
    AppColorScheme s;
    s.brightness = Brightness::light;
    s.primary = argb(0xFF2F6BFF);
    s.onPrimary = argb(kWhite);
    s.primaryContainer = argb(0xFFE8F0FF);
    s.onPrimaryContainer = argb(0xFF0F172A);
    s.secondary = argb(0xFF284266);
    s.onSecondary = argb(kWhite);
    s.secondaryContainer = argb(0xFFEAF0FA);
    s.onSecondaryContainer = argb(0xFF0F172A);
    s.tertiary = argb(0xFF6E5BFF);
    s.onTertiary = argb(kWhite);
    s.tertiaryContainer = argb(0xFFEEE9FF);
    s.onTertiaryContainer = argb(0xFF271E52);
    s.error = argb(0xFFD92D20);
    s.onError = argb(kWhite);
    s.errorContainer = argb(0xFFFDECEC);
    s.onErrorContainer = argb(0xFF6D1B1B);
    s.surface = argb(kWhite);
    s.onSurface = argb(0xFF152033);
    s.surfaceDim = argb(0xFFEEF3FA);
    s.surfaceBright = argb(kWhite);
    s.surfaceContainerLowest = argb(kWhite);
    s.surfaceContainerLow = argb(0xFFFAFCFF);
    s.surfaceContainer = argb(0xFFF4F7FC);
    s.surfaceContainerHigh = argb(0xFFEEF3FA);
    s.surfaceContainerHighest = argb(0xFFE7EDF7);
    s.outline = argb(0xFFD7E0EE);
    s.outlineVariant = argb(0xFFCAD5E5);
    s.shadow = argb(0x220F172A);
    s.scrim = argb(0x760C121F);
    s.inverseSurface = argb(0xFF0F172A);
    s.onInverseSurface = argb(kWhite);
    fillSeedRoles(s);
    return s;
}

AppColorScheme darkScheme()
{
    AppColorScheme s;
    s.brightness = Brightness::dark;
    s.primary = argb(0xFF74A8FF);
    s.onPrimary = argb(0xFF07111F);
    s.primaryContainer = argb(0xFF163E88);
    s.onPrimaryContainer = argb(0xFFDCE7FF);
    s.secondary = argb(0xFFCBD8F2);
    s.onSecondary = argb(0xFF0D1525);
    s.secondaryContainer = argb(0xFF1B2940);
    s.onSecondaryContainer = argb(0xFFDCE6F8);
    s.tertiary = argb(0xFFA89BFF);
    s.onTertiary = argb(0xFF150F39);
    s.tertiaryContainer = argb(0xFF2A235C);
    s.onTertiaryContainer = argb(0xFFEAE6FF);
    s.error = argb(0xFFFF8D86);
    s.onError = argb(0xFF57130F);
    s.errorContainer = argb(0xFF772522);
    s.onErrorContainer = argb(0xFFFFDAD6);
    s.surface = argb(0xFF101828);
    s.onSurface = argb(0xFFE7EEFF);
    s.surfaceDim = argb(0xFF0B1220);
    s.surfaceBright = argb(0xFF1A2234);
    s.surfaceContainerLowest = argb(0xFF09111F);
    s.surfaceContainerLow = argb(0xFF111A2C);
    s.surfaceContainer = argb(0xFF162134);
    s.surfaceContainerHigh = argb(0xFF1B2740);
    s.surfaceContainerHighest = argb(0xFF22304A);
    s.outline = argb(0xFF35445F);
    s.outlineVariant = argb(0xFF2A3650);
    s.shadow = argb(kBlack);
    s.scrim = argb(0xA8030710);
    s.inverseSurface = argb(0xFFE9F0FF);
    s.onInverseSurface = argb(0xFF0B1220);
    fillSeedRoles(s);
    return s;
}

// colorScheme is assigned first because dividerColor and cardColor copy roles from it. Only the
// family name is stored here, so building a theme does not wait for font registration.
AppThemeData buildTheme(Brightness b)
{
    const bool dark = b == Brightness::dark;
    AppThemeData t;
    t.brightness = b;
    t.colorScheme = dark ? darkScheme() : lightScheme();
    t.fontFamily = AppFonts::textFamily();
    t.scaffoldBackground = argb(dark ? 0xFF060B17 : 0xFFF6F8FC);
    t.dividerColor = t.colorScheme.outlineVariant;
    t.dialogBackground = argb(dark ? 0xF20D1422 : 0xF9FFFFFF);
    t.dialogRadius = 20;
    t.cardColor = t.colorScheme.surfaceContainerLow;
    t.cardRadius = 20;
    t.skeleton.baseColor = argb(dark ? 0xFF212733 : 0xFFD8E0EA);
    t.skeleton.highlightColor = argb(dark ? 0xFF30394A : 0xFFF6F8FB);
    t.brand.blue = argb(AppTheme::kSeedColor);
    t.brand.green = argb(0xFF0E9F6E);
    t.brand.red = argb(0xFFDC4C64);
    t.brand.violet = argb(0xFF6E5BFF);
    t.brand.doneGreen = argb(0xFF22C55E);
    return t;
}

// The kit's colours are set field by field for each brightness and never read the Material scheme,
// so changing a scheme role leaves kit components unchanged.
KitTheme zinc(Brightness b)
{
    KitTheme k;
    k.brightness = b;
    if (b == Brightness::dark) {
        k.background = argb(0xFF09090B);
        k.foreground = argb(0xFFFAFAFA);
        k.primary = argb(0xFFFAFAFA);
        k.primaryForeground = argb(0xFF18181B);
        k.secondary = argb(0xFF27272A);
        k.secondaryForeground = argb(0xFFFAFAFA);
        k.muted = argb(0xFF27272A);
        k.mutedForeground = argb(0xFFA1A1AA);
        k.destructive = argb(0xFF7F1D1D);
        k.destructiveForeground = argb(0xFFFAFAFA);
        k.error = argb(0xFF7F1D1D);
        k.errorForeground = argb(0xFFFAFAFA);
        k.border = argb(0xFF27272A);
    } else {
        k.background = argb(0xFFFFFFFF);
        k.foreground = argb(0xFF09090B);
        k.primary = argb(0xFF18181B);
        k.primaryForeground = argb(0xFFFAFAFA);
        k.secondary = argb(0xFFF4F4F5);
        k.secondaryForeground = argb(0xFF18181B);
        k.muted = argb(0xFFF4F4F5);
        k.mutedForeground = argb(0xFF71717A);
        k.destructive = argb(0xFFEF4444);
        k.destructiveForeground = argb(0xFFFAFAFA);
        k.error = argb(0xFFEF4444);
        k.errorForeground = argb(0xFFFAFAFA);
        k.border = argb(0xFFE4E4E7);
    }
    return k;
}

// The colour-function table: light and dark value of each role.
struct Pair {
    QRgb light;
    QRgb dark;
};

// Chooses the dark value of a pair only for Brightness::dark; any other brightness gets the light
// value.
QColor pick(Pair p, Brightness b)
{
    return argb(b == Brightness::dark ? p.dark : p.light);
}

}  // namespace

// Disabled is checked first, so a disabled switch gets the faint outline whether it is selected or
// not. Otherwise the outline alpha is 0.54 in dark and 0.42 in light, and a selected track uses a
// blue at 0.38 or 0.34. The light branch uses a fixed colour rather than the scheme's primary.
QColor AppThemeData::switchTrackOutline(bool disabled, bool selected) const
{
    const QColor outline = colorScheme.outline;
    auto withAlpha = [](QColor c, qreal a) {
        c.setAlphaF(a);
        return c;
    };
    if (disabled)
        return withAlpha(outline, 0.18);
    if (brightness == Brightness::dark)
        return selected ? withAlpha(colorScheme.primary, 0.38) : withAlpha(outline, 0.54);
    return selected ? withAlpha(argb(0xFF2F6BFF), 0.34) : withAlpha(outline, 0.42);
}

// The same roles go into all three colour groups, then the disabled text roles are overwritten
// after the loop; reversing that order would let the loop undo them.
QPalette AppThemeData::palette() const
{
    const AppColorScheme& s = colorScheme;
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, scaffoldBackground);
        p.setColor(group, QPalette::WindowText, s.onSurface);
        p.setColor(group, QPalette::Base, s.surface);
        p.setColor(group, QPalette::AlternateBase, s.surfaceContainerLow);
        p.setColor(group, QPalette::Text, s.onSurface);
        p.setColor(group, QPalette::Button, s.surfaceContainerHigh);
        p.setColor(group, QPalette::ButtonText, s.onSurface);
        p.setColor(group, QPalette::BrightText, s.error);
        p.setColor(group, QPalette::Highlight, s.primary);
        p.setColor(group, QPalette::HighlightedText, s.onPrimary);
        p.setColor(group, QPalette::PlaceholderText, s.onSurfaceVariant);
        p.setColor(group, QPalette::Link, s.primary);
        p.setColor(group, QPalette::LinkVisited, s.tertiary);
        p.setColor(group, QPalette::ToolTipBase, s.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, s.onInverseSurface);
        p.setColor(group, QPalette::Light, s.surfaceBright);
        p.setColor(group, QPalette::Midlight, s.outlineVariant);
        p.setColor(group, QPalette::Mid, s.outline);
        p.setColor(group, QPalette::Dark, s.surfaceDim);
        p.setColor(group, QPalette::Shadow, s.shadow);
    }
    QColor disabledText = s.onSurface;
    disabledText.setAlphaF(0.38);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

// Builds the family and a 14 px size directly instead of through AppFonts::textFont, so applying a
// theme never blocks on font registration; until the bundled family is registered, Qt substitutes
// another font.
QFont AppThemeData::font() const
{
    QFont f(fontFamily);
    f.setPixelSize(14);
    return f;
}

// The function-local static is built on the first call, its initialisation is made thread-safe by
// the language, and it lives for the rest of the process, so the returned reference never dangles.
const AppThemeData& AppTheme::light()
{
    static const AppThemeData theme = buildTheme(Brightness::light);
    return theme;
}

const AppThemeData& AppTheme::dark()
{
    static const AppThemeData theme = buildTheme(Brightness::dark);
    return theme;
}

const AppThemeData& AppTheme::of(Brightness brightness)
{
    return brightness == Brightness::dark ? dark() : light();
}

const AppThemeData& AppTheme::of(const QWidget* widget)
{
    return of(brightnessOf(widget));
}

// A Window colour with lightness below 0.5 reads as dark, and 0.5 or above as light; only the
// Active group decides. A widget handed another theme's palette therefore answers with that theme,
// and a null widget reads QApplication::palette(), which apply() sets.
Brightness AppTheme::brightnessOf(const QWidget* widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? Brightness::dark : Brightness::light;
}

// Both kit themes are built together on the first call, whichever brightness is asked for.
const KitTheme& AppTheme::fTheme(Brightness brightness)
{
    static const KitTheme lightKit = zinc(Brightness::light);
    static const KitTheme darkKit = zinc(Brightness::dark);
    return brightness == Brightness::dark ? darkKit : lightKit;
}

// Only the two theme statics are cached, so calling this again with the other brightness switches
// the application's palette and font.
void AppTheme::apply(Brightness brightness)
{
    const AppThemeData& theme = of(brightness);
    QApplication::setPalette(theme.palette());
    QApplication::setFont(theme.font());
}

// Each use defines two overloads: the Brightness one picks from the light/dark pair, and the
// widget one first resolves the brightness from the widget's palette. Pairs with the same number
// in both slots, such as the read-state fill, do not change with the theme.
#define TALVINE_COLOR_FUNCTION(name, lightValue, darkValue)                                                            \
    QColor AppTheme::name(Brightness b)                                                                                \
    {                                                                                                                  \
        return pick(Pair{lightValue, darkValue}, b);                                                                   \
    }                                                                                                                  \
    QColor AppTheme::name(const QWidget* context)                                                                      \
    {                                                                                                                  \
        return name(brightnessOf(context));                                                                            \
    }

TALVINE_COLOR_FUNCTION(primaryTextColorOf, 0xFF152033, 0xFFE7EEFF)
TALVINE_COLOR_FUNCTION(secondaryTextColorOf, 0xFF56657E, 0xFFA5B4CF)
TALVINE_COLOR_FUNCTION(tertiaryTextColorOf, 0xFF7B8AA3, 0xFF7F91B2)
TALVINE_COLOR_FUNCTION(subtleTextColorOf, 0xFF6A7B97, 0xFF93A5C3)
TALVINE_COLOR_FUNCTION(mutedIconColorOf, 0xFF56657E, 0xFFC4D0E7)
TALVINE_COLOR_FUNCTION(overlaySurfaceColorOf, 0xF9FFFFFF, 0xF20D1422)
TALVINE_COLOR_FUNCTION(overlaySurfaceSoftColorOf, 0xF6F9FBFF, 0xF20D1422)
TALVINE_COLOR_FUNCTION(overlayStrokeColorOf, 0x1C2F6BFF, 0x2C94B3FF)
TALVINE_COLOR_FUNCTION(glassHoverOverlayColorOf, 0x070F172A, 0x0EFFFFFF)
TALVINE_COLOR_FUNCTION(glassPressOverlayColorOf, 0x0E0F172A, 0x16FFFFFF)
TALVINE_COLOR_FUNCTION(neutralPanelFillColorOf, 0x127D90B1, 0x1894A3B8)
TALVINE_COLOR_FUNCTION(neutralPanelBorderColorOf, 0x388192B2, 0x388192B2)
TALVINE_COLOR_FUNCTION(readStateDotColorOf, 0xFF64748B, 0xFF94A3B8)
TALVINE_COLOR_FUNCTION(readStateFillColorOf, 0x149CA3AF, 0x149CA3AF)
TALVINE_COLOR_FUNCTION(readStateBorderColorOf, 0x1F9CA3AF, 0x1F9CA3AF)

#undef TALVINE_COLOR_FUNCTION

QColor AppTheme::cardTintColorOf(Brightness b)
{
    // Passes the surface first and the primary text colour second, with factor 0.08, both taken
    // from the theme of the same brightness.
    return lerpColor(of(b).colorScheme.surface, primaryTextColorOf(b), 0.08);
}

QColor AppTheme::cardTintColorOf(const QWidget* context)
{
    return cardTintColorOf(brightnessOf(context));
}

QColor AppTheme::rowDividerColorOf(Brightness b)
{
    QColor line = secondaryTextColorOf(b);
    // Alpha 0.16 of 255 is about 41; the colour channels stay those of the secondary text colour.
    line.setAlphaF(0.16f);
    return line;
}

QColor AppTheme::rowDividerColorOf(const QWidget* context)
{
    return rowDividerColorOf(brightnessOf(context));
}

QColor AppTheme::backgroundColorOf(Brightness b)
{
    // The scaffold background, the same colour palette() puts in the Window role.
    return of(b).scaffoldBackground;
}

QColor AppTheme::backgroundColorOf(const QWidget* context)
{
    return backgroundColorOf(brightnessOf(context));
}

}  // namespace talvine
