/*
 * Tests the router's navigation. A location is parsed into a matched route pattern with path and
 * query parameters. An asynchronous redirect runs on every navigation, and the tests cover its
 * chains, its limit, loops, self-answers, failures, races and reruns on refresh. Failures show an
 * error page. Page stacks are covered too, including a stateful shell whose branches are built
 * lazily and keep their own stacks. The scripted redirect looks each matched location up in a
 * table, can pause on a latch or throw, and records every location it was asked about. The page
 * builders count builds per route pattern and name each widget after its pattern, so a test can
 * tell a reused widget from a rebuilt one.
 */
#include "router/router.h"
#include "router/router_error_page.h"
#include "router/router_view.h"
#include "router/stateful_navigation_shell.h"
#include "test_latch.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <deque>
#include <map>

using namespace talvine::router;

namespace {

// Emits when the app's auth state would change.
class RefreshSource : public QObject {
    Q_OBJECT
signals:
    // Stands in for the app's auth notifier: tests emit it by hand to make a router that listens
    // to it rerun its redirect.
    void changed();
};

// A redirect driven by a table: matched location -> answer (a missing entry answers none).
// Locations listed in `slow` wait for their latch; `failing` ones throw.
struct Script {
    // Keyed by matched location, which is the path without its query; the value is the location
    // the redirect sends it to.
    std::map<QString, QString> answers;
    // The latches are not owned: each must outlive any redirect that is paused on it.
    std::map<QString, Latch*> slow;
    QStringList failing;
    // Every location the redirect was called with, in order, including the one the router asks
    // about when it is constructed.
    QStringList asked;
    // The locations whose slow answer came.
    QStringList resumed;
};

// The lambda holds only the pointer, so the Script must outlive the router and every redirect task
// still suspended on a latch.
Redirect scripted(Script* script)
{
    return [script](const RouterState& state) -> QCoro::Task<std::optional<QString>> {
        const QString location = state.matchedLocation;
        script->asked << location;
        // A slow location suspends here until its latch opens; by then the router may have moved
        // on or been deleted.
        if (auto it = script->slow.find(location); it != script->slow.end()) {
            co_await it->second->wait();
            // Recorded after the wait, so a test can see that a paused task did resume even when
            // its answer was thrown away.
            script->resumed << location;
        }
        // A throw from the coroutine reaches the router, which shows it as an error whose reason
        // contains this message.
        if (script->failing.contains(location))
            throw std::runtime_error("profile read failed");
        auto it = script->answers.find(location);
        // No entry means no redirect: the navigation stays where it is.
        if (it == script->answers.end())
            co_return std::nullopt;
        co_return it->second;
    };
}

// Build counts per route pattern, so tests can tell whether a page widget was kept or built again.
struct Builds {
    std::map<QString, int> count;
};

PageBuilder page(Builds* builds)
{
    return [builds](const RouterState& state) {
        // Keyed by fullPath, the route pattern such as "/chat/:otherUserId", not by the concrete
        // location.
        ++builds->count[state.fullPath];
        // The label shows the full uri but is named after the pattern, which is what the view
        // tests compare against.
        auto* label = new QLabel(state.uri);
        label->setObjectName(state.fullPath);
        return static_cast<QWidget*>(label);
    };
}

// The route table shared by most tests; the initial location defaults to root, and that first
// navigation already counts in script->asked.
RouterConfig config(Script* script, Builds* builds, QString initial = QStringLiteral("/"))
{
    RouterConfig c;
    c.initialLocation = std::move(initial);
    c.redirect = scripted(script);
    c.routes = {
        Route(QStringLiteral("/"), page(builds)),
        Route(QStringLiteral("/login"), page(builds)),
        Route(QStringLiteral("/chat/:otherUserId"), page(builds)),
        Route(QStringLiteral("/company/applicants/:applicationId"), page(builds)),
        StatefulShellRoute{[builds](StatefulNavigationShell* shell) {
                               // Counted as "shell". The navigation shell is reparented into a new
                               // frame, so the frame owns it and the view shows the frame.
                               ++builds->count[QStringLiteral("shell")];
                               auto* frame = new QWidget;
                               shell->setParent(frame);
                               return frame;
                           },
                           {ShellBranch{{Route(QStringLiteral("/worker"), page(builds))}},
                            ShellBranch{{Route(QStringLiteral("/worker/jobs"), page(builds)),
                                         Route(QStringLiteral("/worker/jobs/:jobId"), page(builds))}},
                            ShellBranch{{Route(QStringLiteral("/worker/chat"), page(builds))}}}},
        Route(QStringLiteral("/a"), page(builds)),
        Route(QStringLiteral("/b"), page(builds)),
    };
    // Eight routes from "/step0" to "/step7", enough for the longest chain below, which ends at
    // "/step7".
    for (int i = 0; i <= 7; ++i)
        c.routes.push_back(Route(QStringLiteral("/step%1").arg(i), page(builds)));
    return c;
}

}  // namespace

