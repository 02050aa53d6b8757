// Small shared parts that every screen uses one of: the count badge in its two looks, the
// divider, and an overlay that keeps covering its window.
#include "core/theme/app_theme.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/status/app_count_badge.h"

#include <QImage>
#include <QTest>

#include <cstdlib>

using namespace talvine;

namespace {

const ThemedStyle<CountBadgeStyle>& badgeLook(const QString& name)
{
    return name == "bell" ? bellCountBadgeStyle() : filterCountBadgeStyle();
}

const ThemedStyle<DividerStyle>& dividerLook(const QString& name)
{
    if (name == "outline")
        return outlineDividerStyle();
    if (name == "row")
        return rowDividerStyle();
    if (name == "read state")
        return readStateDividerStyle();
    return documentDividerStyle();
}

// What the widget's own painting leaves on a transparent picture.
QImage painted(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Equal but for the rounding of premultiplied pixels.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
        && std::abs(a.blue() - b.blue()) <= 3 && std::abs(a.alpha() - b.alpha()) <= 1;
}

}  // namespace

class TestKitParts : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppTheme::apply(Brightness::light); }
    void countBadge_data();
    void countBadge();
    void divider_data();
    void divider();
    void coverFollowsTheWindow();
};

void TestKitParts::countBadge_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<bool>("shadow");
    for (Brightness b : {Brightness::light, Brightness::dark}) {
        const char* theme = b == Brightness::dark ? "dark" : "light";
        QTest::addRow("bell %s", theme) << QString("bell") << b << 16 << false;
        QTest::addRow("filter %s", theme) << QString("filter") << b << 20 << true;
    }
}

void TestKitParts::countBadge()
{
    QFETCH(QString, look);
    QFETCH(Brightness, brightness);
    const ThemedStyle<CountBadgeStyle>& style = badgeLook(look);
    QFETCH(int, minSize);
    QFETCH(bool, shadow);
    AppTheme::apply(brightness);
    AppCountBadge badge(style);
    badge.setLabel("3");
    // A short label keeps the pill round; a long one widens it.
    QCOMPARE(badge.pillSize(), QSize(minSize, minSize));
    QCOMPARE(badge.shadowRoom() > 0, shadow);
    QCOMPARE(badge.size(), badge.pillSize() + QSize(2, 2) * badge.shadowRoom());
    const int round = badge.width();
    badge.setLabel("99+");
    QVERIFY(badge.width() > round);
    QCOMPARE(badge.pillSize().height(), minSize);
    // Filled in the look's colour of the theme, and transparent to the pointer.
    const CountBadgeStyle& shown = style.of(brightness);
    badge.setLabel("");
    const QPoint inside(badge.shadowRoom() + minSize / 2, badge.shadowRoom() + 3);
    QVERIFY(near(painted(badge).pixelColor(inside), shown.fill));
    QVERIFY(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestKitParts::divider_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lineY");
    QTest::newRow("outline") << QString("outline") << 1 << 0;
    QTest::newRow("row") << QString("row") << 1 << 0;
    QTest::newRow("read state") << QString("read state") << 1 << 0;
    QTest::newRow("document") << QString("document") << 20 << 10;
}

void TestKitParts::divider()
{
    QFETCH(QString, name);
    QFETCH(int, height);
    QFETCH(int, lineY);
    const ThemedStyle<DividerStyle>& look = dividerLook(name);
    for (Brightness b : {Brightness::light, Brightness::dark}) {
        AppTheme::apply(b);
        AppDivider line(look);
        line.resize(50, line.height());
        QCOMPARE(line.height(), height);
        QCOMPARE(line.color(), look.of(b).color);
        // One row of the strip holds the line, in the middle; the rest stays clear.
        const QImage image = painted(line);
        QList<int> drawn;
        for (int y = 0; y < height; ++y) {
            if (image.pixelColor(10, y).alpha() > 0)
                drawn.append(y);
        }
        QCOMPARE(drawn.size(), 1);
        QVERIFY(std::abs(drawn.first() - lineY) <= 1);
        QVERIFY(near(image.pixelColor(10, drawn.first()), look.of(b).color));
    }
}

void TestKitParts::coverFollowsTheWindow()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* overlay = new QWidget(&window);
    WindowResizeFollower::cover(overlay);
    overlay->show();
    QCOMPARE(overlay->geometry(), window.rect());
    window.resize(420, 700);
    QTRY_COMPARE(overlay->geometry(), QRect(0, 0, 420, 700));
    // Also when it is made to cover after it was shown.
    auto* late = new QWidget(&window);
    late->show();
    WindowResizeFollower::cover(late);
    window.resize(1000, 500);
    QTRY_COMPARE(late->geometry(), QRect(0, 0, 1000, 500));
}

QTEST_MAIN(TestKitParts)
#include "tst_kit_parts.moc"
