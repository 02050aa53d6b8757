// The sliding page area on a hand-moved animation clock.
#include "clock/manual_clock.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/layout/sliding_page_area.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace talvine;

namespace {

// The width of both the window and the area; every slide offset scales by it.
constexpr int kWidth = 400;

// An area of `count` labelled pages in a shown window, logging each page it builds.
struct Host {
    QWidget window;
    // Each factory call appends its page index here, so the order in which pages were built can be
    // compared.
    QList<int> built;
    SlidingPageArea* area;

    explicit Host(int count)
    {
        QList<SlidingPageArea::PageFactory> pages;
        for (int i = 0; i < count; ++i) {
            // The factory captures this, so each call logs to this host's list.
            pages.append([this, i] {
                built.append(i);
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("page%1").arg(i));
                return page;
            });
        }
        area = new SlidingPageArea(pages);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(area);
        window.resize(kWidth, 300);
    }
    // The pages on screen now.
    QList<int> visible() const
    {
        QList<int> shown;
        for (int i = 0; i < area->count(); ++i) {
            if (area->page(i) && area->page(i)->isVisible())
                shown.append(i);
        }
        return shown;
    }
    int x(int index) const { return area->page(index)->geometry().x(); }
};

// t is the elapsed time over kSlideMs, capped at 1. The result is the distance still to travel, (1
// − ease(t)) × 400, rounded: 400 at 0 ms and 0 at kSlideMs.
int expectedOffset(qint64 elapsedMs)
{
    const qreal t = std::min<qreal>(1.0, qreal(elapsedMs) / SlidingPageArea::kSlideMs);
    return int(std::lround((1.0 - MotionCurves::easeOutExpo().valueForProgress(t)) * kWidth));
}

}  // namespace

class TestSlidingPageArea : public QObject {
    Q_OBJECT
private slots:
    void pagesAreBuiltOnFirstShow();
    void slidesOnlyBetweenTheTwoPages_data();
    void slidesOnlyBetweenTheTwoPages();
    void aNewTargetEndsTheRunningSlide();
    void leftPagesGoWhenAskedTo();
};

void TestSlidingPageArea::pagesAreBuiltOnFirstShow()
{
    ManualClock clock;
    Host host(4);
    // Hidden, a change of page builds nothing.
    host.area->setCurrentIndex(1);
    // While hidden, changing the page builds nothing.
    QVERIFY(host.built.isEmpty());
    host.window.show();
    // Showing builds only the current page, and it fills the area.
    QCOMPARE(host.built, QList<int>{1});
    QCOMPARE(host.visible(), QList<int>{1});
    QCOMPARE(host.area->page(1)->geometry(), host.area->rect());

    host.area->setCurrentIndex(3);
    QCOMPARE(host.built, (QList<int>{1, 3}));
    clock.advance(SlidingPageArea::kSlideMs);
    QWidget* third = host.area->page(3);
    host.area->setCurrentIndex(1);
    clock.advance(SlidingPageArea::kSlideMs);
    host.area->setCurrentIndex(3);
    clock.advance(SlidingPageArea::kSlideMs);
    // Built once, kept after: the same page object comes back.
    QCOMPARE(host.built, (QList<int>{1, 3}));
    QCOMPARE(host.area->page(3), third);
    // Pages never asked for are never built.
    QCOMPARE(host.area->page(0), nullptr);
    QCOMPARE(host.area->page(2), nullptr);
    // Out of range changes nothing.
    host.area->setCurrentIndex(4);
    host.area->setCurrentIndex(-1);
    QCOMPARE(host.area->currentIndex(), 3);
}

void TestSlidingPageArea::slidesOnlyBetweenTheTwoPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("forward past a page") << 0 << 2;
    QTest::newRow("back past a page") << 2 << 0;
    QTest::newRow("next page") << 1 << 2;
    QTest::newRow("previous page") << 1 << 0;
}

