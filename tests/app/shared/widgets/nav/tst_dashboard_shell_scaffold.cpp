/*
 * Qt Test cases for the dashboard shell scaffold and the navigation widgets it uses. Each scaffold
 * test builds a Router whose single stateful shell route wraps a five-branch
 * StatefulNavigationShell in a DashboardShellScaffold, then resizes the hosting window. It checks
 * that the scaffold swaps a floating bottom bar for a side navigation at 600 px, widens that
 * navigation at 1200 px, and never rebuilds the shell or its pages while doing so. The other tests
 * exercise AppBottomNav, AppSideNav, NavButton and GlassTabBar directly: their geometry, the pill
 * and scale animations stepped with clock.advance on a ManualClock, the rule that a tap only
 * reports a selection the owner then applies, and keyboard focus and accessibility of the tabs.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "router/router.h"
#include "router/router_view.h"
#include "router/stateful_navigation_shell.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/nav/nav_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;
using namespace talvine::router;

namespace {

// One item per shell branch, in branch order, so index i in either navigation means branch i; n[0]
// and n[1] become the item's two icons and n[2] its label.
QList<AppBottomNavItem> fiveItems()
{
    QList<AppBottomNavItem> items;
    const char* names[5][3] = {{"home", "home", "Home"},
                               {"work", "work_outline", "Jobs"},
                               {"assignment", "assignment", "Applications"},
                               {"chat_bubble", "chat_bubble_outline", "Chat"},
                               {"person", "person_outline", "Profile"}};
    for (const auto& n : names)
        items.append({AppIcon::material(n[0]), AppIcon::material(n[1]), QString::fromLatin1(n[2])});
    return items;
}

// Every route gets a bare QLabel whose text and objectName are the full path, which is enough to
// tell pages apart by identity.
PageBuilder page()
{
    return [](const RouterState& state) {
        auto* label = new QLabel(state.fullPath);
        label->setObjectName(state.fullPath);
        // The cast fixes the lambda's return type to QWidget* rather than QLabel*.
        return static_cast<QWidget*>(label);
    };
}

// The jobs branch holds both the list and the :jobId detail route, so pushing a job location
// stacks a second page on branch 1's navigator; the initial location /worker opens branch 0.
RouterConfig shellConfig()
{
    RouterConfig c;
    c.initialLocation = QStringLiteral("/worker");
    c.routes = {
        StatefulShellRoute{
            [](StatefulNavigationShell* shell) { return new DashboardShellScaffold(fiveItems(), shell); },
            {ShellBranch{{Route(QStringLiteral("/worker"), page())}},
             ShellBranch{
                 {Route(QStringLiteral("/worker/jobs"), page()), Route(QStringLiteral("/worker/jobs/:jobId"), page())}},
             ShellBranch{{Route(QStringLiteral("/worker/applications"), page())}},
             ShellBranch{{Route(QStringLiteral("/worker/chat"), page())}},
             ShellBranch{{Route(QStringLiteral("/worker/profile"), page())}}}},
    };
    return c;
}

// Several passes let events posted while earlier ones were handled, such as layout requests after
// a resize, run before the test reads geometry.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

}  // namespace

class TestDashboardShellScaffold : public QObject {
    Q_OBJECT
private slots:
    // The light theme is applied once so the colour checks below compare against the light colour
    // scheme.
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void navigationFollowsTheWidthAndBranchStacksStay();
    void reservedHeight_data();
    void reservedHeight();
    void reservedHeightFollowsTheWindow_data();
    void reservedHeightFollowsTheWindow();
    void bottomBarReportsTapsAndSlidesItsPill();
    void sideNavPillRows_data();
    void sideNavPillRows();
    void navButtonScalesWithPressAndSelection();
    void tabBarSplitsItsWidthAndSlides();
    void tabBarFirstDisplayAnimatesTheSelectedLabel();
    void tabBarTabsTakeTheKeyboard_data();
    void tabBarTabsTakeTheKeyboard();
};

void TestDashboardShellScaffold::navigationFollowsTheWidthAndBranchStacksStay()
{
    ManualClock clock;
    Router router(shellConfig());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new RouterView(&router);
    layout->addWidget(view);
    // 599 is one below the first breakpoint, so the scaffold starts with the bottom bar.
    window.resize(599, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The RouterView's current widget is whatever the shell route's builder returned, here the
    // scaffold.
    auto* scaffold = qobject_cast<DashboardShellScaffold*>(view->currentWidget());
    QVERIFY(scaffold);
    auto* shell = qobject_cast<StatefulNavigationShell*>(scaffold->shell());
    QVERIFY(shell);

    // Build up the branches: a detail pushed on the jobs branch, then back to home.
    shell->goBranch(1);
    // The detail page is pushed while branch 1 is current, so it lands on the jobs navigator above
    // the list page; returning to branch 0 leaves that stack of two behind.
    router.push(QStringLiteral("/worker/jobs/j-7"));
    shell->goBranch(0);
    QCOMPARE(scaffold->currentIndex(), 0);
    QCOMPARE(shell->navigator(1)->count(), 2);
    // QPointer turns null if a page is deleted, so the per-step comparisons catch a deleted page
    // as well as a replaced one.
    QPointer<QWidget> jobs = shell->navigator(1)->widget(0);
    QPointer<QWidget> detail = shell->navigator(1)->widget(1);
    QPointer<QWidget> home = shell->currentPage();

    struct Step {
        int width;
        bool side;
        int navWidth;  // 0: the bottom bar
    };
    // The steps cross each breakpoint from both sides: 599/600 switches bottom bar to the 96-wide
    // rail, 1199/1200 switches rail to the 280-wide extended navigation, then it drops straight to
    // 599 and jumps back to 1200.
    for (const Step& step : {Step{599, false, 0}, Step{600, true, 96}, Step{1199, true, 96}, Step{1200, true, 280},
                             Step{599, false, 0}, Step{1200, true, 280}}) {
        window.resize(step.width, 700);
        settle();
        const QString at = QStringLiteral("width %1").arg(step.width);
        QVERIFY2(scaffold->showsSideNav() == step.side, qPrintable(at));
        QVERIFY2(scaffold->sideNav()->isVisible() == step.side, qPrintable(at));
        QVERIFY2(scaffold->bottomNav()->isVisible() == !step.side, qPrintable(at));
        if (step.side) {
            QCOMPARE(scaffold->sideNav()->width(), step.navWidth);
            QCOMPARE(scaffold->sideNav()->isExtended(), step.navWidth == 280);
            // The side navigation takes the left navWidth pixels and the shell the rest; at 1200
            // that is QRect(280, 0, 920, 700).
            QCOMPARE(shell->geometry(), QRect(step.navWidth, 0, step.width - step.navWidth, 700));
        } else {
            // The content runs under the floating bar: 14 from the sides and the bottom.
            QCOMPARE(shell->geometry(), QRect(0, 0, step.width, 700));
            // At width 599 the bar is QRect(14, 618, 571, 68): 700 - 14 - 68 = 618 and 599 - 28 =
            // 571.
            QCOMPARE(scaffold->bottomNav()->geometry(), QRect(14, 700 - 14 - 68, step.width - 28, 68));
        }
        // The same shell with the same pages: nothing was rebuilt.
        QCOMPARE(scaffold->shell(), static_cast<QWidget*>(shell));
        QCOMPARE(shell->navigator(1)->count(), 2);
        QCOMPARE(shell->navigator(1)->widget(0), jobs.data());
        QCOMPARE(shell->navigator(1)->widget(1), detail.data());
        QCOMPARE(shell->currentPage(), home.data());
    }

    // Selecting in the side navigation goes through the router to the branch as it was left.
    QTest::mouseClick(scaffold->sideNav()->button(1), Qt::LeftButton);
    QCOMPARE(router.currentLocation(), QStringLiteral("/worker/jobs/j-7"));
    QCOMPARE(shell->currentPage(), detail.data());
    QCOMPARE(scaffold->currentIndex(), 1);
    QCOMPARE(scaffold->sideNav()->currentIndex(), 1);
    QCOMPARE(scaffold->bottomNav()->currentIndex(), 1);
}

// Below 600 the reserved height is 102 plus the bottom padding, so 390 with 34 gives 136; from 600
// up it is 0 whatever the padding. 599.9 still counts as narrow, so the width is not rounded up
// before the comparison.
void TestDashboardShellScaffold::reservedHeight_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("reserved");
    QTest::newRow("narrow, no padding") << 599.0 << 0 << 102;
    QTest::newRow("just below the breakpoint") << 599.9 << 0 << 102;
    QTest::newRow("narrow with a bottom padding") << 390.0 << 34 << 136;
    QTest::newRow("desktop") << 600.0 << 0 << 0;
    QTest::newRow("desktop ignores padding") << 800.0 << 34 << 0;
    QTest::newRow("wide") << 1200.0 << 0 << 0;
}

void TestDashboardShellScaffold::reservedHeight()
{
    QFETCH(qreal, width);
    QFETCH(int, padding);
    QFETCH(int, reserved);
    QCOMPARE(appBottomNavReservedHeight(width, padding), reserved);
}

// The widget overload goes by the window's width: the inner widget is never sized itself, yet 599
// and 600 give different answers.
void TestDashboardShellScaffold::reservedHeightFollowsTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("reserved");
    QTest::newRow("599") << 599 << 102;
    QTest::newRow("600") << 600 << 0;
}

void TestDashboardShellScaffold::reservedHeightFollowsTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, reserved);
    QWidget window;
    auto* inner = new QWidget(&window);
    window.resize(width, 500);
    QCOMPARE(appBottomNavReservedHeight(inner), reserved);
}

void TestDashboardShellScaffold::bottomBarReportsTapsAndSlidesItsPill()
{
    ManualClock clock;
    QWidget host;
    auto* bar = new AppBottomNav(fiveItems(), 0, &host);
    // Placed directly, not in a layout, so the bar's geometry is exactly what the pill numbers
    // below assume.
    bar->setGeometry(14, 10, 504, AppBottomNav::kHeight);  // 500 of content between 2 + 2
    host.resize(530, 100);
    host.show();
    QSignalSpy picks(bar, &AppBottomNav::selected);

    // A tap only emits selected(2); the owner has to call setCurrentIndex for the bar to change.
    QTest::mouseClick(bar->button(2), Qt::LeftButton);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().first().toInt(), 2);
    // The bar shows what it is told, not what was tapped.
    QCOMPARE(bar->currentIndex(), 0);
    QVERIFY(!bar->button(2)->isItemSelected());

    // Five slots of 100 each; the pill is inset 4 from its slot's sides and sits 6 from the top,
    // 56 high, so index 0 gives (6, 6, 92, 56) and index 2 gives (206, 6, 92, 56).
    const qreal slot = 500.0 / 5;
    QCOMPARE(bar->pillRect(), QRectF(2 + 4, 6, slot - 8, 56));
    bar->setCurrentIndex(2);
    const QRectF target(2 + 2 * slot + 4, 6, slot - 8, 56);
    QCOMPARE(bar->pillRectFor(2), target);
    // After 110 ms the pill is still between its start and target, and after 220 ms it has stopped
    // on the target, so the slide takes longer than 110 and no longer than 220 ms.
    clock.advance(110);
    QVERIFY(bar->isPillMoving());
    QVERIFY(bar->pillRect().left() > 6 && bar->pillRect().left() < target.left());
    clock.advance(110);
    QVERIFY(!bar->isPillMoving());
    QCOMPARE(bar->pillRect(), target);
    QVERIFY(bar->button(2)->isItemSelected());
    QVERIFY(!bar->button(0)->isItemSelected());
    // The buttons sit 4 in from their slots.
    QCOMPARE(bar->button(2)->geometry(), QRect(qRound(2 + 2 * slot + 4), 6, qRound(slot - 8), 56));
    // The selected label turns brand blue, the others keep onSurface at 0.74.
    QCOMPARE(bar->button(2)->labelColor().rgba(), 0xFF2F6BFFu);
    const QColor inactive = bar->button(0)->labelColor();
    QCOMPARE(inactive.rgb(), AppTheme::light().colorScheme.onSurface.rgb());
    QCOMPARE(inactive.alpha(), qRound(0.74 * 255));
}

void TestDashboardShellScaffold::sideNavPillRows_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    // Extended rows are 76 apart with a 68-high pill 4 below the row top, rail rows 64 apart with
    // a 56-high pill; the fourth extended pill is therefore 232 below listTop.
    QTest::newRow("extended, fourth") << true << 3 << 3 * 76 + 4 << 68;
    QTest::newRow("extended, first") << true << 0 << 4 << 68;
    QTest::newRow("rail, fourth") << false << 3 << 3 * 64 + 4 << 56;
}

void TestDashboardShellScaffold::sideNavPillRows()
{
    QFETCH(bool, extended);
    QFETCH(int, index);
    QFETCH(int, top);
    QFETCH(int, height);
    ManualClock clock;
    AppSideNav nav(fiveItems(), 0, extended);
    nav.resize(nav.width(), 800);
    nav.show();
    nav.setCurrentIndex(index);
    // 220 ms is enough for the pill to finish its slide, so the checks read the resting rectangle.
    clock.advance(220);
    QVERIFY(!nav.isPillMoving());
    const QRectF pill = nav.pillRect();
    QCOMPARE(pill.top() - nav.listTop(), qreal(top));
    QCOMPARE(pill.height(), qreal(height));
    // The pill is inset 10 from both sides, and the selected button takes exactly the pill's
    // rectangle.
    QCOMPARE(pill.left(), 10.0);
    QCOMPARE(pill.width(), qreal(nav.width() - 20));
    QCOMPARE(nav.button(index)->geometry(), pill.toRect());
    // The list starts under the logo (24 + logo + 24) and a gap of 16.
    QCOMPARE(nav.listTop(), 24 + (extended ? 90 : 44) + 24 + 16);
    QCOMPARE(nav.logoRect().height(), extended ? 90 : 44);
}

// Unselected the content rests at scale 0.98; a press shrinks it to 0.94 within 80 ms and a
// release returns it within 170 ms. Selection then runs 170 ms to progress 1 with scale 1.0,
// halfway still in flight at 85 ms.
void TestDashboardShellScaffold::navButtonScalesWithPressAndSelection()
{
    ManualClock clock;
    NavButton button(fiveItems().first(), NavButton::Shape::bottom);
    button.resize(90, 56);
    button.show();
    QCOMPARE(button.contentScale(), 0.98);
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(button.isPressedState());
    clock.advance(80);
    QCOMPARE(button.contentScale(), 0.94);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QVERIFY(!button.isPressedState());
    clock.advance(170);
    QCOMPARE(button.contentScale(), 0.98);
    button.setItemSelected(true);
    clock.advance(85);
    QVERIFY(button.selectionProgress() > 0 && button.selectionProgress() < 1);
    clock.advance(85);
    QCOMPARE(button.selectionProgress(), 1.0);
    QCOMPARE(button.contentScale(), 1.0);
    // Back to unselected takes 130 ms.
    button.setItemSelected(false);
    clock.advance(130);
    QCOMPARE(button.selectionProgress(), 0.0);
}

// With 16 px side margins in a 406-wide host the box is 374 wide from x 16 and 44 high; the tabs
// are inset 3, so each is (374 - 6) / 2 = 184 wide, tab 0 at x 19 and tab 1 at 19 + 184 = 203.
void TestDashboardShellScaffold::tabBarSplitsItsWidthAndSlides()
{
    ManualClock clock;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new GlassTabBar({QStringLiteral("Jobs"), QStringLiteral("Saved")}, 0, QMargins(16, 0, 16, 0));
    layout->addWidget(tabs);
    layout->addStretch();
    host.resize(406, 120);
    host.show();
    settle();
    // Lets any animation started by the first display finish before the rectangles are read.
    clock.advance(300);

    QCOMPARE(tabs->boxRect(), QRectF(16, 0, 374, 44));
    // Inner width 374 - 6, halved.
    QCOMPARE(tabs->tabRect(0), QRectF(19, 3, 184, 38));
    QCOMPARE(tabs->tabRect(1), QRectF(203, 3, 184, 38));
    QCOMPARE(tabs->pillRect(), tabs->tabRect(0));

    QSignalSpy picks(tabs, &GlassTabBar::selected);
    // Tab widgets are positioned relative to the box's top-left, so shifting by it must give
    // tabRect.
    QCOMPARE(tabs->tab(1)->geometry().translated(tabs->boxRect().topLeft().toPoint()), tabs->tabRect(1).toRect());
    QWidget* under = tabs->childAt(tabs->tabRect(1).center().toPoint());
    QCOMPARE(under, tabs->tab(1));
    // Like the bottom bar, the click only reports index 1; selection and pill stay on tab 0.
    QTest::mouseClick(under, Qt::LeftButton);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().first().toInt(), 1);
    QCOMPARE(tabs->selectedIndex(), 0);
    QCOMPARE(tabs->pillRect(), tabs->tabRect(0));

    tabs->setSelectedIndex(1);
    // The slide outlasts 190 ms and ends within 380 ms, with the label fades moving alongside it.
    clock.advance(190);
    QVERIFY(tabs->isPillMoving());
    QVERIFY(tabs->pillRect().left() > 19 && tabs->pillRect().left() < 203);
    QVERIFY(tabs->labelProgress(1) > 0 && tabs->labelProgress(0) < 1);
    clock.advance(190);
    QVERIFY(!tabs->isPillMoving());
    QCOMPARE(tabs->pillRect(), tabs->tabRect(1));
    // The selected label ends white at weight 700; the other tab keeps weight 500 at alpha 0.55.
    QCOMPARE(tabs->labelColor(1), QColor(Qt::white));
    QCOMPARE(tabs->labelWeight(1), 700);
    QCOMPARE(tabs->labelWeight(0), 500);
    QCOMPARE(tabs->labelColor(0).alpha(), qRound(0.55 * 255));
}

// A bar created with index 1 still starts that label's progress at 0 and animates it to 1 over 300
// ms after showing; the unselected label stays at 0.
void TestDashboardShellScaffold::tabBarFirstDisplayAnimatesTheSelectedLabel()
{
    ManualClock clock;
    GlassTabBar tabs({QStringLiteral("Documents"), QStringLiteral("Portfolio")}, 1);
    tabs.resize(300, 44);
    tabs.show();
    QCOMPARE(tabs.labelProgress(1), 0.0);
    clock.advance(150);
    QVERIFY(tabs.labelProgress(1) > 0 && tabs.labelProgress(1) < 1);
    clock.advance(150);
    QCOMPARE(tabs.labelProgress(1), 1.0);
    QCOMPARE(tabs.labelProgress(0), 0.0);
}

// Each activation key runs the whole walk separately.
void TestDashboardShellScaffold::tabBarTabsTakeTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// Tab walks from a field before the bar along its tabs and on past them; a key selects the
// focused tab as a tap would, and the selection shows to assistive technology.
void TestDashboardShellScaffold::tabBarTabsTakeTheKeyboard()
{
    QFETCH(int, key);
    ManualClock clock;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* before = new QLineEdit;
    auto* tabs
        = new GlassTabBar({QStringLiteral("Discover"), QStringLiteral("Saved"), QStringLiteral("Applicants")}, 0);
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(tabs);
    layout->addWidget(after);
    host.resize(420, 200);
    host.show();
    // Keyboard focus and focusWidget only follow key presses once the host is the active window.
    QApplication::setActiveWindow(&host);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    before->setFocus(Qt::OtherFocusReason);

    QSignalSpy picks(tabs, &GlassTabBar::selected);
    // Each Tab is sent to whatever currently has focus, so the order must be the field before,
    // tabs 0, 1, 2, then the field after.
    const QList<QWidget*> walk{tabs->tab(0), tabs->tab(1), tabs->tab(2), after};
    for (QWidget* next : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Two Backtabs land on tab 1 by keyboard, which is what hasVisibleFocus requires; no selection
    // was emitted by moving focus.
    QTest::keyClick(after, Qt::Key_Backtab);
    QTest::keyClick(tabs->tab(2), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), tabs->tab(1));
    QVERIFY(tabs->tab(1)->hasVisibleFocus());
    QVERIFY(picks.isEmpty());

    // The key reports index 1 exactly once, but the checked state stays on tab 0 until
    // setSelectedIndex.
    QTest::keyClick(tabs->tab(1), Qt::Key(key));
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().first().toInt(), 1);
    // The bar shows what the screen selects, also to assistive technology.
    QVERIFY(tabs->tab(0)->isChecked());
    tabs->setSelectedIndex(1);
    QVERIFY(tabs->tab(1)->isChecked());
    QVERIFY(!tabs->tab(0)->isChecked());
    QCOMPARE(tabs->tab(1)->accessibleRole(), QAccessible::PageTab);
    QCOMPARE(tabs->tab(1)->accessibleName(), QStringLiteral("Saved"));
}

QTEST_MAIN(TestDashboardShellScaffold)
#include "tst_dashboard_shell_scaffold.moc"
