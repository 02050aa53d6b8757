/*
 * Checks the top toasts on a window nested like the application's. A toast shown from any widget
 * reaches the toaster installed on the root. Toasts stack top-centred with the newest first, and
 * each leaves after its lifetime and exit animation. Each kind takes its own colours, and toasts
 * stay visible above bottom sheets and the document viewer. Each test creates a ManualClock before
 * its Root and moves time only through clock.advance. Toasts count as gone only after posted
 * deferred deletes are flushed.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/paint/kit_color.h"
#include "toast_on_screen.h"

#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;

// Registers AppToastKind as a metatype so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(talvine::AppToastKind)

namespace {

// The application root with its toaster and a page inside it, nested as the program nests them:
// the root installs its toaster inside a scope that has no window yet, and the scope then becomes
// the central widget of the main window (sheets and viewers open on that window, beside it).
struct Root {
    QMainWindow window;
    // Members are initialised in declaration order, so scope exists before root is parented to it,
    // and root exists before page; setCentralWidget later gives the window ownership of scope.
    QWidget* scope = new QWidget;
    QWidget* root = new QWidget(scope);
    QWidget* page = new QWidget(root);
    // Set in the constructor once the layouts exist.
    AppToaster* toaster;
    Root()
    {
        window.setPalette(AppTheme::light().palette());
        auto* outer = new QVBoxLayout(scope);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(root);
        auto* inner = new QVBoxLayout(root);
        inner->addWidget(page);
        // Installed while root's top level is still scope, before scope is moved into the window.
        toaster = AppToaster::install(root);
        window.setCentralWidget(scope);
        window.resize(800, 600);
        // The window is shown so the toaster has a real width for the centring and position
        // checks.
        window.show();
    }
    // A toast that ends its exit animation is deleted later, not at once; sending the posted
    // DeferredDelete events now lets the QPointer and toasts() reflect that deletion.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

class TestAppTopToast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void toastGoesAfterThreeSeconds();
    void toastsStackTopCentreNewestFirst();
    void kindsTakeTheirColours_data();
    void kindsTakeTheirColours();
    void findsTheToasterFromASheet();
    void toastsShowOverSheetsAndViewers_data();
    void toastsShowOverSheetsAndViewers();
    void installIsIdempotent();
};

void TestAppTopToast::toastGoesAfterThreeSeconds()
{
    ManualClock clock;
    Root r;
    AppToast::showSuccess(r.page, QStringLiteral("Application sent"));
    QCOMPARE(r.toaster->toasts().size(), 1);
    // A QPointer, so once the toast is deleted the final check reads null instead of a dangling
    // pointer.
    QPointer<AppToastView> toast = r.toaster->toasts().first();
    QCOMPARE(toast->message(), QStringLiteral("Application sent"));
    // At 16 ms short of the lifetime the toast must still be resting; the next 16 ms reach the
    // lifetime exactly and start its dismissal.
    clock.advance(AppToaster::kLifetimeMs - 16);
    QVERIFY(!toast->isDismissing());
    clock.advance(16);
    QVERIFY(toast->isDismissing());
    // Waiting the exit time plus 16 ms lets the exit animation finish before the deferred delete
    // is flushed.
    clock.advance(AppToaster::kExitMs + 16);
    r.flushDeletes();
    QVERIFY(!toast);
    QVERIFY(r.toaster->toasts().isEmpty());
}

void TestAppTopToast::toastsStackTopCentreNewestFirst()
{
    ManualClock clock;
    Root r;
    AppToast::showInfo(r.page, QStringLiteral("First"));
    // The two toasts start one second apart, so their lifetimes end one second apart.
    clock.advance(1000);
    AppToast::showError(r.page, QStringLiteral("Second, a longer message than the first"));
    const QList<AppToastView*> shown = r.toaster->toasts();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0]->message(), QStringLiteral("Second, a longer message than the first"));
    QCOMPARE(shown[1]->message(), QStringLiteral("First"));
    for (AppToastView* toast : shown) {
        const QRect box = toast->boxRect().translated(toast->pos());
        // A tolerance of one pixel absorbs the rounding of an odd width halved.
        QVERIFY(std::abs(box.center().x() - r.toaster->width() / 2) <= 1);
        QVERIFY(box.width() <= AppToaster::kMaxBoxWidth);
    }
    const QRect newer = shown[0]->boxRect().translated(shown[0]->pos());
    const QRect older = shown[1]->boxRect().translated(shown[1]->pos());
    QCOMPARE(newer.top(), AppToaster::kTopMargin);
    // QRect::bottom() is top + height - 1, hence the + 1 before the gap.
    QCOMPARE(older.top(), newer.bottom() + 1 + AppToaster::kGap);
    // Each keeps its own three seconds: the first goes, the second stays and moves up.
    clock.advance(2000 + AppToaster::kExitMs + 16);
    // At 1000 + 2000 + exit + 16 ms the first toast is past its lifetime and exit; the second,
    // shown 1000 ms later, is that much younger.
    r.flushDeletes();
    QCOMPARE(r.toaster->toasts().size(), 1);
    QCOMPARE(r.toaster->toasts().first()->boxRect().translated(r.toaster->toasts().first()->pos()).top(),
             AppToaster::kTopMargin);
    // The toaster lets the pointer through to the page.
    QVERIFY(r.toaster->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestAppTopToast::kindsTakeTheirColours_data()
{
    QTest::addColumn<AppToastKind>("kind");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<qreal>("fill");
    QTest::addColumn<qreal>("border");
    const AppColorScheme& s = AppTheme::light().colorScheme;
    // Success takes a fixed accent, while error and info take colours from the light scheme.
    QTest::newRow("success") << AppToastKind::success << QColor::fromRgba(0xFF0E9F6E) << 0.10 << 0.22;
    QTest::newRow("error") << AppToastKind::error << s.error << 0.10 << 0.28;
    QTest::newRow("info") << AppToastKind::info << s.primary << 0.08 << 0.24;
}

void TestAppTopToast::kindsTakeTheirColours()
{
    QFETCH(AppToastKind, kind);
    QFETCH(QColor, accent);
    QFETCH(qreal, fill);
    QFETCH(qreal, border);
    QWidget w;
    w.setPalette(AppTheme::light().palette());
    // The widget carries the light palette, so the colours are resolved for the light theme.
    const AppToastView::Colors c = AppToastView::colorsFor(kind, &w);
    // The background is the accent at the fill opacity over the overlay surface; the border is the
    // accent at the border opacity.
    QCOMPARE(c.background, over(accent, fill, AppTheme::overlaySurfaceColorOf(Brightness::light)));
    QCOMPARE(c.border, withAlpha(accent, border));
    QCOMPARE(c.icon, accent);
    QCOMPARE(c.text, AppTheme::light().colorScheme.onSurface);
}

void TestAppTopToast::findsTheToasterFromASheet()
{
    ManualClock clock;
    Root r;
    QWidget* inside = nullptr;
    // The builder records the content widget it returns so the test can start from inside the
    // sheet.
    AppBottomSheet::open(r.page, [&inside](AppBottomSheet*) { return inside = new QWidget; });
    QVERIFY(inside);
    // The sheet opens on the window beside scope, not under root, yet the lookup still reaches the
    // root's toaster.
    QCOMPARE(AppToaster::find(inside), r.toaster);
    AppToast::showInfo(inside, QStringLiteral("From a sheet"));
    QCOMPARE(r.toaster->toasts().size(), 1);
}

void TestAppTopToast::toastsShowOverSheetsAndViewers_data()
{
    QTest::addColumn<bool>("viewer");  // else a sheet
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<bool>("toastFirst");  // the toast shows before the overlay opens
    QTest::newRow("a sheet of the default height") << false << 0.85 << false;
    QTest::newRow("a tall sheet, reaching over the toasts") << false << 0.94 << false;
    QTest::newRow("a sheet opened while the toast shows") << false << 0.92 << true;
    QTest::newRow("the document viewer") << true << 0.0 << false;
    QTest::newRow("the document viewer opened while the toast shows") << true << 0.0 << true;
}

void TestAppTopToast::toastsShowOverSheetsAndViewers()
{
    QFETCH(bool, viewer);
    QFETCH(qreal, fraction);
    QFETCH(bool, toastFirst);
    ManualClock clock;
    Root r;
    QWidget* context = r.page;
    // Opens the sheet or the viewer and points context at a widget inside it, so the toast is
    // shown from within the overlay.
    auto openOverlay = [&] {
        if (viewer) {
            // An address the viewer refuses: its error view, nothing loaded.
            context = DocumentWebViewScreen::open(r.page, QStringLiteral("file:///cv.txt"), QStringLiteral("CV"));
        } else {
            AppBottomSheet* sheet = AppBottomSheet::open(
                r.page,
                [](AppBottomSheet*) {
                    auto* tall = new QWidget;
                    // The content is taller than the 800x600 window.
                    tall->setMinimumHeight(2000);
                    return tall;
                },
                fraction);
            // The sheet's entrance is run out before its content is read.
            clock.advance(AppBottomSheet::kEnterMs);
            context = sheet->content();
        }
        // Pending events are processed so the overlay's showing and layout are applied before the
        // check.
        QCoreApplication::processEvents();
    };
    if (!toastFirst)
        openOverlay();
    AppToast::showSuccess(context, QStringLiteral("Application sent"));
    // The toast's entrance is run out; in the toastFirst rows the overlay then opens over a toast
    // that is already resting.
    clock.advance(AppToaster::kEnterMs);
    if (toastFirst)
        openOverlay();
    QCOMPARE(r.toaster->toasts().size(), 1);
    // The shared helper decides from the screen whether the toast is drawn above the overlay.
    QVERIFY(testing::toastShowsOnTop(r.toaster->toasts().first()));
}

void TestAppTopToast::installIsIdempotent()
{
    QWidget host;
    AppToaster* first = AppToaster::install(&host);
    // A second install on the same host returns the toaster already there instead of adding one.
    QCOMPARE(AppToaster::install(&host), first);
    QCOMPARE(AppToaster::find(&host), first);
    QWidget lonely;
    // A widget with no toaster on itself or any ancestor finds none.
    QCOMPARE(AppToaster::find(&lonely), nullptr);
    AppToast::showError(&lonely, QStringLiteral("nowhere to go"));  // a warning, no crash
}

QTEST_MAIN(TestAppTopToast)
#include "tst_app_top_toast.moc"