void TestSlidingPageArea::slidesOnlyBetweenTheTwoPages()
{
    QFETCH(int, from);
    QFETCH(int, to);
    ManualClock clock;
    Host host(3);
    host.window.show();
    // Every page built once, then resting on `from`.
    for (int i : {1, 2, from}) {
        host.area->setCurrentIndex(i);
        clock.advance(SlidingPageArea::kSlideMs);
    }
    QCOMPARE(host.visible(), QList<int>{from});

    host.area->setCurrentIndex(to);
    QCOMPARE(host.area->currentIndex(), to);
    QVERIFY(host.area->isSliding());
    const int direction = to > from ? 1 : -1;
    const QList<int> both = from < to ? QList<int>{from, to} : QList<int>{to, from};
    const qint64 start = clock.now();
    for (qint64 elapsed : {0, 48, 96, 192, 288, 368}) {
        clock.advance(start + elapsed - clock.now());
        QCOMPARE(host.visible(), both);
        // The incoming page starts one width off on the side it comes from and eases to 0. Going
        // forward, at 0 ms it is at 400 while the leaving page is at 0. The leaving page always
        // stays exactly one width behind.
        QCOMPARE(host.x(to), direction * expectedOffset(elapsed));
        QCOMPARE(host.x(from), host.x(to) - direction * kWidth);
    }
    clock.advance(start + SlidingPageArea::kSlideMs - clock.now());
    QVERIFY(!host.area->isSliding());
    QCOMPARE(host.visible(), QList<int>{to});
    QCOMPARE(host.area->page(to)->geometry(), host.area->rect());
}

void TestSlidingPageArea::aNewTargetEndsTheRunningSlide()
{
    ManualClock clock;
    Host host(3);
    host.window.show();
    host.area->setCurrentIndex(2);
    clock.advance(SlidingPageArea::kSlideMs);
    host.area->setCurrentIndex(0);
    clock.advance(SlidingPageArea::kSlideMs);

    host.area->setCurrentIndex(1);
    clock.advance(100);
    // A new target mid-slide drops page 0, snaps page 1 to rest and starts from there.
    host.area->setCurrentIndex(2);
    // The first slide's leaving page is gone; the new one starts from page 1 at rest.
    QCOMPARE(host.visible(), (QList<int>{1, 2}));
    QCOMPARE(host.x(1), 0);
    QCOMPARE(host.x(2), kWidth);
    clock.advance(SlidingPageArea::kSlideMs);
    QCOMPARE(host.visible(), QList<int>{2});
    QCOMPARE(host.x(2), 0);
}

void TestSlidingPageArea::leftPagesGoWhenAskedTo()
{
    ManualClock clock;
    Host host(3);
    // Left pages are deleted once their slide-out ends.
    host.area->setDisposesLeftPages(true);
    host.window.show();
    QPointer<QWidget> first = host.area->page(0);
    QVERIFY(first);
    host.area->setCurrentIndex(2);
    // The leaving page slides out first, then goes.
    clock.advance(SlidingPageArea::kSlideMs / 2);
    QVERIFY(first && first->isVisible());
    clock.advance(SlidingPageArea::kSlideMs);
    QVERIFY(!first);
    QCOMPARE(host.area->page(0), nullptr);
    // Shown again, a page is built anew.
    host.area->setCurrentIndex(0);
    clock.advance(SlidingPageArea::kSlideMs);
    // Page 0 was built on show, page 2 on the first move, and page 0 again after its deletion.
    QCOMPARE(host.built, (QList<int>{0, 2, 0}));
    QCOMPARE(host.area->page(2), nullptr);
    QCOMPARE(host.visible(), QList<int>{0});
    // A hidden area lets the page go at once.
    host.window.hide();
    QPointer<QWidget> again = host.area->page(0);
    // While hidden, the change happens at once, so page 0 is deleted without a slide.
    host.area->setCurrentIndex(1);
    QVERIFY(!again);
}

QTEST_MAIN(TestSlidingPageArea)
#include "tst_sliding_page_area.moc"
