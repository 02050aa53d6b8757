// The two workspace shells on the app's route table: their five items in the order of the
// router's branches, switching tabs (each branch keeps its pages), a tap on the current tab taking
// its branch back to its first page, and the bottom bar of narrow windows.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/company/company_dashboard_shell.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "features/dashboard/presentation/screens/worker/worker_dashboard_shell.h"
#include "router/stateful_navigation_shell.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/nav/app_bottom_nav.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/nav/nav_button.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTest>

using namespace talvine;
using testing::DashboardScreenHost;

namespace {

std::vector<state::Override> quietHomes()
{
    return {userProfileProvider.overrideWithValue(std::nullopt), workerStatsProvider.overrideWithValue({}),
            recentApplicationsProvider.overrideWithValue({}), companyStatsProvider.overrideWithValue({}),
            recentApplicantsProvider.overrideWithValue({})};
}

DashboardBranchScaffold* scaffoldIn(router::RouterView* view)
{
    return view->currentWidget() ? view->currentWidget()->findChild<DashboardBranchScaffold*>() : nullptr;
}

QStringList labels(const DashboardShellScaffold* scaffold)
{
    QStringList out;
    for (const AppBottomNavItem& item : scaffold->items())
        out << item.label;
    return out;
}

// The icon drawn black on transparent, 48 pixels square.
QImage drawn(const AppIcon& icon)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    icon.paint(painter, QRectF(image.rect()), 48, Qt::black);
    return image;
}

// How much of the picture is covered, in whole pixels.
int ink(const QImage& image)
{
    qint64 alpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            alpha += qAlpha(image.pixel(x, y));
    }
    return int(alpha / 255);
}

