#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animated_appear.h"
#include "shared/widgets/animation/press_scale.h"
#include "shared/widgets/glass/glass_card.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace talvine;

// A glass card inside another widget that carries an effect (a sheet's glass, an entrance, a
// press scale) must still paint its own shadow, and painting must not trip over a second painter.
class TestNestedEffects : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void innerCardKeepsItsShadow_data();
    void innerCardKeepsItsShadow();
};

using Wrap = std::function<QWidget*(QWidget* inner)>;
Q_DECLARE_METATYPE(Wrap)

QWidget* inEntrance(QWidget* inner)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 24, 24, 40);
    layout->addWidget(inner);
    return new AnimatedAppear(box);
}

void TestNestedEffects::innerCardKeepsItsShadow_data()
{
    QTest::addColumn<Wrap>("wrap");
    // Whether the window is painted once while the entrances run (the inner card drawn through
    // the entrance's pixmap) before it is painted at rest.
    QTest::addColumn<bool>("paintedMidway");
    QTest::newRow("card in a card") << Wrap([](QWidget* inner) {
        auto* outer = new GlassCard(GlassIntensity::strong, QMargins(24, 24, 24, 40));
        outer->contentLayout()->addWidget(inner);
        return static_cast<QWidget*>(outer);
    }) << false;
    QTest::newRow("card in a card in a press scale") << Wrap([](QWidget* inner) {
        auto* middle = new GlassCard(GlassIntensity::subtle, QMargins(12, 12, 12, 30));
        middle->contentLayout()->addWidget(inner);
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(middle);
        return static_cast<QWidget*>(new PressScale(box));
    }) << false;
    QTest::newRow("card in a finished entrance") << Wrap(inEntrance) << false;
    QTest::newRow("card painted during an entrance") << Wrap(inEntrance) << true;
    QTest::newRow("card in a press scale") << Wrap([](QWidget* inner) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(24, 24, 24, 40);
        layout->addWidget(inner);
        return static_cast<QWidget*>(new PressScale(box));
    }) << false;
    QTest::newRow("card in a press scale in a scrolling list") << Wrap([](QWidget* inner) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(24, 24, 24, 40);
        layout->addWidget(inner);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 30, 0, 0);
        column->addWidget(new PressScale(box));
        column->addStretch();
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(content);
        return static_cast<QWidget*>(area);
    }) << false;
}

void TestNestedEffects::innerCardKeepsItsShadow()
{
    QFETCH(Wrap, wrap);
    QFETCH(bool, paintedMidway);
    ManualClock clock;
    QWidget window;
    window.setPalette(AppTheme::light().palette());
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* inner = new GlassCard(GlassIntensity::strong, QMargins(16, 16, 16, 16));
    inner->setTint(QColor(220, 20, 20));
    inner->setFixedHeight(80);
    layout->addWidget(wrap(inner));
    window.resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (paintedMidway) {
        clock.advance(300);
        window.grab();
    }
    clock.advance(1000);  // entrances done

    QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));
    const QImage image = window.grab().toImage();
    const QRect card(inner->mapTo(&window, QPoint(0, 0)), inner->size());
    const qreal dpr = image.devicePixelRatio();
    const int x = int(card.center().x() * dpr);
    // Just below the card its shadow darkens what lies there; well below it, nothing does.
    const QColor shaded = image.pixelColor(x, int((card.bottom() + 5) * dpr));
    const QColor clear = image.pixelColor(x, int((card.bottom() + 30) * dpr));
    QVERIFY2(shaded.lightness() < clear.lightness(),
             qPrintable(QStringLiteral("%1 vs %2").arg(shaded.name(), clear.name())));
    // And the card itself is drawn where it is: its tinted fill at its centre and corners.
    for (const QPoint at : {card.center(), card.topLeft() + QPoint(8, 8), card.bottomRight() - QPoint(8, 8)}) {
        const QColor fill = image.pixelColor(at * dpr);
        QVERIFY2(fill.red() > 180 && fill.green() < 90,
                 qPrintable(QStringLiteral("at %1,%2: %3").arg(at.x()).arg(at.y()).arg(fill.name())));
    }
}

QTEST_MAIN(TestNestedEffects)
#include "tst_nested_effects.moc"
