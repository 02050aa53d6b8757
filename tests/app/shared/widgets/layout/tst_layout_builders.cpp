/*
 * Tests the layout builder helpers by building small trees of Probe widgets, laying them out at a
 * fixed size and comparing where each probe lands. Positions are taken in the root's coordinates
 * so nested boxes are included. Data-driven rows pass a builder as a std::function, which receives
 * two probes and returns the root widget. Separate tests cover appending to an existing box,
 * filling a host, padded glass cards, wrapping chips onto runs and a scrolling column.
 */
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace talvine;
using namespace talvine::layout;

namespace {

// A widget that would like to be 40 by 20, needs 20 in height and grows when it is given more.
class Probe : public QWidget {
public:
    QSize sizeHint() const override { return {40, 20}; }
    QSize minimumSizeHint() const override { return {0, 20}; }
};

// Lays `root` out at `size` and answers where `w` ended up, in root coordinates.
QRect placed(QWidget* root, QWidget* w)
{
    // mapTo walks through every intermediate parent, so probes inside nested boxes are reported
    // relative to the root.
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

void layOut(QWidget* root, const QSize& size)
{
    root->resize(size);
    // Activating the root layout and then each nested layout assigns geometry synchronously,
    // without showing the widget or running the event loop.
    root->layout()->activate();
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->layout())
            child->layout()->activate();
    }
}

using Build = std::function<QWidget*(QWidget* a, QWidget* b)>;

}  // namespace

// Registering the std::function type lets it be used as a QTest data column.
Q_DECLARE_METATYPE(Build)

class TestLayoutBuilders : public QObject {
    Q_OBJECT
private slots:
    void placesItems_data();
    void placesItems();
    void appendedItemsFollowTheBox();
    void contentFillsItsHost();
    void cardHoldsItsContentInsideThePadding();
    void wrapStartsANewRunWhenTheNextDoesNotFit();
    void scrollColumnScrollsOnlyDownwards();
};

void TestLayoutBuilders::placesItems_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");

    // A column 200 wide: plain items fill the width and stack at their preferred heights.
    QTest::newRow("column stacks and fills the width") << Build([](QWidget* a, QWidget* b) {
        // Probes are 20 high, so a fills y 0 to 19 and b starts at 20; the stretch takes the
        // remaining 60 pixels.
        return column({a, b, stretch()});
    }) << QSize(200, 100) << QRect(0, 0, 200, 20) << QRect(0, 20, 200, 20);
    QTest::newRow("gap is a fixed space") << Build([](QWidget* a, QWidget* b) {
        // The 12-pixel gap moves b from 20 to 32.
        return column({a, gap(12), b, stretch()});
    }) << QSize(200, 100) << QRect(0, 0, 200, 20)
                                          << QRect(0, 32, 200, 20);
    QTest::newRow("stretch takes the free space") << Build([](QWidget* a, QWidget* b) {
        // The stretch between them pushes b to the bottom: 100 - 20 = 80.
        return column({a, stretch(), b});
    }) << QSize(200, 100) << QRect(0, 0, 200, 20) << QRect(0, 80, 200, 20);
    QTest::newRow("aligned keeps its width at the alignment") << Build([](QWidget* a, QWidget* b) {
        // Aligned items keep their 40-pixel hint: centred at (200 - 40) / 2 = 80, right-aligned at
        // 200 - 40 = 160.
        return column({aligned(a, Qt::AlignHCenter), aligned(b, Qt::AlignRight), stretch()});
    }) << QSize(200, 100) << QRect(80, 0, 40, 20) << QRect(160, 20, 40, 20);
    QTest::newRow("the box's cross alignment, and across ignoring it") << Build([](QWidget* a, QWidget* b) {
        // The box-wide cross alignment puts a at 160, while across(b) ignores it and spans the
        // full 200.
        return column({a, across(b), stretch()}, {.cross = Qt::AlignRight});
    }) << QSize(200, 100) << QRect(160, 0, 40, 20) << QRect(0, 20, 200, 20);
    QTest::newRow("padding and spacing") << Build([](QWidget* a, QWidget* b) {
        // Width is 200 - 10 - 6 = 184; b starts at 8 + 20 + 5 = 33.
        return column({a, b, stretch()}, {.padding = QMargins(10, 8, 6, 4), .spacing = 5});
    }) << QSize(200, 100) << QRect(10, 8, 184, 20)
                                         << QRect(10, 33, 184, 20);
    // A row 200 wide and 40 high.
    QTest::newRow("row: fill takes the free space, the rest keeps its width") << Build([](QWidget* a, QWidget* b) {
        // b keeps its 40 at x 160, and fill(a) takes 200 - 40 - 8 = 152.
        return row({fill(a), gap(8), b});
    }) << QSize(200, 40) << QRect(0, 0, 152, 40) << QRect(160, 0, 40, 40);
    QTest::newRow("row: fill with an alignment keeps its height") << Build([](QWidget* a, QWidget* b) {
        // The aligned fill still takes the free width (160) but keeps its 20-pixel height at the
        // bottom: y = 40 - 20.
        return row({fill(a, 1, Qt::AlignBottom), b});
    }) << QSize(200, 40) << QRect(0, 20, 160, 20) << QRect(160, 0, 40, 40);
    QTest::newRow("row: centred in the cross direction") << Build([](QWidget* a, QWidget* b) {
        // Vertical centring in a 40-high row gives y = (40 - 20) / 2 = 10 for both probes.
        return row({a, stretch(), b}, {.cross = Qt::AlignVCenter});
    }) << QSize(200, 40) << QRect(0, 10, 40, 20) << QRect(160, 10, 40, 20);
}

