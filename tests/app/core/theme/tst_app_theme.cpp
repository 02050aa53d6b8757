#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>

using namespace talvine;

namespace {
using ColorFn = QColor (*)(Brightness);
struct NamedFn {
    const char* name;
    ColorFn fn;
};
}  // namespace
Q_DECLARE_METATYPE(ColorFn)
Q_DECLARE_METATYPE(talvine::Brightness)

class TestAppTheme : public QObject {
    Q_OBJECT
private slots:
    void colorFunctions_data();
    void colorFunctions();
    void schemeOverrides_data();
    void schemeOverrides();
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

void TestAppTheme::colorFunctions_data()
{
    QTest::addColumn<ColorFn>("fn");
    QTest::addColumn<QRgb>("light");
    QTest::addColumn<QRgb>("dark");
    auto row = [](const char* name, ColorFn fn, QRgb l, QRgb d) { QTest::newRow(name) << fn << l << d; };
    row("primaryText", &AppTheme::primaryTextColorOf, 0xFF152033, 0xFFE7EEFF);
    row("secondaryText", &AppTheme::secondaryTextColorOf, 0xFF56657E, 0xFFA5B4CF);
    row("tertiaryText", &AppTheme::tertiaryTextColorOf, 0xFF7B8AA3, 0xFF7F91B2);
    row("subtleText", &AppTheme::subtleTextColorOf, 0xFF6A7B97, 0xFF93A5C3);
    row("mutedIcon", &AppTheme::mutedIconColorOf, 0xFF56657E, 0xFFC4D0E7);
    row("background", &AppTheme::backgroundColorOf, 0xFFF6F8FC, 0xFF060B17);
    row("overlaySurface", &AppTheme::overlaySurfaceColorOf, 0xF9FFFFFF, 0xF20D1422);
    row("overlaySurfaceSoft", &AppTheme::overlaySurfaceSoftColorOf, 0xF6F9FBFF, 0xF20D1422);
    row("overlayStroke", &AppTheme::overlayStrokeColorOf, 0x1C2F6BFF, 0x2C94B3FF);
    row("glassHover", &AppTheme::glassHoverOverlayColorOf, 0x070F172A, 0x0EFFFFFF);
    row("glassPress", &AppTheme::glassPressOverlayColorOf, 0x0E0F172A, 0x16FFFFFF);
    row("neutralPanelFill", &AppTheme::neutralPanelFillColorOf, 0x127D90B1, 0x1894A3B8);
    row("neutralPanelBorder (same in both)", &AppTheme::neutralPanelBorderColorOf, 0x388192B2, 0x388192B2);
    row("readStateDot", &AppTheme::readStateDotColorOf, 0xFF64748B, 0xFF94A3B8);
    row("readStateFill (same in both)", &AppTheme::readStateFillColorOf, 0x149CA3AF, 0x149CA3AF);
    row("readStateBorder (same in both)", &AppTheme::readStateBorderColorOf, 0x1F9CA3AF, 0x1F9CA3AF);
}

void TestAppTheme::colorFunctions()
{
    QFETCH(ColorFn, fn);
    QFETCH(QRgb, light);
    QFETCH(QRgb, dark);
    QCOMPARE(fn(Brightness::light).rgba(), light);
    QCOMPARE(fn(Brightness::dark).rgba(), dark);
}

void TestAppTheme::schemeOverrides_data()
{
    QTest::addColumn<QRgb>("actual");
    QTest::addColumn<QRgb>("expected");
    const AppColorScheme& l = AppTheme::light().colorScheme;
    const AppColorScheme& d = AppTheme::dark().colorScheme;
#define ROLE(role, lv, dv)                                                   \
    QTest::newRow("light " #role) << l.role.rgba() << QRgb(lv);             \
    QTest::newRow("dark " #role) << d.role.rgba() << QRgb(dv);
    ROLE(primary, 0xFF2F6BFF, 0xFF74A8FF)
    ROLE(onPrimary, 0xFFFFFFFF, 0xFF07111F)
    ROLE(primaryContainer, 0xFFE8F0FF, 0xFF163E88)
    ROLE(onPrimaryContainer, 0xFF0F172A, 0xFFDCE7FF)
    ROLE(secondary, 0xFF284266, 0xFFCBD8F2)
    ROLE(onSecondary, 0xFFFFFFFF, 0xFF0D1525)
    ROLE(secondaryContainer, 0xFFEAF0FA, 0xFF1B2940)
    ROLE(onSecondaryContainer, 0xFF0F172A, 0xFFDCE6F8)
    ROLE(tertiary, 0xFF6E5BFF, 0xFFA89BFF)
    ROLE(onTertiary, 0xFFFFFFFF, 0xFF150F39)
    ROLE(tertiaryContainer, 0xFFEEE9FF, 0xFF2A235C)
    ROLE(onTertiaryContainer, 0xFF271E52, 0xFFEAE6FF)
    ROLE(error, 0xFFD92D20, 0xFFFF8D86)
    ROLE(onError, 0xFFFFFFFF, 0xFF57130F)
    ROLE(errorContainer, 0xFFFDECEC, 0xFF772522)
    ROLE(onErrorContainer, 0xFF6D1B1B, 0xFFFFDAD6)
    ROLE(surface, 0xFFFFFFFF, 0xFF101828)
    ROLE(onSurface, 0xFF152033, 0xFFE7EEFF)
    ROLE(surfaceDim, 0xFFEEF3FA, 0xFF0B1220)
    ROLE(surfaceBright, 0xFFFFFFFF, 0xFF1A2234)
    ROLE(surfaceContainerLowest, 0xFFFFFFFF, 0xFF09111F)
    ROLE(surfaceContainerLow, 0xFFFAFCFF, 0xFF111A2C)
    ROLE(surfaceContainer, 0xFFF4F7FC, 0xFF162134)
    ROLE(surfaceContainerHigh, 0xFFEEF3FA, 0xFF1B2740)
    ROLE(surfaceContainerHighest, 0xFFE7EDF7, 0xFF22304A)
    ROLE(outline, 0xFFD7E0EE, 0xFF35445F)
    ROLE(outlineVariant, 0xFFCAD5E5, 0xFF2A3650)
    ROLE(shadow, 0x220F172A, 0xFF000000)
    ROLE(scrim, 0x760C121F, 0xA8030710)
    ROLE(inverseSurface, 0xFF0F172A, 0xFFE9F0FF)
    ROLE(onInverseSurface, 0xFFFFFFFF, 0xFF0B1220)
#undef ROLE
}

void TestAppTheme::schemeOverrides()
{
    QFETCH(QRgb, actual);
    QFETCH(QRgb, expected);
    QCOMPARE(actual, expected);
}

void TestAppTheme::componentSettings()
{
    const AppThemeData& l = AppTheme::light();
    const AppThemeData& d = AppTheme::dark();
    QCOMPARE(l.scaffoldBackground.rgba(), QRgb(0xFFF6F8FC));
    QCOMPARE(d.scaffoldBackground.rgba(), QRgb(0xFF060B17));
    QCOMPARE(l.dialogBackground.rgba(), QRgb(0xF9FFFFFF));
    QCOMPARE(d.dialogBackground.rgba(), QRgb(0xF20D1422));
    QCOMPARE(l.dialogRadius, 20.0);
    QCOMPARE(l.cardColor, l.colorScheme.surfaceContainerLow);
    QCOMPARE(d.cardColor, d.colorScheme.surfaceContainerLow);
    QCOMPARE(d.cardRadius, 20.0);
    QCOMPARE(l.dividerColor, l.colorScheme.outlineVariant);
    QCOMPARE(l.fontFamily, QStringLiteral("Inter"));
    QCOMPARE(l.skeleton.baseColor.rgba(), QRgb(0xFFD8E0EA));
    QCOMPARE(l.skeleton.highlightColor.rgba(), QRgb(0xFFF6F8FB));
    QCOMPARE(d.skeleton.baseColor.rgba(), QRgb(0xFF212733));
    QCOMPARE(d.skeleton.highlightColor.rgba(), QRgb(0xFF30394A));
    QCOMPARE(d.skeleton.sweepDurationMs, 2000);
    QCOMPARE(d.skeleton.stops, (QList<qreal>{0.1, 0.3, 0.4}));
    // The themes are built once.
    QCOMPARE(&AppTheme::light(), &AppTheme::light());
}

void TestAppTheme::switchTrackOutline_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QRgb>("rgb");
    QTest::addColumn<qreal>("alpha");
    QTest::newRow("light disabled") << Brightness::light << true << true << QRgb(0xFFD7E0EE) << 0.18;
    QTest::newRow("light selected") << Brightness::light << false << true << QRgb(0xFF2F6BFF) << 0.34;
    QTest::newRow("light off") << Brightness::light << false << false << QRgb(0xFFD7E0EE) << 0.42;
    QTest::newRow("dark disabled") << Brightness::dark << true << false << QRgb(0xFF35445F) << 0.18;
    QTest::newRow("dark selected") << Brightness::dark << false << true << QRgb(0xFF74A8FF) << 0.38;
    QTest::newRow("dark off") << Brightness::dark << false << false << QRgb(0xFF35445F) << 0.54;
}

void TestAppTheme::switchTrackOutline()
{
    QFETCH(Brightness, brightness);
    QFETCH(bool, disabled);
    QFETCH(bool, selected);
    QFETCH(QRgb, rgb);
    QFETCH(qreal, alpha);
    const QColor c = AppTheme::of(brightness).switchTrackOutline(disabled, selected);
    QCOMPARE(c.rgb(), rgb);
    QVERIFY(qAbs(c.alphaF() - alpha) < 0.005);
}

void TestAppTheme::brightnessFollowsThePalette()
{
    QWidget window;
    window.setPalette(AppTheme::light().palette());
    auto* child = new QWidget(&window);
    QCOMPARE(AppTheme::brightnessOf(child), Brightness::light);
    QCOMPARE(AppTheme::secondaryTextColorOf(child).rgba(), QRgb(0xFF56657E));

    // A subtree given the dark palette answers dark while its window stays light.
    auto* darkPanel = new QWidget(&window);
    darkPanel->setPalette(AppTheme::dark().palette());
    auto* inner = new QWidget(darkPanel);
    QCOMPARE(AppTheme::brightnessOf(inner), Brightness::dark);
    QCOMPARE(AppTheme::backgroundColorOf(inner).rgba(), QRgb(0xFF060B17));
    QCOMPARE(AppTheme::of(inner).colorScheme.primary.rgba(), QRgb(0xFF74A8FF));
    QCOMPARE(AppTheme::brightnessOf(&window), Brightness::light);
}

void TestAppTheme::applyChangesTheApplicationTheme()
{
    QWidget w;
    w.show();
    AppTheme::apply(Brightness::dark);
    QCoreApplication::processEvents();  // existing widgets hear of the new palette from the loop
    QCOMPARE(w.palette().color(QPalette::Window).rgba(), QRgb(0xFF060B17));
    QCOMPARE(AppTheme::brightnessOf(&w), Brightness::dark);
    QCOMPARE(AppTheme::brightnessOf(nullptr), Brightness::dark);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
    AppTheme::apply(Brightness::light);
    QCoreApplication::processEvents();
    QCOMPARE(AppTheme::brightnessOf(&w), Brightness::light);
}

void TestAppTheme::kitTheme()
{
    QCOMPARE(AppTheme::fTheme(Brightness::dark).brightness, Brightness::dark);
    QCOMPARE(AppTheme::fTheme(Brightness::light).brightness, Brightness::light);
    QVERIFY(AppTheme::fTheme(Brightness::dark).background.lightnessF() < 0.1);
    QVERIFY(AppTheme::fTheme(Brightness::light).background.lightnessF() > 0.9);
    QCOMPARE(AppTheme::fTheme(Brightness::light).transitionMs, 200);
}

void TestAppTheme::breakpoints_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("wide");
    QTest::newRow("599.9") << 599.9 << false << false;
    QTest::newRow("600") << 600.0 << true << false;
    QTest::newRow("1199.9") << 1199.9 << true << false;
    QTest::newRow("1200") << 1200.0 << true << true;
}

void TestAppTheme::breakpoints()
{
    QFETCH(qreal, width);
    QFETCH(bool, desktop);
    QFETCH(bool, wide);
    QCOMPARE(AppBreakpoints::isDesktop(width), desktop);
    QCOMPARE(AppBreakpoints::isWide(width), wide);
}

void TestAppTheme::breakpointsByWindow()
{
    QWidget window;
    auto* child = new QWidget(&window);
    child->resize(100, 100);
    window.resize(600, 400);
    QVERIFY(AppBreakpoints::isDesktop(child));  // the window's width counts, not the widget's
    QVERIFY(!AppBreakpoints::isWide(child));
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
    QFont bold(QStringLiteral("Inter"));
    bold.setWeight(QFont::Bold);
    QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Inter"));
    QVERIFY(QFontDatabase::styles(QStringLiteral("Inter")).contains(QStringLiteral("Bold")));
    // The icon font draws a ligature name as one glyph.
    const QFontMetrics icon(AppFonts::iconFont(24));
    QVERIFY(icon.horizontalAdvance(QStringLiteral("check")) <= 30);
}

QTEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