class TestRouter : public QObject {
    Q_OBJECT

private slots:
    void parsesPathAndQuery_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("matchedPath");
        QTest::addColumn<QString>("matchedLocation");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasAvatar");

        // The name query value is percent-decoded, and the path parameter comes from the second
        // segment.
        QTest::newRow("conversation with name") << "/chat/u-1?name=Ann%20Lee"
                                                << "/chat/:otherUserId"
                                                << "/chat/u-1"
                                                << "u-1"
                                                << "Ann Lee" << false;
        // A plus in the query decodes to a space; avatarUrl only has to be present, and it is
        // percent-encoded here.
        QTest::newRow("plus reads as space") << "/chat/u-2?name=Ann+Lee&avatarUrl=http%3A%2F%2Fx%2Fa.png"
                                             << "/chat/:otherUserId"
                                             << "/chat/u-2"
                                             << "u-2"
                                             << "Ann Lee" << true;
        QTest::newRow("repeated name keeps last") << "/chat/u-3?name=A&name=B"
                                                  << "/chat/:otherUserId"
                                                  << "/chat/u-3"
                                                  << "u-3"
                                                  << "B" << false;
        // The path parameter is decoded, but matchedLocation keeps the encoded form.
        QTest::newRow("encoded path parameter") << "/company/applicants/a%20b"
                                                << "/company/applicants/:applicationId"
                                                << "/company/applicants/a%20b"
                                                << "a b"
                                                << "" << false;
        // The trailing slash is dropped for matching.
        QTest::newRow("trailing slash") << "/login/"
                                        << "/login"
                                        << "/login"
                                        << ""
                                        << "" << false;
        // An empty location is read as the root.
        QTest::newRow("empty is root") << ""
                                       << "/"
                                       << "/"
                                       << ""
                                       << "" << false;
        QTest::newRow("no query: missing name") << "/chat/u-4"
                                                << "/chat/:otherUserId"
                                                << "/chat/u-4"
                                                << "u-4"
                                                << "" << false;
    }
    void parsesPathAndQuery()
    {
        QFETCH(QString, location);
        QFETCH(QString, matchedPath);
        QFETCH(QString, matchedLocation);
        QFETCH(QString, parameter);
        QFETCH(QString, name);
        QFETCH(bool, hasAvatar);
        Script script;
        Builds builds;
        Router router(config(&script, &builds));
        router.go(location);
        QCOMPARE(router.matchedPath(), matchedPath);
        QCOMPARE(router.matchedLocation(), matchedLocation);
        const RouterState state = router.currentState();
        // The parameter name is taken from the pattern after its colon, such as "otherUserId";
        // routes without one look up "none", which must give empty text.
        const QString key = state.fullPath.contains(':') ? state.fullPath.section(':', 1) : QStringLiteral("none");
        QCOMPARE(state.pathParameter(key), parameter);
        QCOMPARE(state.pathParameter(QStringLiteral("missing")), QString());  // missing: empty text
        QCOMPARE(state.queryParameter(QStringLiteral("name")).value_or(QString()), name);
        QCOMPARE(state.queryParameter(QStringLiteral("avatarUrl")).has_value(), hasAvatar);
        // The redirect is handed matchedLocation, so "/chat/u-1?name=Ann%20Lee" is asked about as
        // "/chat/u-1".
        QCOMPARE(script.asked.last(), router.matchedLocation());  // the redirect sees the path without query
    }

    void unknownLocationShowsErrorPage()
    {
        Script script;
        Builds builds;
        Router router(config(&script, &builds));
        RouterView view(&router);
        // The error keeps the location exactly as given, query included, while the reason only has
        // to mention the path.
        router.go(QStringLiteral("/nowhere?x=1"));
        QVERIFY(router.error());
        QCOMPARE(router.error()->location, QStringLiteral("/nowhere?x=1"));
        auto* errorPage = qobject_cast<RouterErrorPage*>(view.currentWidget());
        QVERIFY(errorPage);
        QCOMPARE(errorPage->findChild<QLabel*>("routerErrorLocation")->text(), QStringLiteral("/nowhere?x=1"));
        QVERIFY(errorPage->findChild<QLabel*>("routerErrorReason")->text().contains("/nowhere"));
        // A later good navigation clears the error and the view shows the new page.
        router.go(QStringLiteral("/login"));  // the router recovers on the next navigation
        QVERIFY(!router.error());
        QCOMPARE(view.currentPage()->objectName(), QStringLiteral("/login"));
    }

    // The title is half as large again as the text, whether the page's font is sized in points
    // or in pixels.
    void errorPageTitleIsLarger_data()
    {
        QTest::addColumn<bool>("inPixels");
        QTest::newRow("points") << false;
        QTest::newRow("pixels") << true;
    }

    // 10 points must become 15 points, and 14 pixels must become 21 pixels, so the title takes the
    // host font's own unit.
    void errorPageTitleIsLarger()
    {
        QFETCH(bool, inPixels);
        QWidget host;
        QFont font = host.font();
        if (inPixels)
            font.setPixelSize(14);
        else
            font.setPointSizeF(10);
        host.setFont(font);
        // Parented to the host, so the page inherits its font before the labels are sized.
        RouterErrorPage page(QStringLiteral("/x"), QStringLiteral("why"), &host);
        const QFont title = page.findChild<QLabel*>("routerErrorTitle")->font();
        const QFont reason = page.findChild<QLabel*>("routerErrorReason")->font();
        if (inPixels)
            QCOMPARE(title.pixelSize(), 21);
        else
            QCOMPARE(title.pointSizeF(), 15.0);
        // The rendered sizes are compared, which holds in both units.
        QVERIFY(QFontInfo(title).pixelSize() > QFontInfo(reason).pixelSize());
    }

    void redirectChainAndLimit_data()
    {
        QTest::addColumn<int>("chainLength");
        QTest::addColumn<bool>("fails");
        QTest::newRow("one") << 1 << false;
        QTest::newRow("exactly the limit") << 5 << false;
        QTest::newRow("one over the limit") << 6 << true;
        QTest::newRow("far over") << 7 << true;
    }
    void redirectChainAndLimit()
    {
        QFETCH(int, chainLength);
        Script script;
        // A chain of length n runs "/step0" to "/step1" and so on up to "/stepn", where the script
        // has no answer and the navigation settles.
        for (int i = 0; i < chainLength; ++i)
            script.answers[QStringLiteral("/step%1").arg(i)] = QStringLiteral("/step%1").arg(i + 1);
        Builds builds;
        Router router(config(&script, &builds));
        router.go(QStringLiteral("/step0"));
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY(router.error());
            QVERIFY(router.error()->reason.startsWith("Too many redirects"));
            // With 6 steps, "/step0" to "/step5" each redirect and the sixth redirect is one over
            // the limit of five, so the router stops before asking about "/step6".
            QCOMPARE(script.asked.count(), 1 + 6);  // the initial "/" and six steps, no more
        } else {
            QVERIFY(!router.error());
            // At the limit, 5 redirects are allowed: "/step5" is asked, has no answer and becomes
            // the location.
            QCOMPARE(router.currentLocation(), QStringLiteral("/step%1").arg(chainLength));
        }
    }

    void redirectLoopShowsErrorPage_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("back to the start") << "/a";
        QTest::newRow("loop further on") << "/step0";
    }
    void redirectLoopShowsErrorPage()
    {
        Script script;
        // "/a" and "/b" point at each other, and "/step0" leads into that loop one step later.
        script.answers = {{"/a", "/b"}, {"/b", "/a"}, {"/step0", "/a"}};
        Builds builds;
        QFETCH(QString, start);
        Router router(config(&script, &builds));
        router.go(start);
        QVERIFY(router.error());
        QVERIFY(router.error()->reason.startsWith("Redirect loop"));
        // Both rows report "/a", the first location reached twice: "/a", "/b", "/a" from the
        // start, or "/step0", "/a", "/b", "/a".
        QCOMPARE(router.error()->location, QStringLiteral("/a"));
    }

    void redirectToItselfIsNoRedirection()
    {
        Script script;
        // An answer equal to the location being asked about is taken as staying, not counted as a
        // redirect or a loop.
        script.answers = {{"/login", "/login"}};
        Builds builds;
        Router router(config(&script, &builds));
        router.go(QStringLiteral("/login"));
        QVERIFY(!router.error());
        QCOMPARE(router.currentLocation(), QStringLiteral("/login"));
    }

    void failingRedirectShowsErrorPage()
    {
        Script script;
        script.failing = {"/a"};
        Builds builds;
        Router router(config(&script, &builds));
        RouterView view(&router);
        router.go(QStringLiteral("/a"));
        QVERIFY(router.error());
        QCOMPARE(router.error()->location, QStringLiteral("/a"));
        // The thrown message is carried into the reason.
        QVERIFY(router.error()->reason.contains("profile read failed"));
        QVERIFY(qobject_cast<RouterErrorPage*>(view.currentWidget()));
    }

    void laterNavigationWinsOverOlderRedirect_data()
    {
        QTest::addColumn<bool>("olderAnswersFirst");
        QTest::newRow("older answers last") << false;
        QTest::newRow("older answers first") << true;
    }
    void laterNavigationWinsOverOlderRedirect()
    {
        Latch older;
        Latch newer;
        Script script;
        // Both navigations pause, so the second go() starts while the first is still pending.
        script.slow = {{"/a", &older}, {"/b", &newer}};
        // "/a" would lead on to "/step1" and "/b" has no answer; only the newer navigation, to
        // "/b", may take effect.
        script.answers = {{"/a", "/step1"}};
        Builds builds;
        Router router(config(&script, &builds));
        QSignalSpy changes(&router, &Router::changed);
        router.go(QStringLiteral("/a"));
        router.go(QStringLiteral("/b"));
        QVERIFY(router.isNavigating());
        QFETCH(bool, olderAnswersFirst);
        if (olderAnswersFirst) {
            older.open();
            // The older navigation's "/step1" is thrown away, and the location stays at the
            // initial root until the newer one answers.
            QCOMPARE(router.currentLocation(), QStringLiteral("/"));  // the older answer is dropped
            newer.open();
        } else {
            newer.open();
            QCOMPARE(router.currentLocation(), QStringLiteral("/b"));
            older.open();
        }
        QCOMPARE(router.currentLocation(), QStringLiteral("/b"));
        // Only the newer navigation completes, so changed fires once in either order.
        QCOMPARE(changes.count(), 1);
        QVERIFY(!router.isNavigating());
    }

    void refreshListenableRerunsRedirect()
    {
        Script script;
        RefreshSource source;
        Builds builds;
        RouterConfig c = config(&script, &builds, QStringLiteral("/login"));
        c.refreshListenable = RefreshListenable::of(&source, &RefreshSource::changed);
        Router router(std::move(c));
        QSignalSpy changes(&router, &Router::changed);
        // The rerun asks about "/login" again, and asked now holds the construction run plus this
        // one.
        emit source.changed();  // nothing to change: the page stays
        QCOMPARE(changes.count(), 0);
        QCOMPARE(script.asked, (QStringList{"/login", "/login"}));

        script.answers = {{"/login", "/worker"}};  // now signed in
        emit source.changed();
        // The same notifier, once the script has an answer, moves the router on.
        QCOMPARE(router.currentLocation(), QStringLiteral("/worker"));
        router.refresh();  // a screen's own refresh does the same
        // A manual refresh reruns the redirect for the current location, which is now "/worker".
        QCOMPARE(script.asked.last(), QStringLiteral("/worker"));
    }

    void refreshDuringNavigationTargetsThatNavigation()
    {
        Latch latch;
        Script script;
        script.slow = {{"/a", &latch}};
        Builds builds;
        Router router(config(&script, &builds));
        router.go(QStringLiteral("/a"));
        // The router still shows root while "/a" is pending; the refresh reruns the redirect for
        // "/a", the pending target, not for root.
        router.refresh();
        script.slow.clear();  // the second run answers at once
        latch.open();
        // Neither run has an answer for "/a", so the navigation settles there rather than falling
        // back to root.
        QCOMPARE(router.currentLocation(), QStringLiteral("/a"));
    }

    void refreshLeavesErrorPageWhenRedirectRecovers()
    {
        Script script;
        script.failing = {"/a"};
        Builds builds;
        Router router(config(&script, &builds));
        router.go(QStringLiteral("/a"));
        QVERIFY(router.error());
        script.failing.clear();
        // The rerun succeeds this time, which clears the error and completes the navigation to
        // "/a".
        router.refresh();
        QVERIFY(!router.error());
        QCOMPARE(router.currentLocation(), QStringLiteral("/a"));
    }

    void disposedRouterStopsListeningBeforeListenableGoes()
    {
        Script script;
        Builds builds;
        // On the heap so the notifier can be deleted while the disposed router still exists.
        auto* source = new RefreshSource;
        RouterConfig c = config(&script, &builds);
        c.refreshListenable = RefreshListenable::of(source, &RefreshSource::changed);
        auto* router = new Router(std::move(c));
        // After dispose, the emit starts no redirect run (asked keeps only the construction run),
        // and go() leaves the location at root.
        router->dispose();
        emit source->changed();
        QCOMPARE(script.asked.size(), 1);
        delete source;  // the router's notifier goes after the router was disposed
        router->go(QStringLiteral("/login"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/"));
        delete router;
    }

    void routerDestroyedWhileRedirectPending()
    {
        Latch latch;
        Script script;
        script.slow = {{"/a", &latch}};
        // An answer that would send the router on, had it still been there.
        script.answers = {{"/a", "/b"}};
        Builds builds;
        // On the heap so it can be deleted while its redirect is suspended.
        auto* router = new Router(config(&script, &builds));
        router->go(QStringLiteral("/a"));
        // The redirect for "/a" is now suspended on the latch.
        QVERIFY(latch.hasWaiters());
        const QStringList asked = script.asked;
        QVERIFY(asked.endsWith(QStringLiteral("/a")));
        // Snapshots taken before deletion; nothing may be added to them once the router is gone.
        const std::map<QString, int> built = builds.count;
        delete router;
        // The answer arrives after the router went: it goes nowhere, builds nothing, asks nothing more.
        latch.open();
        // Runs anything queued by the resumed task before the checks.
        QCoreApplication::processEvents();
        // The paused task did resume, yet its answer "/b" led to no further asking or building.
        QCOMPARE(script.resumed, QStringList{"/a"});
        QCOMPARE(script.asked, asked);
        QVERIFY(builds.count == built);
        QCOMPARE(builds.count.count(QStringLiteral("/b")), std::size_t(0));
    }

    void pushAndPop()
    {
        Script script;
        Builds builds;
        Router router(config(&script, &builds, QStringLiteral("/login")));
        RouterView view(&router);
        QPointer<QWidget> login = view.currentPage();
        // At the first page there is nothing to pop, and pop() says so by returning false.
        QVERIFY(!router.canPop());
        QVERIFY(!router.pop());
        router.push(QStringLiteral("/chat/u-1?name=Ann"));
        QCOMPARE(router.currentLocation(), QStringLiteral("/chat/u-1?name=Ann"));
        // The pushed page is found by its route pattern; the query stays part of the current
        // location.
        QCOMPARE(view.currentPage()->objectName(), QStringLiteral("/chat/:otherUserId"));
        QVERIFY(router.pop());
        QCOMPARE(router.currentLocation(), QStringLiteral("/login"));
        // Popping shows the earlier widget again instead of building "/login" a second time.
        QCOMPARE(view.currentPage(), login.data());  // the page underneath kept its widget
        QCOMPARE(builds.count["/login"], 1);
    }

    void shellBranchesAreBuiltLazilyAndKeepTheirStacks()
    {
        Script script;
        Builds builds;
        Router router(config(&script, &builds, QStringLiteral("/worker")));
        RouterView view(&router);
        // The shell is a child of the frame made by the shell builder, so it is found under the
        // current widget.
        auto* shell = view.currentWidget()->findChild<StatefulNavigationShell*>();
        QVERIFY(shell);
        QSignalSpy indexes(shell, &StatefulNavigationShell::currentIndexChanged);
        QCOMPARE(shell->currentIndex(), 0);
        QCOMPARE(builds.count["/worker/jobs"], 0);
        // A branch's navigator does not exist until that branch is first shown.
        QVERIFY(!shell->navigator(1));
        QVERIFY(!shell->navigator(2));
        QPointer<QWidget> home = view.currentPage();

        shell->goBranch(1);
        QCOMPARE(router.currentLocation(), QStringLiteral("/worker/jobs"));
        QCOMPARE(builds.count["/worker/jobs"], 1);
        QVERIFY(!shell->navigator(2));  // never shown: never built
        // A route belonging to branch 1 is pushed onto that branch's own navigator, which then
        // holds the list and the detail.
        router.push(QStringLiteral("/worker/jobs/j-9"));  // onto branch 1's own stack
        QCOMPARE(shell->navigator(1)->count(), 2);
        QPointer<QWidget> detail = view.currentPage();

        shell->goBranch(0);
        QCOMPARE(view.currentPage(), home.data());
        shell->goBranch(1);  // back: the branch's stack as it was left
        QCOMPARE(router.currentLocation(), QStringLiteral("/worker/jobs/j-9"));
        QCOMPARE(view.currentPage(), detail.data());
        QCOMPARE(builds.count["/worker"], 1);
        QCOMPARE(builds.count["/worker/jobs"], 1);
        QCOMPARE(builds.count["shell"], 1);
        // Three index changes: to 1, back to 0, then to 1 again.
        QCOMPARE(indexes.count(), 3);

        // Inside a shell branch, pop() works on the branch's stack, not on the top-level one.
        QVERIFY(router.pop());  // pops inside the branch
        QCOMPARE(router.currentLocation(), QStringLiteral("/worker/jobs"));
        // The popped detail widget is destroyed rather than kept; QTRY allows for this happening
        // after pop() returns.
        QTRY_VERIFY(detail.isNull());
    }

    void resetBranchGoesBackToItsFirstPageAndKeepsIt()
    {
        Script script;
        Builds builds;
        Router router(config(&script, &builds, QStringLiteral("/worker")));
        RouterView view(&router);
        auto* shell = view.currentWidget()->findChild<StatefulNavigationShell*>();
        shell->goBranch(1);
        QPointer<QWidget> jobs = view.currentPage();
        router.push(QStringLiteral("/worker/jobs/j-9"));
        QPointer<QWidget> detail = view.currentPage();
        shell->goBranch(0);
        QPointer<QWidget> home = view.currentPage();

        // From another branch: that branch is shown at its first page, the pushed page gone.
        shell->resetBranch(1);
        QCOMPARE(router.currentLocation(), QStringLiteral("/worker/jobs"));
        QCOMPARE(shell->currentIndex(), 1);
        QCOMPARE(view.currentPage(), jobs.data());
        // The pushed detail page of the branch is destroyed, not kept for later.
        QTRY_VERIFY(detail.isNull());
        // The current branch at its first page already: nothing is rebuilt.
        shell->resetBranch(1);
        QCOMPARE(view.currentPage(), jobs.data());
        // Resetting a branch already at its first page keeps the existing widget, so the build
        // count stays at one.
        QCOMPARE(builds.count["/worker/jobs"], 1);
        // The other branch kept its page.
        shell->goBranch(0);
        QCOMPARE(view.currentPage(), home.data());
        QCOMPARE(builds.count["/worker"], 1);
    }

    void topLevelPushOverShellKeepsItsStacks()
    {
        Script script;
        Builds builds;
        Router router(config(&script, &builds, QStringLiteral("/worker")));
        RouterView view(&router);
        QPointer<QWidget> frame = view.currentWidget();
        // A location inside the shell switches to branch 2 within the same frame.
        router.go(QStringLiteral("/worker/chat"));
        QPointer<QWidget> chatTab = view.currentPage();

        router.push(QStringLiteral("/chat/u-7?name=Bo"));
        QCOMPARE(view.currentPage()->objectName(), QStringLiteral("/chat/:otherUserId"));
        // The top-level stack holds two entries: the shell frame and the chat page above it.
        QCOMPARE(router.stack().size(), size_t(2));
        QVERIFY(router.pop());
        // Popping brings back the same frame with branch 2 still showing; the shell and its pages
        // are not rebuilt.
        QCOMPARE(view.currentWidget(), frame.data());
        QCOMPARE(view.currentPage(), chatTab.data());
        QCOMPARE(router.currentLocation(), QStringLiteral("/worker/chat"));
        QCOMPARE(builds.count["shell"], 1);
        QCOMPARE(builds.count["/worker"], 1);
        QCOMPARE(builds.count["/worker/chat"], 1);
    }

    // A page that goes takes the focus with it: it does not fall to the next widget of the
    // window (as a Tab would), and the page shown again gets back the field that had its focus.
    void aPoppedPageGivesTheFocusBack()
    {
        Script script;
        RouterConfig c;
        c.initialLocation = QStringLiteral("/a");
        c.redirect = scripted(&script);
        // Every page holds one line edit, so each has a field that can take the focus.
        const PageBuilder withField = [](const RouterState& state) {
            auto* page = new QWidget;
            page->setObjectName(state.fullPath);
            new QLineEdit(page);
            return page;
        };
        c.routes = {Route(QStringLiteral("/a"), withField), Route(QStringLiteral("/b"), withField)};
        Router router(c);
        QWidget window;
        // A button ahead of the view in the window: if the focus fell to the next widget, it would
        // land there rather than back on the first page.
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        before->setGeometry(0, 0, 100, 30);
        auto* view = new RouterView(&router, &window);
        view->setGeometry(0, 40, 300, 200);
        window.resize(300, 240);
        window.show();
        window.activateWindow();
        // Focus can only be set and checked in an active window, so the test waits for activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* first = view->currentPage()->findChild<QLineEdit*>();
        first->setFocus(Qt::MouseFocusReason);
        router.push(QStringLiteral("/b"));
        QCOMPARE(view->currentPage()->objectName(), QStringLiteral("/b"));
        // The focus moves into the pushed page's field, so the pop must take it away from there.
        view->currentPage()->findChild<QLineEdit*>()->setFocus(Qt::MouseFocusReason);
        QVERIFY(router.pop());
        QCOMPARE(view->currentPage()->objectName(), QStringLiteral("/a"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first));
    }

    void goBranchRunsRedirect()
    {
        Script script;
        script.answers = {{"/worker/chat", "/login"}};
        Builds builds;
        Router router(config(&script, &builds, QStringLiteral("/worker")));
        // Switching branches through the router runs the redirect, which sends "/worker/chat" to
        // "/login" before the branch page is built.
        router.goBranch(2);
        QCOMPARE(router.currentLocation(), QStringLiteral("/login"));
        QCOMPARE(builds.count["/worker/chat"], 0);
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
