/*
 * Checks the colours, palette, component settings, breakpoints and fonts of the light and dark
 * themes. Text and icon colours are measured against the surfaces they sit on with WCAG 2 relative
 * luminance and contrast ratio, at a minimum chosen per row by how the pair is read. Other slots
 * check the ordering of brightnesses, the alphas of overlays and switch outlines, which colours
 * must differ between the themes, and how each scheme role lands in the QPalette. Brightness is
 * read back from a widget's palette, so a subtree can be dark inside a light window, and
 * AppTheme::apply switches the whole application. Small enums in the anonymous namespace label
 * data rows and need metatype declarations to travel through QTest columns.
 */
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace talvine;

namespace {

using ColorFn = QColor (*)(Brightness);
using Role = QColor AppColorScheme::*;

// The two brightnesses each per-theme data slot loops over, one row per theme.
const Brightness kBrightnesses[] = {Brightness::light, Brightness::dark};

// Any value other than dark is named "light"; the name becomes the row's prefix.
const char* nameOf(Brightness b)
{
    return b == Brightness::dark ? "dark" : "light";
}

// The relative luminance and the contrast ratio of two colours, as WCAG 2 defines them.
double luminance(const QColor& c)
{
    // Turns a gamma-encoded sRGB channel in 0–1 into linear light. Low values are scaled linearly,
    // the rest follow the power curve: a channel of 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights sum to 1, so white has luminance 1 and black 0, and green counts for most of it.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // max over min makes the order of the arguments irrelevant. The ratio runs from 1 for two
    // equal colours to (1 + 0.05) / (0 + 0.05) = 21 for black against white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How much contrast a pair needs: running text, large text and icons, or a first glance.
enum class Legibility { body, large, glance };

// The thresholds rank glance above body above large: 7.0, 4.5 and 3.0. Only a value outside the
// three enumerators reaches the final return 0, which any ratio would pass.
double minimumContrast(Legibility legibility)
{
    switch (legibility) {
    case Legibility::body:
        return 4.5;
    case Legibility::large:
        return 3.0;
    case Legibility::glance:
        return 7.0;
    }
    return 0;
}

// Whether a colour is the same in the light and the dark theme.
enum class AcrossThemes { differs, same };

// The four states combine two flags, disabled and selected, which the switch track test decodes
// back into booleans.
enum class SwitchTrack { off, on, disabledOff, disabledOn };

// Which band a window width falls into; the breakpoint test derives both isDesktop and isWide from
// this one label.
enum class Breakpoint { narrow, desktop, wide };

}  // namespace
Q_DECLARE_METATYPE(ColorFn)
Q_DECLARE_METATYPE(talvine::Brightness)
Q_DECLARE_METATYPE(Legibility)
Q_DECLARE_METATYPE(AcrossThemes)
Q_DECLARE_METATYPE(SwitchTrack)
Q_DECLARE_METATYPE(Breakpoint)

class TestAppTheme : public QObject {
    Q_OBJECT
private slots:
    void textStandsOutFromItsSurface_data();
    void textStandsOutFromItsSurface();
    void textFollowsTheBrightness_data();
    void textFollowsTheBrightness();
    void hoverLiesBetweenRestAndPress_data();
    void hoverLiesBetweenRestAndPress();
    void lightAndDarkDiffer_data();
    void lightAndDarkDiffer();
    void paletteCarriesTheScheme_data();
    void paletteCarriesTheScheme();
    void componentSettings_data();
    void componentSettings();
    void switchTrackOutline_data();
    void switchTrackOutline();
    void brightnessFollowsThePalette();
    void applyChangesTheApplicationTheme();
    void kitTheme();
    void breakpoints_data();
    void breakpoints();
    void breakpointsByWindow();
    void bundledFonts();
};

void TestAppTheme::textStandsOutFromItsSurface_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("surface");
    QTest::addColumn<Legibility>("legibility");
    for (const Brightness b : kBrightnesses) {
        const AppColorScheme& s = AppTheme::of(b).colorScheme;
        // Captures the brightness so every row is named "<light|dark> <pair>", which keeps row
        // names unique across both themes.
        const auto row = [b](const QString& pair, const QColor& text, const QColor& surface, Legibility legibility) {
            QTest::addRow("%s %s", nameOf(b), qPrintable(pair)) << text << surface << legibility;
        };
        // The page background, the scheme surface and the card colour are the three backgrounds
        // plain text is expected on; each text and icon colour below gets a row on each of them.
        for (const auto& [name, surface] :
             {std::pair{"background", AppTheme::backgroundColorOf(b)}, std::pair{"surface", s.surface},
              std::pair{"card", AppTheme::of(b).cardColor}}) {
            const QString on = QStringLiteral(" on ") + QLatin1String(name);
            // Primary text must reach the glance level of 7.0, secondary text the body level of
            // 4.5, and the quieter colours and the dot only 3.0.
            row("primary text" + on, AppTheme::primaryTextColorOf(b), surface, Legibility::glance);
            row("secondary text" + on, AppTheme::secondaryTextColorOf(b), surface, Legibility::body);
            row("tertiary text" + on, AppTheme::tertiaryTextColorOf(b), surface, Legibility::large);
            row("subtle text" + on, AppTheme::subtleTextColorOf(b), surface, Legibility::large);
            row("muted icon" + on, AppTheme::mutedIconColorOf(b), surface, Legibility::large);
            row("read-state dot" + on, AppTheme::readStateDotColorOf(b), surface, Legibility::large);
        }
        // Each "on" colour is checked against the fill it is drawn on, with the level that pair is
        // read at.
        row("on primary", s.onPrimary, s.primary, Legibility::large);
        row("on secondary", s.onSecondary, s.secondary, Legibility::body);
        row("on tertiary", s.onTertiary, s.tertiary, Legibility::large);
        row("on error", s.onError, s.error, Legibility::large);
        row("on primary container", s.onPrimaryContainer, s.primaryContainer, Legibility::body);
        row("on secondary container", s.onSecondaryContainer, s.secondaryContainer, Legibility::body);
        row("on tertiary container", s.onTertiaryContainer, s.tertiaryContainer, Legibility::body);
        row("on error container", s.onErrorContainer, s.errorContainer, Legibility::body);
        row("on inverse surface", s.onInverseSurface, s.inverseSurface, Legibility::body);
        // Pointers to members let one loop read each surface role of the current scheme through
        // s.*role.
        const std::pair<const char*, Role> surfaces[]
            = {{"surface", &AppColorScheme::surface},
               {"surface dim", &AppColorScheme::surfaceDim},
               {"surface bright", &AppColorScheme::surfaceBright},
               {"surface container lowest", &AppColorScheme::surfaceContainerLowest},
               {"surface container low", &AppColorScheme::surfaceContainerLow},
               {"surface container", &AppColorScheme::surfaceContainer},
               {"surface container high", &AppColorScheme::surfaceContainerHigh},
               {"surface container highest", &AppColorScheme::surfaceContainerHighest}};
        for (const auto& [name, role] : surfaces)
            row(QStringLiteral("on surface on ") + QLatin1String(name), s.onSurface, s.*role, Legibility::glance);
    }
}

