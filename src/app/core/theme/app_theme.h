#pragma once

// The app's look: two Material themes (light, dark), the component kit's theme and one colour
// function per colour role.
//
// Usage:
//   - The application root applies the current theme with AppTheme::apply(brightness): it sets the
//     application palette and font, so every widget inherits them and receives a PaletteChange
//     event from the event loop (repaint there if you cache colours).
//   - Inside a widget, ask by the widget ("the build context"):
//       const AppThemeData& t = AppTheme::of(this);        // t.colorScheme.primary, t.cardRadius...
//       QColor c = AppTheme::secondaryTextColorOf(this);   // answers by the widget's brightness
//       if (AppTheme::brightnessOf(this) == Brightness::dark) ...
//     The brightness is read from the widget's palette, so a subtree given the other theme's
//     palette (AppTheme::dark().palette()) paints dark inside a light window.
//   - Every colour function also takes a Brightness directly, for painters without a widget.
//   - Fonts: AppFonts (core/theme/app_fonts.h) registers the bundled Inter and Material Icons
//     fonts; AppFonts::iconFont(px) draws an icon by its ligature name, e.g. "check".
//   - Brand colours: AppTheme::of(this).brand.blue (never the number at a call site).
//   - Layout thresholds: AppBreakpoints (core/utils/app_breakpoints.h), by the theme's breakpoints.
//   - Looks of components: style structs with named instances (ThemedStyle, core/theme/themed_style.h).

#include "core/theme/app_theme_data.h"
#include "core/theme/kit_theme.h"

#include <QColor>

class QWidget;

namespace talvine {

class AppTheme {
public:
    AppTheme() = delete;

    static constexpr QRgb kSeedColor = 0xFF2F6BFF;

    static const AppThemeData& light();
    static const AppThemeData& dark();
    static const AppThemeData& of(Brightness brightness);
    // The theme of the widget's brightness.
    static const AppThemeData& of(const QWidget* widget);

    // The brightness of the theme a widget is painted with (from its palette); with no widget, the
    // application's.
    static Brightness brightnessOf(const QWidget* widget);

    // The component kit's theme: the zinc theme in its dark or light form.
    static const KitTheme& fTheme(Brightness brightness);

    // Makes the theme of this brightness the application's: palette and font.
    static void apply(Brightness brightness);

    static QColor primaryTextColorOf(const QWidget* context);
    static QColor secondaryTextColorOf(const QWidget* context);
    static QColor tertiaryTextColorOf(const QWidget* context);
    static QColor subtleTextColorOf(const QWidget* context);
    static QColor mutedIconColorOf(const QWidget* context);
    static QColor backgroundColorOf(const QWidget* context);
    static QColor overlaySurfaceColorOf(const QWidget* context);
    static QColor overlaySurfaceSoftColorOf(const QWidget* context);
    static QColor overlayStrokeColorOf(const QWidget* context);
    static QColor glassHoverOverlayColorOf(const QWidget* context);
    static QColor glassPressOverlayColorOf(const QWidget* context);
    static QColor neutralPanelFillColorOf(const QWidget* context);
    static QColor neutralPanelBorderColorOf(const QWidget* context);
    static QColor readStateDotColorOf(const QWidget* context);
    static QColor readStateFillColorOf(const QWidget* context);
    static QColor readStateBorderColorOf(const QWidget* context);
    // The tint of a card of key-value rows: the primary text colour at 8 % over the surface (the
    // glass takes the tint's colour and sets its own opacity).
    static QColor cardTintColorOf(const QWidget* context);
    // The 1-pixel line between two rows of a card: the secondary text colour at 16 %.
    static QColor rowDividerColorOf(const QWidget* context);

    static QColor primaryTextColorOf(Brightness b);
    static QColor secondaryTextColorOf(Brightness b);
    static QColor tertiaryTextColorOf(Brightness b);
    static QColor subtleTextColorOf(Brightness b);
    static QColor mutedIconColorOf(Brightness b);
    static QColor backgroundColorOf(Brightness b);
    static QColor overlaySurfaceColorOf(Brightness b);
    static QColor overlaySurfaceSoftColorOf(Brightness b);
    static QColor overlayStrokeColorOf(Brightness b);
    static QColor glassHoverOverlayColorOf(Brightness b);
    static QColor glassPressOverlayColorOf(Brightness b);
    static QColor neutralPanelFillColorOf(Brightness b);
    static QColor neutralPanelBorderColorOf(Brightness b);
    static QColor readStateDotColorOf(Brightness b);
    static QColor readStateFillColorOf(Brightness b);
    static QColor readStateBorderColorOf(Brightness b);
    static QColor cardTintColorOf(Brightness b);
    static QColor rowDividerColorOf(Brightness b);
};

}  // namespace talvine
