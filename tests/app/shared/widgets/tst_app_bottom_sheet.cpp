/*
 * Exercises the bottom sheet, the confirm dialog built on it and the desktop width wrapper inside
 * real, shown windows. Each sheet test creates a ManualClock and advances it by the sheet's own
 * enter or exit durations, so motion ends at exact points instead of after real waiting. Sheets
 * are opened either through the coroutine helpers, whose tasks are drained with
 * testing::waitForTask, or through AppBottomSheet::open, which returns the sheet directly. A
 * closed sheet is deleted later, so tests flush DeferredDelete events and check a QPointer to
 * prove it is gone.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_confirm_dialog.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"

#include "wait_for_task.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;

namespace {

// A light window of a given size with one field on the page behind the sheets.
struct Window {
    // Declared before behind, so the window exists when the field is created as its child; the
    // window owns and destroys the field.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    QLineEdit* behind = new QLineEdit(widget.get());
    // 720 by 800 unless a test asks for more; the window is shown, exposed and activated so focus
    // and key events reach it.
    explicit Window(QSize size = QSize(720, 800))
    {
        widget->setPalette(AppTheme::light().palette());
        widget->resize(size);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        widget->activateWindow();
    }
    // Returns the first sheet among the window's descendants, or null when none is open.
    AppBottomSheet* sheet() const { return widget->findChild<AppBottomSheet*>(); }
};

// A tall block of content that wants `height` pixels.
QWidget* block(int height)
{
    auto* w = new QWidget;
    // The layout honours the minimum height, so the sheet sees exactly this many pixels of
    // content.
    w->setMinimumHeight(height);
    return w;
}

}  // namespace

class TestAppBottomSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void confirmAnswersTrueOnlyForConfirm_data();
    void confirmAnswersTrueOnlyForConfirm();
    void sheetReturnsItsValueAndDismissalGivesNone();
    void heightFollowsContentUpToTheCap_data();
    void heightFollowsContentUpToTheCap();
    void aScrollableBodyFollowsItsContent();
    void smallDragSnapsBack();
    void tabStaysInsideTheSheet();
    void windowGoneWhileOpenAnswersNo();
    void dismissAllClosesEverySheetOfTheWindowAtOnce();
    void desktopWrapperLimitsWidth_data();
    void desktopWrapperLimitsWidth();
};

// Each row names one way of closing the confirm dialog; only the confirm button resolves the task
// to true.
void TestAppBottomSheet::confirmAnswersTrueOnlyForConfirm_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("confirm button") << QStringLiteral("confirm") << true;
    QTest::newRow("cancel button") << QStringLiteral("cancel") << false;
    QTest::newRow("close button") << QStringLiteral("close") << false;
    QTest::newRow("scrim tap") << QStringLiteral("scrim") << false;
    QTest::newRow("escape") << QStringLiteral("escape") << false;
    QTest::newRow("dragged away") << QStringLiteral("drag") << false;
}

void TestAppBottomSheet::confirmAnswersTrueOnlyForConfirm()
{
    QFETCH(QString, how);
    QFETCH(bool, expected);
    ManualClock clock;
    Window window;
    QCoro::Task<bool> answer
        = showGlassConfirmDialog(window.widget.get(), QStringLiteral("Delete job?"),
                                 QStringLiteral("This cannot be undone."), QStringLiteral("Delete"));
    AppBottomSheet* sheet = window.sheet();
    QVERIFY(sheet);
    // After the full enter duration the panel has reached its resting place, flush with the
    // window's bottom edge.
    clock.advance(AppBottomSheet::kEnterMs);
    // The confirm dialog caps its panel at 48 percent of the window height.
    QCOMPARE(sheet->maxHeightFraction(), 0.48);
    QWidget* panel = sheet->panel();
    // QRect::bottom is inclusive, so a panel flush with an 800-high window ends at row 799.
    QCOMPARE(panel->geometry().bottom(), window.widget->height() - 1);

    if (how == QLatin1String("confirm") || how == QLatin1String("cancel")) {
        auto* button = sheet->findChild<AppButton*>(how == QLatin1String("confirm") ? QStringLiteral("confirmAccept")
                                                                                    : QStringLiteral("confirmCancel"));
        QVERIFY(button);
        QCOMPARE(button->label(),
                 how == QLatin1String("confirm") ? QStringLiteral("Delete") : QStringLiteral("Cancel"));
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == QLatin1String("close")) {
        QCOMPARE(sheet->closeButton()->accessibleName(), QStringLiteral("Close"));
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    } else if (how == QLatin1String("scrim")) {
        // The click goes to the sheet itself at (20, 20): a panel at most 640 wide, centred in
        // 720, leaves 40 px free on each side, so the point is on the scrim.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
    } else if (how == QLatin1String("escape")) {
        // Escape is sent to whichever widget holds focus while the sheet is open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        // The press lands on the bar that holds the drag handle, 60 px left of its centre.
        QWidget* bar = sheet->dragHandle()->parentWidget();
        const QPoint start = bar->rect().center() - QPoint(60, 0);
        QTest::mousePress(bar, Qt::LeftButton, {}, start, 0);
        // The move is built by hand so its timestamp can be set: a drag of the whole panel height
        // 1000 ms after a press at time 0 closes the sheet.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, panel->height())),
                         bar->mapToGlobal(QPointF(start + QPoint(0, panel->height()))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        move.setTimestamp(1000);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, panel->height()), 0);
    }
    // Closing has begun as soon as the input is handled; the task resolves without advancing the
    // clock.
    QVERIFY(sheet->isClosing());
    QCOMPARE(testing::waitForTask(std::move(answer), 5000), expected);
    QPointer<AppBottomSheet> gone(sheet);
    // Running the exit duration plus a margin lets the sheet finish its motion and schedule
    // deletion, which the flush below performs.
    clock.advance(AppBottomSheet::kExitMs + 32);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
}

void TestAppBottomSheet::sheetReturnsItsValueAndDismissalGivesNone()
{
    ManualClock clock;
    Window window;
    QPointer<AppButton> pick;
    // The builder receives the sheet being built and returns its body; the QPointer lets the test
    // reach the button after the sheet owns it.
    QCoro::Task<QVariant> picked = showAppBottomSheet(window.widget.get(), [&pick](AppBottomSheet* sheet) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        pick = new AppButton(QStringLiteral("Pick"));
        column->addWidget(pick);
        // closeWith ends the sheet and resolves the task with the given value.
        QObject::connect(pick, &AppButton::clicked, sheet, [sheet] { sheet->closeWith(QStringLiteral("seven")); });
        return body;
    });
    clock.advance(AppBottomSheet::kEnterMs);
    QVERIFY(pick);
    // of() finds the sheet that encloses a widget placed in its body.
    QCOMPARE(AppBottomSheet::of(pick), window.sheet());
    QTest::mouseClick(pick, Qt::LeftButton);
    QCOMPARE(testing::waitForTask(std::move(picked), 5000).toString(), QStringLiteral("seven"));

    // A second close of the same sheet changes nothing; a dismissed sheet gives no value.
    clock.advance(400);
    // Flushing deletion of the first sheet makes window.sheet() find the new one rather than the
    // old.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoro::Task<QVariant> dismissed
        = showAppBottomSheet(window.widget.get(), [](AppBottomSheet*) { return block(40); });
    AppBottomSheet* sheet = window.sheet();
    // dismiss comes first, so the later closeWith(42) must not replace the empty result.
    sheet->dismiss();
    sheet->closeWith(42);
    QVERIFY(!testing::waitForTask(std::move(dismissed), 5000).isValid());
}

// With an 800-high window, short content gives its own height plus the top bar, while tall content
// is capped at fraction times 800: 0.85 × 800 = 680 and 0.94 × 800 = 752.
void TestAppBottomSheet::heightFollowsContentUpToTheCap_data()
{
    QTest::addColumn<int>("contentHeight");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<int>("expected");
    QTest::newRow("short content") << 200 << 0.85 << 200 + AppBottomSheet::kTopBarHeight;
    QTest::newRow("tall content, default cap") << 2000 << 0.85 << 680;
    QTest::newRow("tall content, 0.94") << 2000 << 0.94 << 752;
}

void TestAppBottomSheet::heightFollowsContentUpToTheCap()
{
    QFETCH(int, contentHeight);
    QFETCH(qreal, fraction);
    QFETCH(int, expected);
    ManualClock clock;
    // 1000 px wide, so the panel's width limit and not the window decides its width.
    Window window(QSize(1000, 800));
    AppBottomSheet* sheet = AppBottomSheet::open(
        window.widget.get(), [contentHeight](AppBottomSheet*) { return block(contentHeight); }, fraction);
    clock.advance(AppBottomSheet::kEnterMs);
    QCOMPARE(sheet->panel()->height(), expected);
    // At most 640 wide, centred.
    QCOMPARE(sheet->panel()->width(), AppBottomSheet::kMaxPanelWidth);
    // (1000 − 640) / 2 = 180 px from the left.
    QCOMPARE(sheet->panel()->x(), (1000 - 640) / 2);
    sheet->dismiss();
}

void TestAppBottomSheet::aScrollableBodyFollowsItsContent()
{
    ManualClock clock;
    Window window(QSize(1000, 800));
    QVBoxLayout* column = nullptr;
    AppBottomSheet* sheet = AppBottomSheet::open(window.widget.get(), [&column](AppBottomSheet*) -> QWidget* {
        auto* content = new QWidget;
        column = new QVBoxLayout(content);
        // Zero margins and spacing, so each block added later grows the content by exactly its own
        // height.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(block(100));
        return new AppBottomSheetScrollableContent(block(40), content);
    });
    clock.advance(AppBottomSheet::kEnterMs);
    const int first = sheet->panel()->height();
    // Content that arrives later (a list after its skeleton) makes the sheet taller, up to its cap.
    column->addWidget(block(200));
    // QTRY_COMPARE keeps processing events until the layout change reaches the panel or the
    // timeout runs out.
    QTRY_COMPARE(sheet->panel()->height(), first + 200);
    column->addWidget(block(2000));
    // A 2000 px block overflows, so the panel stops at the sheet's maximum height.
    QTRY_COMPARE(sheet->panel()->height(), sheet->maxPanelHeight());
    sheet->dismiss();
}

void TestAppBottomSheet::smallDragSnapsBack()
{
    ManualClock clock;
    Window window;
    AppBottomSheet* sheet = AppBottomSheet::open(window.widget.get(), [](AppBottomSheet*) { return block(300); });
    clock.advance(AppBottomSheet::kEnterMs);
    QWidget* panel = sheet->panel();
    // Resting position after the enter motion, the reference for the drag.
    const int restingY = panel->y();
    QWidget* bar = sheet->dragHandle()->parentWidget();
    const QPoint start = bar->rect().center() - QPoint(60, 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, start, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 40)),
                     bar->mapToGlobal(QPointF(start + QPoint(0, 40))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    move.setTimestamp(2000);  // slow: 40 px over two seconds
    QApplication::sendEvent(bar, &move);
    // While dragging, the panel follows the pointer pixel for pixel.
    QCOMPARE(panel->y(), restingY + 40);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 40), 2000);
    // 40 px, slowly, is neither far nor fast enough to close the sheet.
    QVERIFY(!sheet->isClosing());
    clock.advance(AppBottomSheet::kExitMs + 16);
    // Within the exit duration plus a margin the panel is back where it rested.
    QCOMPARE(panel->y(), restingY);
    sheet->dismiss();
}

void TestAppBottomSheet::tabStaysInsideTheSheet()
{
    ManualClock clock;
    Window window;
    QLineEdit* inside = nullptr;
    AppBottomSheet* sheet = AppBottomSheet::open(window.widget.get(), [&inside](AppBottomSheet*) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        inside = new QLineEdit;
        column->addWidget(inside);
        return body;
    });
    clock.advance(AppBottomSheet::kEnterMs);
    inside->setFocus();
    // Four presses with one field inside force focus to cycle; each time it must still be within
    // the sheet.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
    }
    // The field behind the sheet never gains focus.
    QVERIFY(!window.behind->hasFocus());
    sheet->dismiss();
}

void TestAppBottomSheet::windowGoneWhileOpenAnswersNo()
{
    ManualClock clock;
    auto window = std::make_unique<Window>();
    QCoro::Task<bool> answer = showGlassConfirmDialog(window->widget.get(), QStringLiteral("Withdraw?"),
                                                      QStringLiteral("Sure?"), QStringLiteral("Withdraw"));
    // Destroying the window while the dialog is open must resolve the task to false without any
    // click.
    window.reset();
    QCOMPARE(testing::waitForTask(std::move(answer), 5000), false);
}

void TestAppBottomSheet::dismissAllClosesEverySheetOfTheWindowAtOnce()
{
    ManualClock clock;
    Window window;
    Window other;
    QCoro::Task<bool> confirm
        = showGlassConfirmDialog(window.widget.get(), QStringLiteral("Delete job?"),
                                 QStringLiteral("This cannot be undone."), QStringLiteral("Delete"));
    clock.advance(AppBottomSheet::kEnterMs);
    // One more, still rising when the session ends.
    QCoro::Task<QVariant> picked = showAppBottomSheet(window.widget.get(), [](AppBottomSheet*) { return block(80); });
    // Half the enter duration, so this second sheet is still in motion when dismissed.
    clock.advance(AppBottomSheet::kEnterMs / 2);
    // A sheet on another window, to show dismissAll touches only one window.
    AppBottomSheet* elsewhere = AppBottomSheet::open(other.widget.get(), [](AppBottomSheet*) { return block(80); });
    const QList<AppBottomSheet*> sheets = window.widget->findChildren<AppBottomSheet*>();
    QCOMPARE(sheets.size(), 2);
    // QPointers let the test see when each sheet has been deleted.
    QList<QPointer<AppBottomSheet>> guarded(sheets.cbegin(), sheets.cend());

    // Passes the field behind the sheets, not the window itself, and both sheets of that window
    // still close.
    AppBottomSheet::dismissAll(window.behind);
    // Gone from sight at once, without the exit motion.
    for (const QPointer<AppBottomSheet>& sheet : std::as_const(guarded))
        QVERIFY(sheet && !sheet->isVisible() && sheet->isClosing());
    // The confirm dialog answers false and the plain sheet gives an invalid value, as for any
    // dismissal.
    QCOMPARE(testing::waitForTask(std::move(confirm), 5000), false);
    QVERIFY(!testing::waitForTask(std::move(picked), 5000).isValid());
    // Flushing deferred deletes is enough to remove both sheets; no clock advance is needed after
    // an instant dismissal.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<AppBottomSheet>& sheet : std::as_const(guarded))
        QVERIFY(!sheet);
    // Another window's sheet stays open.
    QVERIFY(elsewhere->isVisible() && !elsewhere->isClosing());
    elsewhere->dismiss();
}

void TestAppBottomSheet::desktopWrapperLimitsWidth_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QRect>("childRect");
    // At 1400 the content is a 960 column centred at 220 with 24 px insets, so x = 244 and width
    // 912; at 600 only the insets apply; at 500 the child takes the whole width.
    QTest::newRow("desktop 1400") << 1400 << QRect((1400 - 960) / 2 + 24, 0, 960 - 48, 300);
    QTest::newRow("exactly 600") << 600 << QRect(24, 0, 600 - 48, 300);
    QTest::newRow("narrow 500") << 500 << QRect(0, 0, 500, 300);
}

void TestAppBottomSheet::desktopWrapperLimitsWidth()
{
    QFETCH(int, windowWidth);
    QFETCH(QRect, childRect);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Zero layout margins so the wrapper receives the window's full width.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget;
    auto* wrapper = new DesktopContentWrapper(child, QMargins(24, 0, 24, 0));
    layout->addWidget(wrapper);
    window.resize(windowWidth, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(child->geometry(), childRect);
}

QTEST_MAIN(TestAppBottomSheet)
#include "tst_app_bottom_sheet.moc"
