/*
 * Checks AppButton and AppIconButton behaviour and looks: clicks ignored while loading or
 * disabled, keyboard activation, size metrics, fills per theme and state, expansion, theme
 * switching and label sizing. Looks are checked by grabbing a button into an image and reading
 * pixels, compared with colours computed from the theme's colour scheme through the kit's blending
 * helpers. Each Host is a themed window that paints its background, so translucent fills in a grab
 * blend over a known window colour. Table-driven cases rely on the enum metatypes declared below.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/paint/kit_color.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace talvine;

// Registers the enums so they can serve as QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(talvine::AppButtonVariant)
Q_DECLARE_METATYPE(talvine::AppButtonSize)
Q_DECLARE_METATYPE(talvine::Brightness)

namespace {

// A window of one theme holding the button, laid out at its preferred size.
struct Host {
    QWidget window;
    explicit Host(Brightness b)
    {
        window.setPalette(AppTheme::of(b).palette());
        // A painted background makes the window colour show under translucent button fills in a
        // grab.
        window.setAutoFillBackground(true);
        new QHBoxLayout(&window);
        // 10 px margins keep the button clear of the window edges.
        window.layout()->setContentsMargins(10, 10, 10, 10);
    }
    template <typename B> B* add(B* button)
    {
        window.layout()->addWidget(button);
        window.show();
        window.adjustSize();
        return button;
    }
};

// The colour of the button's fill, read beside its left edge at mid-height (clear of the label,
// the border and the corners).
QColor fillOf(QWidget* button)
{
    const QImage image = button->grab().toImage();
    // The grab is in device pixels, so 6 logical pixels are scaled; at a ratio of 2 the sample is
    // at x = 12.
    return image.pixelColor(6 * image.devicePixelRatio(), image.height() / 2);
}

bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    // Compares red, green and blue only, alpha ignored; the default tolerance of 2 absorbs
    // rounding in blending.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The bounding box of the label: the pixels inside the padding far from the button's fill.
QRect labelBox(AppButton* button)
{
    const QImage image = button->grab().toImage();
    const QMargins padding = button->currentStyle().padding;
    const QColor fill = image.pixelColor(6, image.height() / 2);
    QRect box;
    // The first and last rows and the padding columns are skipped, keeping the border and the side
    // padding out of the box.
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = padding.left(); x < image.width() - padding.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A summed channel difference above 240 marks a label pixel, so faint antialiased
            // edges close to the fill stay out of the box.
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue())
                > 240)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Flattens a translucent colour over the window colour, which is what a grab shows.
QColor opaqueOver(const QColor& top, const QColor& window)
{
    return compositeOver(top, window);
}

}  // namespace

class TestAppButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void busyButtonIgnoresClicks();
    void disabledButtonIgnoresClicks();
    void enterActivatesFocusedButton();
    void sizes_data();
    void sizes();
    void primaryFill_data();
    void primaryFill();
    void selectedOutlineIsNotComposited_data();
    void selectedOutlineIsNotComposited();
    void ghostHasNoBorderAndNoDisabledFill();
    void expandFillsParentWidth();
    void themeSwitchRestyles();
    void textForms();
    void labelSizeReplacesTheSizesDefault_data();
    void labelSizeReplacesTheSizesDefault();
};

void TestAppButton::busyButtonIgnoresClicks()
{
    ManualClock clock;
    Host host(Brightness::light);
    auto* button = host.add(new AppButton("Send", AppButtonVariant::primary, AppButtonSize::md));
    QSignalSpy clicks(button, &AppButton::clicked);
    // Loading must block mouse, Return and Space alike.
    button->setLoading(true);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(button->looksDisabled());

    // The spinner is drawn in the normal foreground (onPrimary), the box in the disabled look.
    const AppButtonStyle style = button->currentStyle();
    // The fill matches the disabled fill blended over the window colour.
    QVERIFY(near(fillOf(button), opaqueOver(style.disabled.fill, host.window.palette().window().color())));

    button->setLoading(false);
    QTest::mouseClick(button, Qt::LeftButton);
    // Once loading ends, the same click counts exactly once.
    QCOMPARE(clicks.count(), 1);
}

void TestAppButton::disabledButtonIgnoresClicks()
{
    Host host(Brightness::light);
    auto* button
        = host.add(new AppIconButton(AppIcon::material("close"), AppButtonVariant::outline, AppButtonSize::sm));
    QSignalSpy clicks(button, &AppIconButton::clicked);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
}

void TestAppButton::enterActivatesFocusedButton()
{
    Host host(Brightness::light);
    auto* button = host.add(new AppButton("Go"));
    QSignalSpy clicks(button, &AppButton::clicked);
    host.window.activateWindow();
    button->setFocus();
    // Keypad Enter and Return each count as one activation.
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicks.count(), 2);
}

void TestAppButton::sizes_data()
{
    QTest::addColumn<AppButtonSize>("size");
    QTest::addColumn<bool>("iconOnly");
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<int>("iconSize");
    // Label buttons pad more across than down; icon-only buttons pad equally on all sides, e.g. md
    // icon gives a 20 px icon with 12 px padding.
    QTest::newRow("xs label") << AppButtonSize::xs << false << QMargins(12, 10, 12, 10) << 14.0 << 14;
    QTest::newRow("sm label") << AppButtonSize::sm << false << QMargins(14, 11, 14, 11) << 16.0 << 16;
    QTest::newRow("md label") << AppButtonSize::md << false << QMargins(16, 13, 16, 13) << 16.0 << 18;
    QTest::newRow("xs icon") << AppButtonSize::xs << true << QMargins(8, 8, 8, 8) << 12.0 << 16;
    QTest::newRow("sm icon") << AppButtonSize::sm << true << QMargins(10, 10, 10, 10) << 14.0 << 18;
    QTest::newRow("md icon") << AppButtonSize::md << true << QMargins(12, 12, 12, 12) << 16.0 << 20;
}

void TestAppButton::sizes()
{
    QFETCH(AppButtonSize, size);
    QFETCH(bool, iconOnly);
    QFETCH(QMargins, padding);
    QFETCH(qreal, radius);
    QFETCH(int, iconSize);
    std::unique_ptr<AppButtonBase> button;
    if (iconOnly)
        button = std::make_unique<AppIconButton>(AppIcon::material("add"), AppButtonVariant::primary, size);
    else
        button = std::make_unique<AppButton>("Label", AppButtonVariant::primary, size);
    // Label buttons get an icon too, so iconSize is checked for both kinds.
    button->setAppIcon(AppIcon::material("add"));
    const AppButtonStyle style = button->currentStyle();
    QCOMPARE(style.padding, padding);
    QCOMPARE(style.radius, radius);
    QCOMPARE(style.iconSize, iconSize);
    QCOMPARE(style.labelWeight, 600);
    if (iconOnly)
        QCOMPARE(button->sizeHint(), QSize(iconSize + padding.left() * 2, iconSize + padding.top() * 2));
}

void TestAppButton::primaryFill_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("light resting") << Brightness::light << false;
    QTest::newRow("dark resting") << Brightness::dark << false;
    QTest::newRow("dark pressed") << Brightness::dark << true;
}

void TestAppButton::primaryFill()
{
    QFETCH(Brightness, brightness);
    QFETCH(bool, pressed);
    Host host(brightness);
    auto* button = host.add(new AppButton("Continue"));
    button->setDown(pressed);
    const AppColorScheme& s = AppTheme::of(brightness).colorScheme;
    // Pressed expects onPrimary laid over primary at 0.12; resting expects primary itself.
    const QColor expected = pressed ? over(s.onPrimary, 0.12, s.primary) : s.primary;
    QVERIFY2(near(fillOf(button), expected), qPrintable(fillOf(button).name() + " vs " + expected.name()));
}

void TestAppButton::selectedOutlineIsNotComposited_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<qreal>("alpha");
    QTest::newRow("light") << Brightness::light << 0.09;
    QTest::newRow("dark") << Brightness::dark << 0.10;
}

void TestAppButton::selectedOutlineIsNotComposited()
{
    QFETCH(Brightness, brightness);
    QFETCH(qreal, alpha);
    Host host(brightness);
    auto* outline = host.add(new AppButton("Outline", AppButtonVariant::outline));
    outline->setSelected(true);
    const AppColorScheme& s = AppTheme::of(brightness).colorScheme;
    const QColor window = host.window.palette().window().color();
    // The selected outline fill is primary at 0.09 (light) or 0.10 (dark) blended once, directly
    // over the window.
    QVERIFY(near(fillOf(outline), compositeOver(withAlpha(s.primary, alpha), window)));

    // The secondary variant composites its selected fill over its own background.
    auto* secondary = host.add(new AppButton("Secondary", AppButtonVariant::secondary));
    secondary->setSelected(true);
    const QColor background = brightness == Brightness::dark ? withAlpha(s.surfaceContainerHigh, 0.96)
                                                             : withAlpha(s.secondaryContainer, 0.98);
    const QColor selected = over(s.primary, brightness == Brightness::dark ? 0.08 : 0.10, background);
    // Two layers: the selected tint over the secondary background, then that result over the
    // window.
    QVERIFY(near(fillOf(secondary), compositeOver(selected, window)));
}

void TestAppButton::ghostHasNoBorderAndNoDisabledFill()
{
    Host host(Brightness::dark);
    auto* ghost = host.add(new AppButton("Ghost", AppButtonVariant::ghost));
    const QColor window = host.window.palette().window().color();
    const AppButtonStyle style = ghost->currentStyle();
    // Every state's border must be fully transparent.
    for (const auto& box : {style.resting, style.hovered, style.pressed, style.selected, style.disabled})
        QCOMPARE(box.border.alpha(), 0);
    ghost->setEnabled(false);
    const QImage image = ghost->grab().toImage();
    // x = 1 is where a border would be drawn; it shows the window colour.
    QVERIFY(near(image.pixelColor(1, image.height() / 2), window));  // where the border would be
    QVERIFY(near(fillOf(ghost), window));
}

void TestAppButton::expandFillsParentWidth()
{
    QWidget parent;
    auto* layout = new QHBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new AppButton("Wide");
    button->setExpand(true);
    layout->addWidget(button);
    parent.resize(420, 80);
    parent.show();
    // With zero margins the whole 420 px goes to the button.
    QCOMPARE(button->width(), 420);
}

void TestAppButton::themeSwitchRestyles()
{
    Host host(Brightness::light);
    auto* button = host.add(new AppButton("Secondary", AppButtonVariant::secondary));
    const QColor lightFill = fillOf(button);
    // Only the window's palette changes; the child button restyles from it unaided.
    host.window.setPalette(AppTheme::dark().palette());
    // A tolerance of 10 so that rounding differences alone cannot pass as a restyle.
    QVERIFY(!near(fillOf(button), lightFill, 10));
    // The secondary variant's foreground follows the dark scheme's onSurface.
    QCOMPARE(button->currentStyle().foreground, AppTheme::dark().colorScheme.onSurface);
}

void TestAppButton::textForms()
{
    // toString joins the enum type name and value with a dot.
    QCOMPARE(toString(AppButtonVariant::destructive), QStringLiteral("AppButtonVariant.destructive"));
    QCOMPARE(toString(AppButtonSize::md), QStringLiteral("AppButtonSize.md"));
}

void TestAppButton::labelSizeReplacesTheSizesDefault_data()
{
    QTest::addColumn<AppButtonSize>("size");
    QTest::addColumn<int>("labelSize");
    // Rows cover label sizes both larger and smaller than a size's default.
    QTest::newRow("md at 18") << AppButtonSize::md << 18;
    QTest::newRow("xs at 15") << AppButtonSize::xs << 15;
    QTest::newRow("sm at 11") << AppButtonSize::sm << 11;
}

void TestAppButton::labelSizeReplacesTheSizesDefault()
{
    QFETCH(AppButtonSize, size);
    QFETCH(int, labelSize);
    Host host(Brightness::light);
    // Two identical buttons, one left at its default, so the difference comes from the label size
    // alone.
    auto* plain = host.add(new AppButton(QStringLiteral("HHHH"), AppButtonVariant::primary, size));
    auto* sized = host.add(new AppButton(QStringLiteral("HHHH"), AppButtonVariant::primary, size));
    sized->setLabelPixelSize(labelSize);
    host.window.adjustSize();
    const int defaultSize = AppButton::labelPixelSize(size);
    QCOMPARE(sized->currentLabelPixelSize(), labelSize);
    // The padding stays the size's; the line follows the label.
    QCOMPARE(sized->sizeHint().height() - plain->sizeHint().height(),
             int(std::ceil(labelSize * 1.3)) - int(std::ceil(defaultSize * 1.3)));
    const QRect small = labelBox(plain);
    const QRect large = labelBox(sized);
    const qreal ratio = qreal(labelSize) / defaultSize;
    // Label height must scale within 1.5 px; width within 2 px plus 8 percent of the scaled width.
    QVERIFY2(std::abs(large.height() - small.height() * ratio) <= 1.5,
             qPrintable(QStringLiteral("%1 vs %2").arg(large.height()).arg(small.height())));
    QVERIFY2(std::abs(large.width() - small.width() * ratio) <= 2 + small.width() * ratio * 0.08,
             qPrintable(QStringLiteral("%1 vs %2").arg(large.width()).arg(small.width())));

    // nullopt returns to the size's default, and the hint matches the plain button again.
    sized->setLabelPixelSize(std::nullopt);
    QCOMPARE(sized->currentLabelPixelSize(), defaultSize);
    QCOMPARE(sized->sizeHint(), plain->sizeHint());
}

QTEST_MAIN(TestAppButton)
#include "tst_app_button.moc"