void TestAppTheme::textStandsOutFromItsSurface()
{
    QFETCH(QColor, text);
    QFETCH(QColor, surface);
    QFETCH(Legibility, legibility);
    const double ratio = contrast(text, surface);
    // The failure message names both colours and the ratio to two decimals, so a failing pair can
    // be tuned directly.
    QVERIFY2(ratio >= minimumContrast(legibility),
             qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), surface.name()).arg(ratio, 0, 'f', 2)));
}

// Dark text on a light page, light text on a dark one.
void TestAppTheme::textFollowsTheBrightness_data()
{
    QTest::addColumn<ColorFn>("text");
    QTest::newRow("primary") << ColorFn(&AppTheme::primaryTextColorOf);
    QTest::newRow("secondary") << ColorFn(&AppTheme::secondaryTextColorOf);
    QTest::newRow("tertiary") << ColorFn(&AppTheme::tertiaryTextColorOf);
    QTest::newRow("subtle") << ColorFn(&AppTheme::subtleTextColorOf);
    QTest::newRow("muted icon") << ColorFn(&AppTheme::mutedIconColorOf);
}

void TestAppTheme::textFollowsTheBrightness()
{
    QFETCH(ColorFn, text);
    // Light theme text must be darker than its page and dark theme text lighter than its page; the
    // third check ties both to the light page being brighter than the dark one.
    QVERIFY(luminance(text(Brightness::light)) < luminance(AppTheme::backgroundColorOf(Brightness::light)));
    QVERIFY(luminance(text(Brightness::dark)) > luminance(AppTheme::backgroundColorOf(Brightness::dark)));
    QVERIFY(luminance(AppTheme::backgroundColorOf(Brightness::light))
            > luminance(AppTheme::backgroundColorOf(Brightness::dark)));
}

