// Badges, the application status badge, the switch and the alert.
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/status/app_badge.h"
#include "shared/widgets/status/application_status_badge.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

using namespace talvine;

namespace {

// A switch's state in a table row: on or off, pressed or not, and whether a press tint shows.
enum class Position { off, on };
enum class Touch { resting, pressed };
enum class PressTint { none, shown };

}  // namespace

// Registers the row enums and the two talvine enums so the data tables can hold them as columns.
Q_DECLARE_METATYPE(Position)
Q_DECLARE_METATYPE(Touch)
Q_DECLARE_METATYPE(PressTint)
Q_DECLARE_METATYPE(talvine::Brightness)
Q_DECLARE_METATYPE(talvine::AppAlertVariant)

namespace {

// The widget painted alone on a transparent image.
QImage paintedAlone(QWidget& widget)
{
    // Sizing to the hint first makes the image cover exactly the badge's preferred size, which the
    // scale test compares between the plain and scaled badges.
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent means any alpha in the result comes from the widget's own
    // painting.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bounding box of the nearly opaque pixels (a badge's text; its fill and border are faint).
QRect opaqueBox(const QImage& image)
{
    // The box starts empty and each qualifying pixel joins it as a 1x1 rect; if no pixel
    // qualifies, it stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // An alpha above 200 of 255 keeps the text and leaves out the faint fill and border.
            if (qAlpha(image.pixel(x, y)) > 200)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

}  // namespace

class TestAppStatus : public QObject {
    Q_OBJECT
private slots:
    // Applies the light theme once, before the first test slot.
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void statusBadge_data();
    void statusBadge();
    void explicitColourReplacesTheVariant_data();
    void explicitColourReplacesTheVariant();
    void scaledBadgeGrowsAsAWhole_data();
    void scaledBadgeGrowsAsAWhole();
    void switchAsksForTheOtherValue();
    void disabledSwitchIgnoresClicks();
    void switchColours_data();
    void switchColours();
    void alertAccent_data();
    void alertAccent();
};

void TestAppStatus::statusBadge_data()
{
    // The status is raw JSON, so both strings and other value types can be fed in.
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRgb>("colour");
    // Surrounding spaces and letter case are ignored: "  OFFER " gives the label "Offer".
    QTest::newRow("offer with spaces") << QJsonValue(QStringLiteral("  OFFER ")) << QStringLiteral("Offer")
                                       << QRgb(0xFF0E9F6E);
    QTest::newRow("interviewing") << QJsonValue(QStringLiteral("interviewing")) << QStringLiteral("Interview")
                                  << QRgb(0xFF6E5BFF);
    QTest::newRow("rejected") << QJsonValue(QStringLiteral("rejected")) << QStringLiteral("Rejected")
                              << QRgb(0xFFDC4C64);
    // An unknown word and a non-string value both fall back to the "Applied" label and its colour.
    QTest::newRow("unknown word") << QJsonValue(QStringLiteral("archived")) << QStringLiteral("Applied")
                                  << QRgb(0xFF2F6BFF);
    QTest::newRow("not text") << QJsonValue(42) << QStringLiteral("Applied") << QRgb(0xFF2F6BFF);
}

void TestAppStatus::statusBadge()
{
    QFETCH(QJsonValue, status);
    QFETCH(QString, label);
    QFETCH(QRgb, colour);
    ApplicationStatusBadge badge(status);
    QCOMPARE(badge.label(), label);
    QCOMPARE(badge.baseColor(), QColor::fromRgba(colour));
    // The status badge carries its own base colour while its variant stays neutral.
    QCOMPARE(badge.variant(), AppBadgeVariant::neutral);
}

void TestAppStatus::explicitColourReplacesTheVariant_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<qreal>("fill");
    QTest::addColumn<qreal>("border");
    // Each brightness has its own fill and border alpha: 0.10 and 0.24 for light, 0.18 and 0.34
    // for dark.
    QTest::newRow("light") << Brightness::light << 0.10 << 0.24;
    QTest::newRow("dark") << Brightness::dark << 0.18 << 0.34;
}

void TestAppStatus::explicitColourReplacesTheVariant()
{
    QFETCH(Brightness, brightness);
    QFETCH(qreal, fill);
    QFETCH(qreal, border);
    AppBadge badge(QStringLiteral("Remote"), AppBadgeVariant::destructive);
    // The palette picks the brightness, and with destructive the base colour is that scheme's
    // error colour.
    badge.setPalette(AppTheme::of(brightness).palette());
    QCOMPARE(badge.baseColor(), AppTheme::of(brightness).colorScheme.error);
    const QColor violet = QColor::fromRgba(0xFF6E5BFF);
    badge.setColor(violet);
    QCOMPARE(badge.baseColor(), violet);
    // An explicit colour replaces the variant's colour in the fill and border; in the light row
    // the fill is that colour at alpha 0.10.
    QCOMPARE(badge.fillColor(), withAlpha(violet, fill));
    QCOMPARE(badge.borderColor(), withAlpha(violet, border));
    // Clearing the colour with nullopt returns control to the variant, and neutral then gives the
    // secondary text colour of that brightness.
    badge.setColor(std::nullopt);
    badge.setVariant(AppBadgeVariant::neutral);
    QCOMPARE(badge.baseColor(), AppTheme::secondaryTextColorOf(brightness));
}

void TestAppStatus::scaledBadgeGrowsAsAWhole_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("desktop card 1.5") << 1.5;
    QTest::newRow("double") << 2.0;
    QTest::newRow("smaller") << 0.75;
}