void tap(DashboardShellScaffold* scaffold, int index)
{
    QWidget* button = scaffold->showsSideNav() ? static_cast<QWidget*>(scaffold->sideNav()->button(index))
                                               : static_cast<QWidget*>(scaffold->bottomNav()->button(index));
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class TestDashboardShells : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void itemsFollowTheBranches_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("locations");
        const QStringList worker{"Home", "Jobs", "Apps", "Chat", "Profile"};
        const QStringList workerPaths{"/worker", "/worker/jobs", "/worker/applications", "/worker/chat",
                                      "/worker/profile"};
        const QStringList company{"Home", "Jobs", "Talent", "Chat", "Profile"};
        const QStringList companyPaths{"/company", "/company/jobs", "/company/talent", "/company/chat",
                                       "/company/profile"};
        QTest::newRow("worker, side navigation") << "/worker" << 1280 << worker << workerPaths;
        QTest::newRow("worker, bottom bar") << "/worker" << 420 << worker << workerPaths;
        QTest::newRow("company, side navigation") << "/company" << 1280 << company << companyPaths;
        QTest::newRow("company, bottom bar") << "/company" << 599 << company << companyPaths;
    }
    void itemsFollowTheBranches()
    {
        QFETCH(QString, home);
        QFETCH(int, width);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, locations);
        ManualClock clock;
        DashboardScreenHost host(quietHomes(), home, width);
        router::RouterView* view = host.showRouter();
        QTRY_VERIFY(scaffoldIn(view));
        DashboardBranchScaffold* scaffold = scaffoldIn(view);
        QVERIFY(home == QLatin1String("/worker") ? view->currentWidget()->inherits("talvine::WorkerDashboardShell")
                                                 : view->currentWidget()->inherits("talvine::CompanyDashboardShell"));
        QCOMPARE(::labels(scaffold), labels);
        QCOMPARE(scaffold->showsSideNav(), width >= 600);
        QCOMPARE(scaffold->bottomNav()->isVisible(), width < 600);
        for (int i : {4, 2, 0, 3, 1}) {
            tap(scaffold, i);
            QTRY_COMPARE(host.router->matchedLocation(), locations[i]);
            QCOMPARE(scaffold->currentIndex(), i);
        }
        // The pointing hand over every item.
        for (int i = 0; i < labels.size(); ++i) {
            QWidget* button = scaffold->showsSideNav() ? static_cast<QWidget*>(scaffold->sideNav()->button(i))
                                                       : static_cast<QWidget*>(scaffold->bottomNav()->button(i));
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // Each item draws a filled icon while selected and an outline of it otherwise.
    void itemsAreFilledWhenSelectedAndOutlinedOtherwise_data()
    {
        QTest::addColumn<QString>("home");
        QTest::newRow("worker") << "/worker";
        QTest::newRow("company") << "/company";
    }
    void itemsAreFilledWhenSelectedAndOutlinedOtherwise()
    {
        QFETCH(QString, home);
        ManualClock clock;
        DashboardScreenHost host(quietHomes(), home, 420);
        router::RouterView* view = host.showRouter();
        QTRY_VERIFY(scaffoldIn(view));
        DashboardBranchScaffold* scaffold = scaffoldIn(view);
        for (const AppBottomNavItem& item : scaffold->items()) {
            const int filled = ink(drawn(item.selectedIcon));
            const int outline = ink(drawn(item.icon));
            QVERIFY2(outline > 40 && filled > outline * 1.2,
                     qPrintable(QStringLiteral("%1: filled %2, outline %3").arg(item.label).arg(filled).arg(outline)));
        }
        // The house: solid inside when selected, open inside otherwise, its wall in both.
        const AppBottomNavItem& houses = scaffold->items().first();
        QCOMPARE(houses.label, QStringLiteral("Home"));
        const QImage filled = drawn(houses.selectedIcon);
        const QImage outline = drawn(houses.icon);
        QCOMPARE(qAlpha(filled.pixel(24, 20)), 255);
        QCOMPARE(qAlpha(outline.pixel(24, 20)), 0);
        QVERIFY(qAlpha(outline.pixel(12, 30)) > 200);
        QVERIFY(qAlpha(filled.pixel(12, 30)) > 200);
        // The bar shows the outline while another tab is selected.
        tap(scaffold, 1);
        QTRY_COMPARE(host.router->matchedLocation(), home + QStringLiteral("/jobs"));
        clock.advance(400);
        NavButton* button = scaffold->bottomNav()->button(0);
        QVERIFY(!button->isItemSelected());
        QCOMPARE(button->item().icon, houses.icon);
    }

    // On a wide window the home's header logo (96 high) stands beside the side bar's (90 high in
    // a bar 232 wide inside): the two draw the mark at about one size.
    void theHomeLogoMatchesTheSideBarLogo_data()
    {
        QTest::addColumn<QString>("home");
        QTest::newRow("worker") << "/worker";
        QTest::newRow("company") << "/company";
    }
    void theHomeLogoMatchesTheSideBarLogo()
    {
        QFETCH(QString, home);
        ManualClock clock;
        DashboardScreenHost host(quietHomes(), home, 1280);
        router::RouterView* view = host.showRouter();
        QTRY_VERIFY(scaffoldIn(view));
        DashboardBranchScaffold* scaffold = scaffoldIn(view);
        auto* side = scaffold->sideNav()->findChild<AppBrandLogo*>();
        QTRY_VERIFY(view->findChild<DashboardHomeLayout*>());
        AppBrandLogo* header = view->findChild<DashboardHomeLayout*>()->logo();
        QVERIFY(side && header && side->isLong() && header->isLong());
        QTRY_VERIFY(header->isVisible() && header->width() > 0);
        const qreal ratio = header->logoRect().height() / side->logoRect().height();
        QVERIFY2(ratio >= 1.0 && ratio <= 1.1, qPrintable(QString::number(ratio)));
        // Neither is cut: each draws inside its own box.
        QVERIFY(QRectF(side->rect()).contains(side->logoRect()));
        QVERIFY(QRectF(header->rect()).contains(header->logoRect()));
    }

    void branchesKeepTheirPagesAndTheCurrentTabGoesBackToItsFirstPage()
    {
        ManualClock clock;
        DashboardScreenHost host(quietHomes(), QStringLiteral("/worker"));
        router::RouterView* view = host.showRouter();
        QTRY_VERIFY(scaffoldIn(view));
        DashboardBranchScaffold* scaffold = scaffoldIn(view);
        auto* shell = qobject_cast<router::StatefulNavigationShell*>(scaffold->shell());
        QVERIFY(shell);
        QPointer<QWidget> home = shell->currentPage();

        tap(scaffold, 2);
        QTRY_COMPARE(host.router->matchedLocation(), QStringLiteral("/worker/applications"));
        QPointer<QWidget> apps = shell->currentPage();
        // A second page on the Apps branch's own stack.
        host.router->push(QStringLiteral("/worker/applications"));
        QTRY_COMPARE(shell->navigator(2)->count(), 2);
        QPointer<QWidget> second = shell->currentPage();
        QVERIFY(second != apps);

        // Another tab and back: the branch is as it was left, the home page the same widget.
        tap(scaffold, 0);
        QTRY_COMPARE(shell->currentPage(), home.data());
        tap(scaffold, 2);
        QTRY_COMPARE(shell->currentPage(), second.data());

        // The current tab again: its branch goes back to its first page, which it keeps.
        tap(scaffold, 2);
        QTRY_COMPARE(shell->navigator(2)->count(), 1);
        QCOMPARE(shell->currentPage(), apps.data());
        QTRY_VERIFY(second.isNull());
        QCOMPARE(scaffold->currentIndex(), 2);
        QVERIFY(!home.isNull());
    }
};

QTEST_MAIN(TestDashboardShells)
#include "tst_dashboard_shells.moc"