// The glass overlays: nothing at rest, the hover tint between that and the press tint, both of
// one colour.
void TestAppTheme::hoverLiesBetweenRestAndPress_data()
{
    QTest::addColumn<Brightness>("brightness");
    for (const Brightness b : kBrightnesses)
        QTest::newRow(nameOf(b)) << b;
}

void TestAppTheme::hoverLiesBetweenRestAndPress()
{
    QFETCH(Brightness, brightness);
    const QColor hover = AppTheme::glassHoverOverlayColorOf(brightness);
    const QColor press = AppTheme::glassPressOverlayColorOf(brightness);
    // rgb() drops alpha, so hover and press must be one colour that differs only in opacity.
    QCOMPARE(hover.rgb(), press.rgb());
    QVERIFY2(hover.alpha() > 0 && hover.alpha() < press.alpha(),
             qPrintable(QStringLiteral("hover %1, press %2").arg(hover.alpha()).arg(press.alpha())));
    QVERIFY(press.alpha() < 255);  // a tint over the glass, never a cover
}

// Every colour of the light theme has its own dark counterpart, except the few neutral greys
// the design keeps in both.
void TestAppTheme::lightAndDarkDiffer_data()
{
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<AcrossThemes>("across");
    // Builds a row from one colour function called for both brightnesses, with the expectation of
    // whether the two results match.
    const auto function = [](const char* name, ColorFn fn, AcrossThemes across) {
        QTest::newRow(name) << fn(Brightness::light) << fn(Brightness::dark) << across;
    };
    function("primary text", &AppTheme::primaryTextColorOf, AcrossThemes::differs);
    function("secondary text", &AppTheme::secondaryTextColorOf, AcrossThemes::differs);
    function("tertiary text", &AppTheme::tertiaryTextColorOf, AcrossThemes::differs);
    function("subtle text", &AppTheme::subtleTextColorOf, AcrossThemes::differs);
    function("muted icon", &AppTheme::mutedIconColorOf, AcrossThemes::differs);
    function("background", &AppTheme::backgroundColorOf, AcrossThemes::differs);
    function("overlay surface", &AppTheme::overlaySurfaceColorOf, AcrossThemes::differs);
    function("overlay surface soft", &AppTheme::overlaySurfaceSoftColorOf, AcrossThemes::differs);
    function("overlay stroke", &AppTheme::overlayStrokeColorOf, AcrossThemes::differs);
    function("glass hover", &AppTheme::glassHoverOverlayColorOf, AcrossThemes::differs);
    function("glass press", &AppTheme::glassPressOverlayColorOf, AcrossThemes::differs);
    function("neutral panel fill", &AppTheme::neutralPanelFillColorOf, AcrossThemes::differs);
    // The border and the two read-state colours below are the rows expected to be identical in
    // both themes.
    function("neutral panel border", &AppTheme::neutralPanelBorderColorOf, AcrossThemes::same);
    function("read-state dot", &AppTheme::readStateDotColorOf, AcrossThemes::differs);
    function("read-state fill", &AppTheme::readStateFillColorOf, AcrossThemes::same);
    function("read-state border", &AppTheme::readStateBorderColorOf, AcrossThemes::same);
    const AppColorScheme& l = AppTheme::light().colorScheme;
    const AppColorScheme& d = AppTheme::dark().colorScheme;
    const std::pair<const char*, Role> roles[]
        = {{"primary", &AppColorScheme::primary},
           {"on primary", &AppColorScheme::onPrimary},
           {"primary container", &AppColorScheme::primaryContainer},
           {"on primary container", &AppColorScheme::onPrimaryContainer},
           {"secondary", &AppColorScheme::secondary},
           {"on secondary", &AppColorScheme::onSecondary},
           {"secondary container", &AppColorScheme::secondaryContainer},
           {"on secondary container", &AppColorScheme::onSecondaryContainer},
           {"tertiary", &AppColorScheme::tertiary},
           {"on tertiary", &AppColorScheme::onTertiary},
           {"tertiary container", &AppColorScheme::tertiaryContainer},
           {"on tertiary container", &AppColorScheme::onTertiaryContainer},
           {"error", &AppColorScheme::error},
           {"on error", &AppColorScheme::onError},
           {"error container", &AppColorScheme::errorContainer},
           {"on error container", &AppColorScheme::onErrorContainer},
           {"surface", &AppColorScheme::surface},
           {"on surface", &AppColorScheme::onSurface},
           {"surface dim", &AppColorScheme::surfaceDim},
           {"surface bright", &AppColorScheme::surfaceBright},
           {"surface container lowest", &AppColorScheme::surfaceContainerLowest},
           {"surface container low", &AppColorScheme::surfaceContainerLow},
           {"surface container", &AppColorScheme::surfaceContainer},
           {"surface container high", &AppColorScheme::surfaceContainerHigh},
           {"surface container highest", &AppColorScheme::surfaceContainerHighest},
           {"outline", &AppColorScheme::outline},
           {"outline variant", &AppColorScheme::outlineVariant},
           {"shadow", &AppColorScheme::shadow},
           {"scrim", &AppColorScheme::scrim},
           {"inverse surface", &AppColorScheme::inverseSurface},
           {"on inverse surface", &AppColorScheme::onInverseSurface}};
    // Every scheme role is expected to differ between light and dark.
    for (const auto& [name, role] : roles)
        QTest::addRow("scheme %s", name) << l.*role << d.*role << AcrossThemes::differs;
}