void TestAppStatus::scaledBadgeGrowsAsAWhole()
{
    QFETCH(qreal, scale);
    ApplicationStatusBadge plain(QStringLiteral("interview"));
    ApplicationStatusBadge scaled(QStringLiteral("interview"));
    scaled.setScale(scale);
    QCOMPARE(scaled.scale(), scale);
    const QSize base = plain.sizeHint();
    // The size hint scales to within 1 pixel. For example, a 60-pixel base width at 1.5 must give
    // 89 to 91.
    QVERIFY(std::abs(scaled.sizeHint().width() - base.width() * scale) <= 1);
    QVERIFY(std::abs(scaled.sizeHint().height() - base.height() * scale) <= 1);

    // The text grows with the pill, and the fill stays the status colour at its alpha.
    const QImage small = paintedAlone(plain);
    const QImage large = paintedAlone(scaled);
    const QRect smallText = opaqueBox(small);
    const QRect largeText = opaqueBox(large);
    QVERIFY(!smallText.isEmpty());
    // The slack is 2 pixels plus 8% of the expected width. For example, a 40-pixel text at 1.5
    // expects 60, give or take 2 + 4.8 = 6.8.
    QVERIFY2(std::abs(largeText.width() - smallText.width() * scale) <= 2 + smallText.width() * scale * 0.08,
             qPrintable(QStringLiteral("%1 vs %2").arg(largeText.width()).arg(smallText.width())));
    // The text stays centred in the pill to within 2 pixels.
    QVERIFY(std::abs(largeText.center().x() - large.width() / 2.0) <= 2);
    // The point 5 pixels in from the left, moved with the scale, must keep the same alpha as the
    // matching point in the unscaled badge.
    const QColor fill = large.pixelColor(int(5 * scale), large.height() / 2);
    QCOMPARE(fill.alpha(), small.pixelColor(5, small.height() / 2).alpha());

    // A scale of zero or less is no scale.
    scaled.setScale(0);
    // The rejected scale of 0 leaves the earlier scale in place.
    QCOMPARE(scaled.scale(), scale);
}

void TestAppStatus::switchAsksForTheOtherValue()
{
    // Animation time moves only on advance, and it is never advanced here, so only requests and
    // values are checked.
    ManualClock clock;
    AppSwitch sw(false);
    sw.show();
    QSignalSpy requests(&sw, &AppSwitch::changeRequested);
    QTest::mouseClick(&sw, Qt::LeftButton);
    QCOMPARE(requests.count(), 1);
    // A click on an off switch requests true; its one argument is the requested value.
    QCOMPARE(requests.at(0).at(0).toBool(), true);
    // The owner decides: until it answers, the switch keeps its value.
    QCOMPARE(sw.value(), false);
    // Once the owner sets the value, the next click requests the opposite, false.
    sw.setValue(true);
    QTest::mouseClick(&sw, Qt::LeftButton);
    QCOMPARE(requests.at(1).at(0).toBool(), false);
}

