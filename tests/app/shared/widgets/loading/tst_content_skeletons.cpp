/*
 * Tests the skeleton loading placeholders. AppSkeletonizer computes a sweep position from the
 * clock, and bones under it are painted with the shimmer colour at their position; the tests
 * sample those pixels frame by frame against the theme's base and highlight colours. A bone
 * outside a skeletonizer shows only the base colour. Presses over a skeletonized subtree never
 * reach its controls but still reach the window behind. Further tests check that the worker tile,
 * applicant row and conversation row skeletons size their bones to the space they get. The last
 * test checks that the skeletonizer's bone count follows bone destruction and the skeletonizer's
 * own visibility.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/loading/skeleton_bone.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;

Q_DECLARE_METATYPE(talvine::Brightness)

namespace {

// findChildren returns bones in object-tree order rather than on-screen order, so callers that
// need screen order pass the result through ordered().
QList<SkeletonBone*> bonesOf(QWidget* root, SkeletonBone::Kind kind)
{
    QList<SkeletonBone*> out;
    for (SkeletonBone* bone : root->findChildren<SkeletonBone*>()) {
        if (bone->kind() == kind)
            out << bone;
    }
    return out;
}

// Bones in reading order (top to bottom, then left to right).
QList<SkeletonBone*> ordered(QList<SkeletonBone*> bones, QWidget* root)
{
    // Sorting by y first, then by x, gives reading order in the root's coordinates.
    std::sort(bones.begin(), bones.end(), [root](SkeletonBone* a, SkeletonBone* b) {
        const QPoint pa = a->mapTo(root, QPoint(0, 0));
        const QPoint pb = b->mapTo(root, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return bones;
}

QRect rectIn(QWidget* w, QWidget* root)
{
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

// Lets pending layout passes run (a resize that changes sizes asks for another pass).
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    // Only RGB channels are compared, each within `tolerance`; alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Records presses that reach it.
class PressTarget : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        // Accepting the press keeps it from travelling further up the parent chain.
        e->accept();
    }
};

}  // namespace

class TestContentSkeletons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void sweepRunsOverTheBandOnceEveryTwoSeconds_data();
    void sweepRunsOverTheBandOnceEveryTwoSeconds();
    void shimmerRunsBetweenBaseAndHighlight_data();
    void shimmerRunsBetweenBaseAndHighlight();
    void bonesOutsideASkeletonizerShowTheBaseColour();
    void tapsOnASkeletonReachWhatLiesBehind();
    void workerTileAdaptsToItsSpace_data();
    void workerTileAdaptsToItsSpace();
    void applicantRowActionsTakeFortyTwoMore();
    void lineBonesShrinkInANarrowRow();
    void bonesLeaveTheirSkeletonizerWhenDestroyed();
};

void TestContentSkeletons::sweepRunsOverTheBandOnceEveryTwoSeconds_data()
{
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<qreal>("value");
    // Over a 2000 ms period the value runs linearly from -0.5 to 1.5: value = -0.5 + 2 * (t mod
    // 2000) / 2000. For example, 7500 mod 2000 = 1500 gives 1.0, and 1999 gives 1.499.
    QTest::newRow("start") << qint64(0) << -0.5;
    QTest::newRow("quarter") << qint64(500) << 0.0;
    QTest::newRow("middle") << qint64(1000) << 0.5;
    QTest::newRow("just before the end") << qint64(1999) << 1.499;
    QTest::newRow("next sweep starts over") << qint64(2000) << -0.5;
    QTest::newRow("later sweep") << qint64(7500) << 1.0;
}

void TestContentSkeletons::sweepRunsOverTheBandOnceEveryTwoSeconds()
{
    QFETCH(qint64, nowMs);
    QFETCH(qreal, value);
    // The sweep is a floating-point result, so it is compared within a tolerance rather than
    // exactly.
    QVERIFY(qAbs(AppSkeletonizer::sweepValue(nowMs, AppTheme::light().skeleton) - value) < 1e-9);
}

void TestContentSkeletons::shimmerRunsBetweenBaseAndHighlight_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("highlight");
    QTest::newRow("light") << Brightness::light << QColor(0xD8, 0xE0, 0xEA) << QColor(0xF6, 0xF8, 0xFB);
    QTest::newRow("dark") << Brightness::dark << QColor(0x21, 0x27, 0x33) << QColor(0x30, 0x39, 0x4A);
}

void TestContentSkeletons::shimmerRunsBetweenBaseAndHighlight()
{
    QFETCH(Brightness, brightness);
    QFETCH(QColor, base);
    QFETCH(QColor, highlight);
    ManualClock clock;
    QWidget window;
    // The window palette comes from the theme under test; the expected base and highlight colours
    // differ between the rows.
    window.setPalette(AppTheme::of(brightness).palette());
    auto* layout = new QVBoxLayout(&window);
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setSpacing(8);
    v->addWidget(new ApplicationCardSkeleton);
    v->addWidget(new ApplicationCardSkeleton);
    auto* skeleton = new AppSkeletonizer(column);
    layout->addWidget(skeleton);
    window.resize(420, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The status pill of the second card: one sample point in its middle.
    SkeletonBone* pill = ordered(bonesOf(column, SkeletonBone::Kind::pill), column).last();
    const QPoint local = pill->rect().center();
    // shimmerColorAt takes a point in the skeletonizer's coordinates, so the sample point is
    // mapped there.
    const QPointF inSkeleton = pill->mapTo(skeleton, local);

    // Over one sweep the point sees the base colour and, as the band passes, the highlight; every
    // frame shows the colour the gradient gives that point.
    int darkest = 255 * 3, lightest = 0;
    QColor darkestColor, lightestColor;
    // 125 steps of 16 ms cover 2000 ms, one full sweep period.
    for (int step = 0; step < 125; ++step) {
        clock.advance(16);
        // The grabbed image is in device pixels, so the logical point is scaled by the device
        // pixel ratio.
        const QColor seen = pill->grab().toImage().pixelColor(local * pill->devicePixelRatio());
        QVERIFY2(near(seen, skeleton->shimmerColorAt(inSkeleton)),
                 qPrintable(QStringLiteral("frame %1: %2 vs %3")
                                .arg(step)
                                .arg(seen.name(), skeleton->shimmerColorAt(inSkeleton).name())));
        // The channel sum serves as a brightness measure to find the darkest and lightest frames.
        const int sum = seen.red() + seen.green() + seen.blue();
        if (sum < darkest) {
            darkest = sum;
            darkestColor = seen;
        }
        if (sum > lightest) {
            lightest = sum;
            lightestColor = seen;
        }
    }
    QVERIFY2(near(darkestColor, base), qPrintable(darkestColor.name()));
    // Frames land only every 16 ms and may miss the band's peak, so the highlight check allows a
    // tolerance of 12.
    QVERIFY2(near(lightestColor, highlight, 12), qPrintable(lightestColor.name()));

    // The cards stay glass cards under the skeleton.
    QCOMPARE(column->findChildren<GlassCard*>().size(), 2);
    QVERIFY(column->findChildren<GlassCard*>().first()->intensity() == GlassIntensity::medium);
}

void TestContentSkeletons::bonesOutsideASkeletonizerShowTheBaseColour()
{
    QWidget window;
    window.setPalette(AppTheme::dark().palette());
    auto* layout = new QVBoxLayout(&window);
    auto* bone = SkeletonBone::block(40, 20, 4);
    layout->addWidget(bone);
    window.show();
    const QImage image = bone->grab().toImage();
    // With no skeletonizer above it, the bone's centre shows the dark theme's base colour, the
    // same one the shimmer test expects as its darkest frame.
    QVERIFY(near(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x21, 0x27, 0x33)));
}

void TestContentSkeletons::tapsOnASkeletonReachWhatLiesBehind()
{
    PressTarget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    auto* button = new QPushButton(QStringLiteral("Open"));
    auto* card = new GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16));
    card->setTappable(true);
    card->contentLayout()->addWidget(SkeletonBone::line(120, 15));
    v->addWidget(button);
    v->addWidget(card);
    layout->addWidget(new AppSkeletonizer(content));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy clicks(button, &QPushButton::clicked);
    QSignalSpy taps(card, &GlassCard::tapped);
    // Each click lands at the centre of the button and then of the tappable card, sent through the
    // window so hit-testing decides who receives it.
    for (QWidget* target : {static_cast<QWidget*>(button), static_cast<QWidget*>(card)}) {
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }
    // Neither the button nor the card reacts, while the window behind them records both presses.
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(taps.count(), 0);
    QCOMPARE(window.presses, 2);
}

void TestContentSkeletons::workerTileAdaptsToItsSpace_data()
{
    QTest::addColumn<QSize>("space");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("avatar");
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<QList<int>>("chipWidths");
    QTest::addColumn<int>("buttonHeight");
    // Regular needs both width of at least 170 and height of at least 210: 169 x 210 and 170 x 209
    // each turn compact.
    QTest::newRow("200x240 regular") << QSize(200, 240) << false << 64 << 96 << QList<int>{64, 72} << 34;
    QTest::newRow("160x240 compact") << QSize(160, 240) << true << 52 << 88 << QList<int>{56, 62} << 30;
    QTest::newRow("200x200 compact") << QSize(200, 200) << true << 52 << 88 << QList<int>{56, 62} << 30;
    QTest::newRow("170x210 regular") << QSize(170, 210) << false << 64 << 96 << QList<int>{64, 72} << 34;
    QTest::newRow("169x210 compact") << QSize(169, 210) << true << 52 << 88 << QList<int>{56, 62} << 30;
    QTest::newRow("170x209 compact") << QSize(170, 209) << true << 52 << 88 << QList<int>{56, 62} << 30;
}

void TestContentSkeletons::workerTileAdaptsToItsSpace()
{
    QFETCH(QSize, space);
    QFETCH(bool, compact);
    QFETCH(int, avatar);
    QFETCH(int, nameWidth);
    QFETCH(QList<int>, chipWidths);
    QFETCH(int, buttonHeight);

    // The tile goes from one size to the other and back, as a grid resizes it.
    WorkerTileSkeleton tile;
    // Starting at 400 x 400 and then shrinking makes the tile change size, as a grid does.
    for (const QSize& size : {QSize(400, 400), space}) {
        tile.resize(size);
        tile.show();
        settle();
    }
    // The tile must accept the target size exactly, so the expectations refer to that size.
    QCOMPARE(tile.size(), space);
    QCOMPARE(tile.isCompact(), compact);
    const QList<SkeletonBone*> circles = bonesOf(&tile, SkeletonBone::Kind::circle);
    QCOMPARE(circles.size(), 1);
    QCOMPARE(circles.first()->width(), avatar);
    QCOMPARE(circles.first()->height(), avatar);
    const QList<SkeletonBone*> lines = ordered(bonesOf(&tile, SkeletonBone::Kind::line), &tile);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.first()->width(), nameWidth);
    const QList<SkeletonBone*> pills = ordered(bonesOf(&tile, SkeletonBone::Kind::pill), &tile);
    QCOMPARE(pills.size(), 2);
    QCOMPARE(pills[0]->width(), chipWidths[0]);
    QCOMPARE(pills[1]->width(), chipWidths[1]);
    // The chips sit centred, 6 apart.
    const QRect a = rectIn(pills[0], &tile), b = rectIn(pills[1], &tile);
    // right() is inclusive, so the gap between the chips is b.left() - a.right() - 1.
    QCOMPARE(b.left() - a.right() - 1, 6);
    // The midpoint of the chip pair must lie within one pixel of the tile's centre.
    QVERIFY(qAbs((a.left() + b.right()) / 2 - tile.width() / 2) <= 1);
    // The save toggle in the top-right corner, the two buttons at the bottom.
    QList<SkeletonBone*> blocks = ordered(bonesOf(&tile, SkeletonBone::Kind::block), &tile);
    QCOMPARE(blocks.size(), 3);
    // The topmost block is the 30 x 30 save toggle, 8 pixels in from the right edge.
    QCOMPARE(blocks[0]->size(), QSize(30, 30));
    QCOMPARE(rectIn(blocks[0], &tile).right(), tile.width() - 1 - 8);
    QCOMPARE(blocks[1]->height(), buttonHeight);
    QCOMPARE(blocks[2]->height(), buttonHeight);
    // The two bottom buttons share the width, up to one pixel of rounding.
    QVERIFY(qAbs(blocks[1]->width() - blocks[2]->width()) <= 1);
    // The first button's bottom edge sits 8 pixels above the tile's bottom.
    QCOMPARE(rectIn(blocks[1], &tile).bottom(), tile.height() - 1 - 8);
}

void TestContentSkeletons::applicantRowActionsTakeFortyTwoMore()
{
    // Measures how far the pill's right edge sits inside the card's right edge, in row
    // coordinates.
    auto pillRightInset = [](bool showActions) {
        ApplicantRowSkeleton row(showActions);
        row.resize(480, 100);
        row.show();
        settle();
        SkeletonBone* pill = bonesOf(&row, SkeletonBone::Kind::pill).first();
        auto* card = row.findChild<GlassCard*>();
        return rectIn(card, &row).right() - rectIn(pill, &row).right();
    };
    QCOMPARE(pillRightInset(false), 16);
    // Without actions the pill sits 16 in from the card edge; showing actions moves it 42 pixels
    // further in.
    QCOMPARE(pillRightInset(true) - pillRightInset(false), 42);
}

void TestContentSkeletons::lineBonesShrinkInANarrowRow()
{
    // In a narrow card the filling column gives its lines less than their width, and nothing
    // reaches past the card's padding.
    ConversationRowSkeleton row;
    row.resize(260, 100);
    row.show();
    settle();
    auto* card = row.findChild<GlassCard*>();
    // The inner rect is the card less 16 pixels of padding on each side; every bone must lie
    // inside it.
    const QRect inner = rectIn(card, &row).adjusted(16, 16, -16, -16);
    for (SkeletonBone* bone : row.findChildren<SkeletonBone*>())
        QVERIFY2(inner.contains(rectIn(bone, &row)),
                 qPrintable(QStringLiteral("bone at %1,%2 %3x%4")
                                .arg(rectIn(bone, &row).x())
                                .arg(rectIn(bone, &row).y())
                                .arg(bone->width())
                                .arg(bone->height())));
    const QList<SkeletonBone*> lines = ordered(bonesOf(&row, SkeletonBone::Kind::line), &row);
    QVERIFY(lines.size() == 3);
    // This holds only if the second line is narrower than 172 or the first is at most 112.
    QVERIFY(lines[1]->width() < 172 || lines[0]->width() <= 112);
}

void TestContentSkeletons::bonesLeaveTheirSkeletonizerWhenDestroyed()
{
    ManualClock clock;
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    auto* first = new DashboardStatCardSkeleton;
    v->addWidget(first);
    v->addWidget(new DashboardStatCardSkeleton);
    AppSkeletonizer skeleton(column);
    skeleton.show();
    // Each stat card skeleton contributes two bones to the count.
    QCOMPARE(skeleton.boneCount(), 4);
    delete first;
    // Deleting a card removes its bones from the count immediately.
    QCOMPARE(skeleton.boneCount(), 2);
    clock.advance(100);  // frames repaint only the living bones
    skeleton.hide();
    // Hiding the skeletonizer drops its count to zero, and showing it again counts the two
    // remaining bones.
    QCOMPARE(skeleton.boneCount(), 0);
    skeleton.show();
    QCOMPARE(skeleton.boneCount(), 2);
}

QTEST_MAIN(TestContentSkeletons)
#include "tst_content_skeletons.moc"