void TestAppTheme::lightAndDarkDiffer()
{
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    QFETCH(AcrossThemes, across);
    // An invalid colour would make the equality below meaningless, so both must be set.
    QVERIFY(light.isValid() && dark.isValid());
    // rgba includes alpha, so two colours that differ only in opacity count as different; a
    // "differs" row fails on equal colours and a "same" row on any difference.
    QCOMPARE(light.rgba() == dark.rgba(), across == AcrossThemes::same);
}

// What every widget inherits: the palette carries the scheme's roles, and reads back as its
// brightness.
void TestAppTheme::paletteCarriesTheScheme_data()
{
    QTest::addColumn<Brightness>("brightness");
    for (const Brightness b : kBrightnesses)
        QTest::newRow(nameOf(b)) << b;
}

void TestAppTheme::paletteCarriesTheScheme()
{
    QFETCH(Brightness, brightness);
    const AppThemeData& theme = AppTheme::of(brightness);
    const AppColorScheme& s = theme.colorScheme;
    QCOMPARE(theme.brightness, brightness);
    QCOMPARE(s.brightness, brightness);
    const QPalette palette = theme.palette();
    // Active and Inactive must agree so the window looks the same with or without focus; the
    // Disabled group is checked separately below.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(palette.color(group, QPalette::Window), AppTheme::backgroundColorOf(brightness));
        QCOMPARE(palette.color(group, QPalette::WindowText), s.onSurface);
        QCOMPARE(palette.color(group, QPalette::Base), s.surface);
        QCOMPARE(palette.color(group, QPalette::Text), s.onSurface);
        QCOMPARE(palette.color(group, QPalette::Button), s.surfaceContainerHigh);
        QCOMPARE(palette.color(group, QPalette::Highlight), s.primary);
        QCOMPARE(palette.color(group, QPalette::HighlightedText), s.onPrimary);
        QCOMPARE(palette.color(group, QPalette::Link), s.primary);
        QCOMPARE(palette.color(group, QPalette::ToolTipBase), s.inverseSurface);
        QCOMPARE(palette.color(group, QPalette::ToolTipText), s.onInverseSurface);
    }
    // Disabled text is the same colour, faded.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        const QColor disabled = palette.color(QPalette::Disabled, role);
        QCOMPARE(disabled.rgb(), s.onSurface.rgb());
        // The disabled colour keeps the rgb of on-surface and only lowers its alpha into the open
        // range 0.2 to 0.5.
        QVERIFY(disabled.alphaF() < 0.5 && disabled.alphaF() > 0.2);
    }
    QWidget widget;
    widget.setPalette(palette);
    // brightnessOf reads the brightness back from the palette alone, and of() then returns the
    // matching theme data.
    QCOMPARE(AppTheme::brightnessOf(&widget), brightness);
    QCOMPARE(AppTheme::of(&widget).colorScheme.primary, s.primary);
    QCOMPARE(AppTheme::of(&widget).scaffoldBackground, theme.scaffoldBackground);
}

