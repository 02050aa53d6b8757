// The thin indeterminate progress bar on a hand-moved animation clock.
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/loading/app_linear_progress.h"
#include "shared/widgets/paint/kit_color.h"

#include <QTest>
#include <QVBoxLayout>

using namespace talvine;

namespace {

bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Which of `columns` evenly spread points along the bar are filled (primary) now.
QString filled(QWidget& bar, int columns = 10)
{
    const QImage image = bar.grab().toImage();
    const QColor primary = AppTheme::light().colorScheme.primary;
    QString marks;
    for (int i = 0; i < columns; ++i) {
        const int x = int((i + 0.5) * image.width() / columns);
        marks += near(image.pixelColor(x, 1), primary) ? QLatin1Char('#') : QLatin1Char('.');
    }
    return marks;
}

}  // namespace

class TestAppLinearProgress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void thinBarRunsItsCycle();
};

void TestAppLinearProgress::thinBarRunsItsCycle()
{
    ManualClock clock;
    QWidget window;
    window.setPalette(AppTheme::light().palette());
    auto* column = new QVBoxLayout(&window);
    auto* bar = new AppLinearProgress;
    column->addWidget(bar);
    column->addStretch(1);
    window.resize(400, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->height(), 2);
    QCOMPARE(bar->width(), window.width() - column->contentsMargins().left() - column->contentsMargins().right());

    // The track alone at the start: primary at 0.24 over the window.
    const QColor track
        = compositeOver(withAlpha(AppTheme::light().colorScheme.primary, 0.24), window.palette().window().color());
    QVERIFY2(near(bar->grab().toImage().pixelColor(200, 0), track), "track");
    QCOMPARE(filled(*bar), QStringLiteral(".........."));
    // The first segment grows from the left edge, runs across and leaves at the right.
    clock.advance(150);
    QCOMPARE(filled(*bar).left(1), QStringLiteral("#"));
    clock.advance(450);
    const QString middle = filled(*bar);
    QVERIFY2(middle.startsWith(QLatin1Char('.')) && middle.contains(QStringLiteral("####")), qPrintable(middle));
    // Once it has left, the second one enters from the left.
    clock.advance(490);
    const QString second = filled(*bar);
    QVERIFY2(second.startsWith(QLatin1Char('#')) && second.endsWith(QStringLiteral("...")), qPrintable(second));
    // Over a whole cycle it comes back to where it began.
    clock.advance(AppLinearProgress::kCycleMs - 1090);
    QCOMPARE(filled(*bar), QStringLiteral(".........."));
}

QTEST_MAIN(TestAppLinearProgress)
#include "tst_app_linear_progress.moc"