void TestAppStatus::disabledSwitchIgnoresClicks()
{
    AppSwitch sw(true);
    sw.setEnabled(false);
    sw.show();
    QSignalSpy requests(&sw, &AppSwitch::changeRequested);
    QTest::mouseClick(&sw, Qt::LeftButton);
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    // Neither the mouse click nor the Space key produces a request while the switch is disabled.
    QCOMPARE(requests.count(), 0);
    const AppColorScheme& s = AppTheme::light().colorScheme;
    // Here the second argument is true; switchColours passes false. With it set and the switch
    // selected, thumb and track are onSurface at 0.34 and 0.12.
    const AppSwitch::Colors c = AppSwitch::colorsFor(&sw, true, true, false);
    QCOMPARE(c.thumb, withAlpha(s.onSurface, 0.34));
    QCOMPARE(c.track, withAlpha(s.onSurface, 0.12));
}

void TestAppStatus::switchColours_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<Touch>("touch");
    QTest::addColumn<QString>("thumb");
    QTest::addColumn<PressTint>("tint");
    QTest::newRow("off") << Position::off << Touch::resting << QStringLiteral("surface") << PressTint::none;
    QTest::newRow("off pressed") << Position::off << Touch::pressed << QStringLiteral("surface") << PressTint::shown;
    // Only the "off pressed" row expects a press tint, because the on switch pressed shows none.
    QTest::newRow("on pressed") << Position::on << Touch::pressed << QStringLiteral("onPrimary") << PressTint::none;
}

void TestAppStatus::switchColours()
{
    QFETCH(Position, position);
    QFETCH(Touch, touch);
    QFETCH(QString, thumb);
    QFETCH(PressTint, tint);
    const bool selected = position == Position::on;
    const bool overlay = tint == PressTint::shown;
    QWidget w;
    // The dark palette on a plain widget makes colorsFor pick the dark scheme.
    w.setPalette(AppTheme::dark().palette());
    const AppColorScheme& s = AppTheme::dark().colorScheme;
    const AppSwitch::Colors c = AppSwitch::colorsFor(&w, false, selected, touch == Touch::pressed);
    QCOMPARE(c.thumb, thumb == QLatin1String("surface") ? s.surface : s.onPrimary);
    QCOMPARE(c.track, selected ? s.primary : s.surfaceContainerHighest);
    // The outline is primary at 0.32 when on and outline at 0.44 when off.
    QCOMPARE(c.trackOutline, selected ? withAlpha(s.primary, 0.32) : withAlpha(s.outline, 0.44));
    // An invalid colour means no press overlay; when one is present it must be primary at 0.10.
    QCOMPARE(c.pressOverlay.isValid(), overlay);
    if (overlay)
        QCOMPARE(c.pressOverlay, withAlpha(s.primary, 0.10));
}

void TestAppStatus::alertAccent_data()
{
    QTest::addColumn<AppAlertVariant>("variant");
    QTest::addColumn<QColor>("accent");
    // Info and destructive take their colours from the dark scheme; success uses a fixed colour of
    // its own.
    const AppColorScheme& s = AppTheme::dark().colorScheme;
    QTest::newRow("info") << AppAlertVariant::info << s.primary;
    QTest::newRow("success") << AppAlertVariant::success << QColor::fromRgba(0xFF0E9F6E);
    QTest::newRow("destructive") << AppAlertVariant::destructive << s.error;
}

void TestAppStatus::alertAccent()
{
    QFETCH(AppAlertVariant, variant);
    QFETCH(QColor, accent);
    AppAlert alert(variant, AppIcon::material(QStringLiteral("info_outline")), QStringLiteral("Title"),
                   QStringLiteral("Message"));
    alert.setPalette(AppTheme::dark().palette());
    // accentFor depends on both the variant and the palette of the widget passed in.
    QCOMPARE(AppAlert::accentFor(variant, &alert), accent);
    // The glass surface is tinted with the accent at 0.14 (dark) over the soft overlay surface.
    QCOMPARE(alert.tint().value(), over(accent, 0.14, AppTheme::overlaySurfaceSoftColorOf(Brightness::dark)));
    // Every variant uses the subtle glass intensity.
    QVERIFY(alert.intensity() == GlassIntensity::subtle);
    alert.setMessage(QStringLiteral("Changed"));
    QCOMPARE(alert.message(), QStringLiteral("Changed"));
}

QTEST_MAIN(TestAppStatus)
#include "tst_app_status.moc"