// The surfaces of components: dialogs on the overlay surface, nearly opaque; cards on the low
// container and dividers on the outline variant, both telling apart from the page; one corner
// radius for both; the skeleton's sweep lighter than its base, and its base visible on a card.
void TestAppTheme::componentSettings_data()
{
    QTest::addColumn<Brightness>("brightness");
    for (const Brightness b : kBrightnesses)
        QTest::newRow(nameOf(b)) << b;
}

void TestAppTheme::componentSettings()
{
    QFETCH(Brightness, brightness);
    const AppThemeData& t = AppTheme::of(brightness);
    const AppColorScheme& s = t.colorScheme;
    QCOMPARE(t.dialogBackground, AppTheme::overlaySurfaceColorOf(brightness));
    QVERIFY(t.dialogBackground.alphaF() > 0.9);
    QColor dialogOnPage = t.dialogBackground;
    const QColor page = AppTheme::backgroundColorOf(brightness);
    // The dialog colour is composited over the page with source-over blending, channel = dialog ×
    // a + page × (1 − a); a dialog channel of 1.0 at a = 0.95 over a page channel of 0.0 gives
    // 0.95. Contrast is then measured against what is actually seen.
    const qreal a = dialogOnPage.alphaF();
    dialogOnPage = QColor::fromRgbF(dialogOnPage.redF() * a + page.redF() * (1 - a),
                                    dialogOnPage.greenF() * a + page.greenF() * (1 - a),
                                    dialogOnPage.blueF() * a + page.blueF() * (1 - a));
    QVERIFY(contrast(AppTheme::primaryTextColorOf(brightness), dialogOnPage) >= minimumContrast(Legibility::glance));
    QCOMPARE(t.cardColor, s.surfaceContainerLow);
    QCOMPARE(t.dividerColor, s.outlineVariant);
    // The ratio is printed on failure; above 1.2 means the divider is told apart from the card it
    // is drawn on.
    QVERIFY2(contrast(t.dividerColor, t.cardColor) > 1.2,
             qPrintable(QString::number(contrast(t.dividerColor, t.cardColor))));
    QCOMPARE(t.dialogRadius, t.cardRadius);
    QVERIFY(t.cardRadius > 0);
    QVERIFY(luminance(t.skeleton.highlightColor) > luminance(t.skeleton.baseColor));
    QVERIFY2(contrast(t.skeleton.baseColor, t.cardColor) > 1.1,
             qPrintable(QString::number(contrast(t.skeleton.baseColor, t.cardColor))));
    QVERIFY(t.skeleton.sweepDurationMs > 0);
    // Since the stops are sorted, checking only the first against 0 and the last against 1 bounds
    // them all.
    QVERIFY(std::is_sorted(t.skeleton.stops.begin(), t.skeleton.stops.end()));
    QVERIFY(!t.skeleton.stops.isEmpty() && t.skeleton.stops.first() >= 0 && t.skeleton.stops.last() <= 1);
    // Its text family is one the app carries.
    QVERIFY(AppFonts::registerBundledFonts());
    QVERIFY(QFontDatabase::hasFamily(t.fontFamily));
    QCOMPARE(t.font().family(), t.fontFamily);
}

