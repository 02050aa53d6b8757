#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animated_appear.h"
#include "shared/widgets/animation/press_scale.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/widget_effect_source.h"

#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace talvine;

// A glass card inside another widget that carries an effect (a sheet's glass, an entrance, a
// press scale) must still paint its own shadow, and painting must not trip over a second painter.
// The pixmaps the effects keep between frames must show their widgets as they are.
class TestNestedEffects : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void innerCardKeepsItsShadow_data();
    void innerCardKeepsItsShadow();
    void keptPixmapsShowTheWidgetsAsTheyAre_data();
    void keptPixmapsShowTheWidgetsAsTheyAre();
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

namespace {

// A block of one colour that counts its paints.
class Swatch : public QWidget {
public:
    explicit Swatch(QColor colour) : m_colour(colour) { setFixedSize(120, 40); }
    void setColour(QColor colour)
    {
        m_colour = colour;
        update();
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// The colour behind the frosted swatch: what it shows changes without the swatch changing.
QColor g_behind = Qt::darkGreen;

// A swatch that paints what lies behind it (a frosted bar, as far as the effects can tell).
class Frosted : public QWidget {
public:
    Frosted()
    {
        setFixedSize(120, 30);
        startShowingWhatLiesBehind(this);
    }
    ~Frosted() override { stopShowingWhatLiesBehind(this); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), g_behind); }
};

// A window with a swatch and a glass card (and a frosted swatch, when asked) inside a wrapper
// that carries an effect.
struct EffectScene {
    QWidget window;
    Swatch* swatch = new Swatch(QColor(200, 30, 30));
    GlassCard* card = new GlassCard(GlassIntensity::strong, QMargins(12, 12, 12, 12));

    EffectScene(const Wrap& wrap, bool frosted)
    {
        window.setPalette(AppTheme::light().palette());
        window.setAutoFillBackground(true);
        card->setFixedHeight(50);
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(16, 16, 16, 24);
        column->addWidget(swatch);
        column->addWidget(card);
        if (frosted)
            column->addWidget(new Frosted);
        // The wrapper sits in a holder, which a change may move.
        auto* holder = new QWidget;
        auto* inHolder = new QVBoxLayout(holder);
        inHolder->setContentsMargins(0, 0, 0, 0);
        inHolder->addWidget(wrap(box));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(holder);
        window.resize(320, 300);
        window.show();
    }
};

using Change = std::function<void(EffectScene&)>;

}  // namespace

Q_DECLARE_METATYPE(Change)

void TestNestedEffects::keptPixmapsShowTheWidgetsAsTheyAre_data()
{
    QTest::addColumn<Wrap>("wrap");
    QTest::addColumn<Change>("change");
    // Whether a frosted swatch is among the widgets.
    QTest::addColumn<bool>("frosted");
    // Whether the change leaves the widgets as they were, so that nothing is painted again.
    QTest::addColumn<bool>("unchanged");
    const Wrap entrance = [](QWidget* inner) { return static_cast<QWidget*>(new AnimatedAppear(inner)); };
    const Wrap pressScaleInEntrance
        = [](QWidget* inner) { return static_cast<QWidget*>(new AnimatedAppear(new PressScale(inner))); };
    const Wrap cardInEntrance = [](QWidget* inner) {
        auto* outer = new GlassCard(GlassIntensity::subtle, QMargins(10, 10, 10, 10));
        outer->contentLayout()->addWidget(inner);
        return static_cast<QWidget*>(new AnimatedAppear(outer));
    };
    const Change nothing = [](EffectScene&) {};
    const Change recolour = [](EffectScene& s) { s.swatch->setColour(QColor(30, 60, 220)); };
    const Change resize = [](EffectScene& s) { s.swatch->setFixedSize(180, 24); };
    const Change hide = [](EffectScene& s) { s.swatch->hide(); };
    const Change tintCard = [](EffectScene& s) { s.card->setTint(QColor(240, 180, 0)); };
    // The holder moves; the wrapper and what it holds stay as they are inside it.
    const Change move = [](EffectScene& s) { s.window.layout()->setContentsMargins(33, 27, 7, 13); };
    // What lies behind the frosted swatch changes; the whole window is painted again.
    const Change behind = [](EffectScene& s) {
        g_behind = Qt::darkMagenta;
        s.window.update();
    };
    const std::pair<const char*, Wrap> wraps[] = {{"entrance", entrance},
                                                  {"press scale in an entrance", pressScaleInEntrance},
                                                  {"card in an entrance", cardInEntrance}};
    for (const auto& [name, wrap] : wraps) {
        QTest::addRow("%s, unchanged", name) << wrap << nothing << false << true;
        QTest::addRow("%s, recoloured", name) << wrap << recolour << false << false;
        QTest::addRow("%s, resized", name) << wrap << resize << false << false;
        QTest::addRow("%s, hidden", name) << wrap << hide << false << false;
        QTest::addRow("%s, card tinted", name) << wrap << tintCard << false << false;
        QTest::addRow("%s, moved", name) << wrap << move << false << false;
        QTest::addRow("%s, behind a frosted swatch changed", name) << wrap << behind << true << false;
    }
}

void TestNestedEffects::keptPixmapsShowTheWidgetsAsTheyAre()
{
    QFETCH(Wrap, wrap);
    QFETCH(Change, change);
    QFETCH(bool, frosted);
    QFETCH(bool, unchanged);
    ManualClock clock;
    g_behind = Qt::darkGreen;
    // Painted once a third of the way through the entrance, changed, painted again halfway: the
    // second picture must equal that of the same widgets made changed and painted halfway at once.
    EffectScene drawnTwice(wrap, frosted);
    QVERIFY(QTest::qWaitForWindowExposed(&drawnTwice.window));
    clock.advance(200);
    drawnTwice.window.grab();
    const int paintsBefore = drawnTwice.swatch->paints;
    change(drawnTwice);
    clock.advance(100);
    const QImage twice = drawnTwice.window.grab().toImage();
    if (unchanged)
        QCOMPARE(drawnTwice.swatch->paints, paintsBefore);
    drawnTwice.window.hide();

    g_behind = Qt::darkGreen;
    EffectScene drawnOnce(wrap, frosted);
    change(drawnOnce);
    QVERIFY(QTest::qWaitForWindowExposed(&drawnOnce.window));
    clock.advance(300);
    const QImage once = drawnOnce.window.grab().toImage();
    QCOMPARE(twice.size(), once.size());
    for (int y = 0; y < once.height(); ++y) {
        for (int x = 0; x < once.width(); ++x) {
            if (twice.pixel(x, y) != once.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(twice.pixel(x, y), 8, 16)
                                     .arg(once.pixel(x, y), 8, 16)));
        }
    }
}

QTEST_MAIN(TestNestedEffects)
#include "tst_nested_effects.moc"
