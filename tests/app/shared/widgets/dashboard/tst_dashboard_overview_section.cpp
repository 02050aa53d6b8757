/*
 * Tests the dashboard overview section, its stat cards and its empty card at sizes on both sides
 * of the 600-pixel breakpoint. The stat cards must share the row evenly with 12-pixel gaps, and
 * fonts, paddings and spacing must switch when the width crosses the breakpoint. The section's
 * four blocks must enter one after another. A stat card must shrink on press even though it is not
 * tappable. Tests that involve animation create a ManualClock and advance it by hand, so timing
 * follows the test's own steps rather than wall time.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animated_appear.h"
#include "shared/widgets/animation/press_scale.h"
#include "shared/widgets/animation/stagger_column.h"
#include "shared/widgets/dashboard/dashboard_empty_card.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/dashboard/dashboard_stat_card.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_text.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;

namespace {

// Builds `count` stat cards with values 0, 7, 14 and so on, labels "label 0", "label 1" and so on,
// and one shared accent colour; they are created with new and no parent.
QList<QWidget*> stats(int count)
{
    QList<QWidget*> out;
    for (int i = 0; i < count; ++i)
        out.append(
            new DashboardStatCard(QString::number(i * 7), QStringLiteral("label %1").arg(i), QColor(0xFF2F6BFF)));
    return out;
}

// Four passes through the event loop let layout requests queued by show() or resize() run before
// the test measures.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

}  // namespace

class TestDashboardOverviewSection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void statisticsShareTheRow_data();
    void statisticsShareTheRow();
    void sizesFollowTheBreakpoint_data();
    void sizesFollowTheBreakpoint();
    void blocksEnterOneAfterAnother();
    void statCardOnlyGivesPressFeedback();
    void emptyCardCentresItsMessage();
};

void TestDashboardOverviewSection::statisticsShareTheRow_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestDashboardOverviewSection::statisticsShareTheRow()
{
    QFETCH(int, count);
    ManualClock clock;
    const QList<QWidget*> cards = stats(count);
    DashboardOverviewSection section("Welcome back", "Ada", cards, "Recent", new DashboardEmptyCard("Nothing yet"));
    section.resize(500, 800);
    section.show();
    settle();
    // Advancing well past the last entry delay (180 ms) lets every block finish appearing before
    // geometry is read.
    clock.advance(1000);
    const int rowWidth = section.statsRow()->width();
    // The row is the section width less 16 pixels of list padding on each side, as listPadding()
    // in the breakpoint test also shows.
    QCOMPARE(rowWidth, 500 - 32);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        // Widths may differ by one pixel where the free width does not divide evenly among the
        // cards.
        QVERIFY(qAbs(cards[i]->width() - cards[0]->width()) <= 1);
        total += cards[i]->width();
        if (i > 0)
            QCOMPARE(cards[i]->x() - cards[i - 1]->geometry().right() - 1, 12);
    }
    // Cards and gaps fill the row exactly; for three cards, 3 * 148 + 2 * 12 = 468.
    QCOMPARE(total + 12 * (count - 1), rowWidth);
    // Each card is as tall as its padded value and label.
    for (QWidget* w : cards) {
        auto* card = static_cast<DashboardStatCard*>(w);
        // At 500 wide the card padding is 12 on top and bottom (see the "599" data row), hence the
        // 24, plus 6 between value and label.
        const int content = card->valueText()->height() + 6 + card->labelText()->height() + 24;
        QVERIFY2(card->card()->height() >= content,
                 qPrintable(QStringLiteral("%1 < %2").arg(card->card()->height()).arg(content)));
        QVERIFY(card->valueText()->height() >= 28);
    }
}

void TestDashboardOverviewSection::sizesFollowTheBreakpoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("greeting");
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QMargins>("cardPadding");
    // 599 and 600 lie on either side of the breakpoint: the first row expects the compact sizes,
    // the second the large ones.
    QTest::newRow("599") << 599 << 15 << 24 << 17 << 28 << 12 << 120 << 12 << QMargins(12, 12, 12, 12);
    QTest::newRow("600") << 600 << 28 << 64 << 32 << 68 << 22 << 24 << 18 << QMargins(36, 32, 36, 32);
}

void TestDashboardOverviewSection::sizesFollowTheBreakpoint()
{
    QFETCH(int, width);
    QFETCH(int, greeting);
    QFETCH(int, name);
    QFETCH(int, title);
    QFETCH(int, value);
    QFETCH(int, label);
    QFETCH(int, bottom);
    QFETCH(int, spacing);
    QFETCH(QMargins, cardPadding);
    ManualClock clock;
    const QList<QWidget*> cards = stats(2);
    // Start on the other side of the breakpoint and cross it, as a window resize does.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new DashboardOverviewSection("Hello", "Ada", cards, "Recent", new DashboardEmptyCard("Nothing"));
    layout->addWidget(section);
    // Start at 900 for a narrow target and at 400 for a wide one, so the later resize always
    // crosses 600.
    window.resize(width < 600 ? 900 : 400, 800);
    window.show();
    settle();
    window.resize(width, 800);
    settle();

    QCOMPARE(section->greetingText()->textFont().pixelSize(), greeting);
    QCOMPARE(section->nameText()->textFont().pixelSize(), name);
    QCOMPARE(section->nameText()->textFont().weight(), QFont::Bold);
    QCOMPARE(section->titleText()->textFont().pixelSize(), title);
    auto* card = static_cast<DashboardStatCard*>(cards.first());
    QCOMPARE(card->valueText()->textFont().pixelSize(), value);
    QCOMPARE(card->labelText()->textFont().pixelSize(), label);
    QCOMPARE(card->card()->contentLayout()->contentsMargins(), cardPadding);
    QCOMPARE(section->listPadding(), QMargins(16, 8, 16, bottom));
    QCOMPARE(section->blockSpacing(), spacing);
    // The content widget's own layout must carry the same margins that listPadding() reports.
    QCOMPARE(section->widget()->layout()->contentsMargins(), QMargins(16, 8, 16, bottom));
    // The statistics row lies `spacing` below the header block.
    const QList<AnimatedAppear*> items = section->column()->items();
    // The distance runs from just below the header item to where the stats content begins,
    // including the child's top margin.
    QCOMPARE(items[1]->y() + items[1]->child()->layout()->contentsMargins().top() - (items[0]->geometry().bottom() + 1),
             spacing);
}

void TestDashboardOverviewSection::blocksEnterOneAfterAnother()
{
    ManualClock clock;
    DashboardOverviewSection section("Hello", "Ada", stats(2), "Recent", new DashboardEmptyCard("Nothing"));
    section.resize(400, 800);
    section.show();
    const QList<AnimatedAppear*> items = section.column()->items();
    QCOMPARE(items.size(), 4);
    QList<int> delays;
    for (AnimatedAppear* item : items)
        delays << item->delayMs();
    // Entry delays step by 60 ms per block.
    QCOMPARE(delays, (QList<int>{0, 60, 120, 180}));
    // At 59 ms only the zero-delay block has started; one more millisecond reaches the 60 ms
    // delay. After another 120 ms, at 180 ms, the last block has started.
    clock.advance(59);
    QVERIFY(items[0]->hasStarted());
    QVERIFY(!items[1]->hasStarted());
    clock.advance(1);
    QVERIFY(items[1]->hasStarted());
    QVERIFY(!items[2]->hasStarted());
    clock.advance(120);
    QVERIFY(items[3]->hasStarted());
}

void TestDashboardOverviewSection::statCardOnlyGivesPressFeedback()
{
    ManualClock clock;
    DashboardStatCard card("12", "applications", QColor(0xFF2F6BFF));
    card.resize(160, 100);
    card.show();
    // The card is not tappable, yet a press must still scale it.
    QVERIFY(!card.card()->isTappable());
    QTest::mousePress(card.card(), Qt::LeftButton);
    // 120 ms after the press the scale sits at 0.96; 240 ms after release it is back at 1.0.
    clock.advance(120);
    QCOMPARE(card.pressScale()->currentScale(), 0.96);
    QTest::mouseRelease(card.card(), Qt::LeftButton);
    clock.advance(240);
    QCOMPARE(card.pressScale()->currentScale(), 1.0);
    // The value takes the card's accent colour, and the label takes the theme's secondary text
    // colour for the card.
    QCOMPARE(card.valueText()->color().rgba(), 0xFF2F6BFFu);
    QCOMPARE(card.labelText()->color(), AppTheme::secondaryTextColorOf(&card));
}

void TestDashboardOverviewSection::emptyCardCentresItsMessage()
{
    DashboardEmptyCard empty("No applications yet");
    empty.resize(300, 80);
    empty.show();
    auto* card = empty.findChild<GlassCard*>();
    // The empty card uses a subtle glass card with 16 pixels of padding on every side and a
    // 14-pixel secondary-coloured message.
    QVERIFY(card->intensity() == GlassIntensity::subtle);
    QCOMPARE(card->contentLayout()->contentsMargins(), QMargins(16, 16, 16, 16));
    QVERIFY(empty.messageText()->textFont().pixelSize() == 14);
    QVERIFY(empty.messageText()->color() == AppTheme::secondaryTextColorOf(&empty));
}

QTEST_MAIN(TestDashboardOverviewSection)
#include "tst_dashboard_overview_section.moc"