// The switch track's outline: a faint outline while disabled, whatever the selection; the outline
// while off, the primary colour while on, each more visible than the disabled one.
void TestAppTheme::switchTrackOutline_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<SwitchTrack>("track");
    QTest::addColumn<bool>("primary");  // else the outline colour
    QTest::addColumn<qreal>("alpha");
    QTest::newRow("light disabled") << Brightness::light << SwitchTrack::disabledOn << false << 0.18;
    QTest::newRow("light selected") << Brightness::light << SwitchTrack::on << true << 0.34;
    QTest::newRow("light off") << Brightness::light << SwitchTrack::off << false << 0.42;
    QTest::newRow("dark disabled") << Brightness::dark << SwitchTrack::disabledOff << false << 0.18;
    QTest::newRow("dark selected") << Brightness::dark << SwitchTrack::on << true << 0.38;
    QTest::newRow("dark off") << Brightness::dark << SwitchTrack::off << false << 0.54;
}

void TestAppTheme::switchTrackOutline()
{
    QFETCH(Brightness, brightness);
    QFETCH(SwitchTrack, track);
    QFETCH(bool, primary);
    QFETCH(qreal, alpha);
    const AppThemeData& theme = AppTheme::of(brightness);
    // Decodes the four-state row into the two flags switchTrackOutline takes.
    const bool disabled = track == SwitchTrack::disabledOff || track == SwitchTrack::disabledOn;
    const bool selected = track == SwitchTrack::on || track == SwitchTrack::disabledOn;
    const QColor c = theme.switchTrackOutline(disabled, selected);
    QCOMPARE(c.rgb(), (primary ? theme.colorScheme.primary : theme.colorScheme.outline).rgb());
    // The tolerance absorbs rounding of the stored alpha against the decimal in the row.
    QVERIFY(qAbs(c.alphaF() - alpha) < 0.005);
    if (disabled) {
        // A disabled outline must not depend on selection, and both enabled outlines must be more
        // opaque than it.
        QCOMPARE(theme.switchTrackOutline(true, !selected), c);
        for (const bool on : {false, true})
            QVERIFY(theme.switchTrackOutline(false, on).alphaF() > c.alphaF());
    }
}

void TestAppTheme::brightnessFollowsThePalette()
{
    QWidget window;
    window.setPalette(AppTheme::light().palette());
    // The child sets no palette of its own, so it inherits the window's and answers light.
    auto* child = new QWidget(&window);
    QCOMPARE(AppTheme::brightnessOf(child), Brightness::light);
    QCOMPARE(AppTheme::secondaryTextColorOf(child), AppTheme::secondaryTextColorOf(Brightness::light));

    // A subtree given the dark palette answers dark while its window stays light.
    auto* darkPanel = new QWidget(&window);
    darkPanel->setPalette(AppTheme::dark().palette());
    auto* inner = new QWidget(darkPanel);
    // Two levels down from the dark panel, the inherited palette still answers dark.
    QCOMPARE(AppTheme::brightnessOf(inner), Brightness::dark);
    QCOMPARE(AppTheme::backgroundColorOf(inner), AppTheme::backgroundColorOf(Brightness::dark));
    QCOMPARE(AppTheme::of(inner).colorScheme.primary, AppTheme::dark().colorScheme.primary);
    QVERIFY(AppTheme::of(inner).colorScheme.primary != AppTheme::of(child).colorScheme.primary);
    // Setting a palette on a child leaves the window's own brightness untouched.
    QCOMPARE(AppTheme::brightnessOf(&window), Brightness::light);
}