void TestLayoutBuilders::placesItems()
{
    QFETCH(Build, build);
    QFETCH(QSize, size);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    auto* a = new Probe;
    auto* b = new Probe;
    std::unique_ptr<QWidget> root(build(a, b));
    layOut(root.get(), size);
    QCOMPARE(placed(root.get(), a), first);
    QCOMPARE(placed(root.get(), b), second);
}

void TestLayoutBuilders::appendedItemsFollowTheBox()
{
    QWidget host;
    auto* a = new Probe;
    // setColumn returns the box it installs on the host, so append can add items to it afterwards.
    QBoxLayout* box = setColumn(&host, {a}, {.cross = Qt::AlignHCenter});
    auto* b = new Probe;
    auto* c = new Probe;
    // a and b are centred at x 80; b sits at 20 + 10 = 30, and across(c) spans the full width at y
    // 50.
    append(box, {gap(10), b, across(c), stretch()}, Qt::AlignHCenter);
    layOut(&host, QSize(200, 100));
    QCOMPARE(placed(&host, a), QRect(80, 0, 40, 20));
    QCOMPARE(placed(&host, b), QRect(80, 30, 40, 20));
    QCOMPARE(placed(&host, c), QRect(0, 50, 200, 20));
}

void TestLayoutBuilders::contentFillsItsHost()
{
    QWidget host;
    auto* content = new Probe;
    setContent(&host, content);
    layOut(&host, QSize(120, 90));
    // The content fills the host with no margins.
    QCOMPARE(placed(&host, content), QRect(0, 0, 120, 90));
}

void TestLayoutBuilders::cardHoldsItsContentInsideThePadding()
{
    auto* content = new Probe;
    std::unique_ptr<GlassCard> c(card(GlassIntensity::strong, QMargins(16, 12, 16, 12), content));
    QVERIFY(c->intensity() == GlassIntensity::strong);
    QVERIFY(!c->isTappable());
    layOut(c.get(), QSize(200, 80));
    // Padding of 16 and 12 leaves 200 - 32 = 168 by 80 - 24 = 56.
    QCOMPARE(content->geometry(), QRect(16, 12, 168, 56));
}

void TestLayoutBuilders::wrapStartsANewRunWhenTheNextDoesNotFit()
{
    auto* a = new Probe;
    auto* b = new Probe;
    auto* c = new Probe;
    std::unique_ptr<QWidget> chips(wrap(8, 6, {a, b, c}));
    chips->resize(100, 60);
    // The wrap widget is never shown, so its layout is given geometry directly.
    chips->layout()->setGeometry(chips->rect());
    // a sits at 0 and b at 40 + 8 = 48; c would end at 136, past 100, so it starts a new run at 20
    // + 6 = 26.
    QCOMPARE(a->geometry(), QRect(0, 0, 40, 20));
    QCOMPARE(b->geometry(), QRect(48, 0, 40, 20));
    QCOMPARE(c->geometry(), QRect(0, 26, 40, 20));
    // Two runs need 20 + 6 + 20 = 46 pixels at width 100.
    QCOMPARE(chips->layout()->heightForWidth(100), 46);
}

void TestLayoutBuilders::scrollColumnScrollsOnlyDownwards()
{
    auto* top = new Probe;
    auto* tall = new Probe;
    tall->setMinimumHeight(400);
    std::unique_ptr<QScrollArea> area(scrollColumn({top, gap(10), tall}, QMargins(16, 8, 16, 24)));
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(area->widgetResizable());
    QVERIFY(!area->widget()->autoFillBackground());
    area->resize(300, 200);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    // The content is as wide as the viewport, with the padding inside it.
    QCOMPARE(top->width(), area->viewport()->width() - 32);
    QCOMPARE(top->mapTo(area->widget(), QPoint(0, 0)), QPoint(16, 8));
    // The scroll range is the content height (top padding 8, probe 20, gap 10, tall probe 400,
    // bottom padding 24) less the viewport height.
    QCOMPARE(area->verticalScrollBar()->maximum(), 8 + 20 + 10 + 400 + 24 - area->viewport()->height());

    // Shorter than the area: it stays at the top.
    auto* only = new Probe;
    std::unique_ptr<QScrollArea> roomy(scrollColumn({only}));
    roomy->resize(300, 400);
    roomy->show();
    QVERIFY(QTest::qWaitForWindowExposed(roomy.get()));
    // With no padding given, the only probe starts at the top-left, spans the viewport width and
    // keeps its 20-pixel height instead of stretching to fill the area.
    QCOMPARE(only->geometry(), QRect(0, 0, roomy->viewport()->width(), 20));
}

QTEST_MAIN(TestLayoutBuilders)
#include "tst_layout_builders.moc"