void TestAppTheme::applyChangesTheApplicationTheme()
{
    QWidget w;
    w.show();
    // apply replaces the application palette and font for every widget, including ones already
    // shown.
    AppTheme::apply(Brightness::dark);
    QCoreApplication::processEvents();  // existing widgets hear of the new palette from the loop
    QCOMPARE(w.palette().color(QPalette::Window), AppTheme::backgroundColorOf(Brightness::dark));
    QCOMPARE(AppTheme::brightnessOf(&w), Brightness::dark);
    // With no widget given, brightnessOf answers by the application's theme, which is now dark.
    QCOMPARE(AppTheme::brightnessOf(nullptr), Brightness::dark);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
    // Switching back checks the reverse direction and leaves the application light for the slots
    // that follow.
    AppTheme::apply(Brightness::light);
    QCoreApplication::processEvents();
    QCOMPARE(w.palette().color(QPalette::Window), AppTheme::backgroundColorOf(Brightness::light));
    QCOMPARE(AppTheme::brightnessOf(&w), Brightness::light);
}

void TestAppTheme::kitTheme()
{
    // Each kit theme reports the brightness it was asked for; its background is checked to be near
    // black for dark and near white for light.
    QCOMPARE(AppTheme::fTheme(Brightness::dark).brightness, Brightness::dark);
    QCOMPARE(AppTheme::fTheme(Brightness::light).brightness, Brightness::light);
    QVERIFY(AppTheme::fTheme(Brightness::dark).background.lightnessF() < 0.1);
    QVERIFY(AppTheme::fTheme(Brightness::light).background.lightnessF() > 0.9);
    QCOMPARE(AppTheme::fTheme(Brightness::light).transitionMs, 200);
}

void TestAppTheme::breakpoints_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<Breakpoint>("breakpoint");
    // Rows sit just below and on each threshold, showing 600 and 1200 belong to the larger band.
    QTest::newRow("599.9") << 599.9 << Breakpoint::narrow;
    QTest::newRow("600") << 600.0 << Breakpoint::desktop;
    QTest::newRow("1199.9") << 1199.9 << Breakpoint::desktop;
    QTest::newRow("1200") << 1200.0 << Breakpoint::wide;
}

void TestAppTheme::breakpoints()
{
    QFETCH(qreal, width);
    QFETCH(Breakpoint, breakpoint);
    // A wide width also counts as desktop; only narrow is not.
    QCOMPARE(AppBreakpoints::isDesktop(width), breakpoint != Breakpoint::narrow);
    QCOMPARE(AppBreakpoints::isWide(width), breakpoint == Breakpoint::wide);
}

void TestAppTheme::breakpointsByWindow()
{
    QWidget window;
    auto* child = new QWidget(&window);
    // The child is only 100 wide, yet the answers below follow the window's 600, 599 and 1200.
    child->resize(100, 100);
    window.resize(600, 400);
    QVERIFY(AppBreakpoints::isDesktop(child));  // the window's width counts, not the widget's
    QVERIFY(!AppBreakpoints::isWide(child));
    // One pixel below 600 drops the window out of the desktop band.
    window.resize(599, 400);
    QVERIFY(!AppBreakpoints::isDesktop(child));
    window.resize(1200, 400);
    QVERIFY(AppBreakpoints::isWide(child));
}

void TestAppTheme::bundledFonts()
{
    QVERIFY(AppFonts::registerBundledFonts());
    QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Inter")));
    QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Material Icons")));
    // Asking for Bold must still resolve to Inter, showing the bold face is bundled rather than
    // replaced by a fallback family.
    QFont bold(QStringLiteral("Inter"));
    bold.setWeight(QFont::Bold);
    QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Inter"));
    QVERIFY(QFontDatabase::styles(QStringLiteral("Inter")).contains(QStringLiteral("Bold")));
    // The icon font draws a ligature name as one glyph.
    const QFontMetrics icon(AppFonts::iconFont(24));
    // Five letters of text at 24 px would be far wider than 30 px; one icon glyph at that size
    // stays within it.
    QVERIFY(icon.horizontalAdvance(QStringLiteral("check")) <= 30);
}

// With widgets linked in, this builds a QApplication, which the slots need for widgets, palettes
// and QApplication::font.
QTEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
