// The two workspaces on the real application root against the local backend, signed in through
// the real sign-in flow: the homes as the demo data has them, tabs that keep their pages, a
// worker's road from a job card through the detail sheet to the applications tab and back out,
// and each side's clicks through its conversations and its notification bell.

#include "app_machine.h"
#include "backend_test_client.h"
#include "dashboard_backend_support.h"
#include "dashboard_screen_host.h"
#include "features/auth/presentation/screens/role_selection_screen.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/screens/company/company_home_screen.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "features/dashboard/presentation/screens/worker/worker_apps_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "features/notifications/presentation/widgets/notification_sheet_row.h"
#include "features/notifications/presentation/widgets/notifications_sheet.h"
#include "router/stateful_navigation_shell.h"
#include "screen_lookup.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/dashboard/dashboard_stat_card.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/nav/nav_button.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/status/application_status_badge.h"
#include "stored_notifications.h"

#include <QAbstractButton>
#include <QSqlQuery>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Every QTRY wait in this file is bounded by this timeout.
constexpr int kTimeoutMs = kEndToEndTimeoutMs;

using Machine = DesktopMachine;

// Builds one "value label" string per stat card in the overview's stats row, such as "2
// Applications", in the order findChildren returns the cards.
QStringList stats(DashboardHomeLayout* home)
{
    QStringList values;
    for (DashboardStatCard* card : home->overview()->statsRow()->findChildren<DashboardStatCard*>())
        values << card->valueText()->text() + QLatin1Char(' ') + card->labelText()->text();
    return values;
}

// A null widget gives an empty list, so a comparison fails instead of dereferencing null.
QStringList listTexts(QWidget* list)
{
    return list ? visibleTexts(list) : QStringList();
}

// Finds the clickable named "applicationAction" with the given label inside a card. The tests
// treat a null result as meaning the card lacks that action.
QWidget* action(QWidget* card, const QString& label)
{
    return clickableNamed(card, QStringLiteral("applicationAction"), label);
}

// Scans every bubble from index 0 to messageCount - 1 for an exact text match. An empty
// conversation returns false.
bool showsMessage(const ChatDetail* detail, const QString& text)
{
    const ChatMessageListPane* list = detail->messageList();
    for (int i = 0; i < list->messageCount(); ++i) {
        if (list->bubbleText(i) == text)
            return true;
    }
    return false;
}

}  // namespace

// Independent end-to-end slots. Each one builds its own Machine and signs in afresh. Only the
// chat-and-bell slot is data-driven, with one row per side.
class TestWorkspacesEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Checks the worker's home against the seeded demo data, then checks that the Apps tab keeps
    // its page and filter across tab switches.
    void workerHomeAndTabsAsTheDemoDataHasThem()
    {
        Machine machine;
        machine.signIn(demo::workerArta.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerHomeScreen>(), kTimeoutMs);
        DashboardHomeLayout* home = machine.find<WorkerHomeScreen>()->home();
        QTRY_COMPARE_WITH_TIMEOUT(home->overview()->nameText()->text(), QStringLiteral("Arta Krasniqi"), kTimeoutMs);
        // Arta's seeded applications: two in total, one of them at the interview stage.
        QTRY_COMPARE_WITH_TIMEOUT(stats(home), (QStringList{"2 Applications", "1 Interviews"}), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(home->face(), DashboardHomeLayout::Face::list, kTimeoutMs);
        // The overview lists each application as a title followed by its company name, in the
        // order shown.
        QCOMPARE(listTexts(home->overview()->content()),
                 (QStringList{"Sous Chef", "Bosphorus Hotels", "Structural Welder", "Dardania Build"}));
        QStringList badges;
        for (auto* badge : home->overview()->content()->findChildren<ApplicationStatusBadge*>())
            badges << badge->label();
        // The badges are read in child order and must match the two applications above, in the
        // same order.
        QCOMPARE(badges, (QStringList{"Applied", "Interview"}));

        // The Apps tab and its filter.
        machine.tab(2);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker/applications"), kTimeoutMs);
        WorkerAppsScreen* apps = machine.find<WorkerAppsScreen>();
        QVERIFY(apps);
        QTRY_COMPARE_WITH_TIMEOUT(apps->face(), WorkerAppsScreen::Face::list, kTimeoutMs);
        // Both applications show under the default filter.
        QCOMPARE(apps->list()->tiles().size(), 2);
        // Each step clicks one filter pill and expects these titles. "Offer" expects none, and the
        // empty face's message is checked instead. The run ends on "Interview" so that the
        // kept-filter check later sees a non-default choice.
        const struct {
            const char* filter;
            QStringList titles;
        } filters[] = {{"Interview", {"Structural Welder"}},
                       {"Offer", {}},
                       {"Applied", {"Sous Chef"}},
                       {"All", {"Sous Chef", "Structural Welder"}},
                       {"Interview", {"Structural Welder"}}};
        for (const auto& step : filters) {
            QTest::mouseClick(apps->filterPills()->pill(step.filter), Qt::LeftButton);
            QStringList titles;
            // When the face is not the list, titles stays empty. The comparison with {} then holds
            // only for the "Offer" step.
            if (apps->face() == WorkerAppsScreen::Face::list) {
                for (QWidget* tile : apps->list()->tiles())
                    titles << visibleTexts(tile).value(0);
            } else {
                QCOMPARE(apps->messageText()->text(), QStringLiteral("No applications"));
            }
            QCOMPARE(titles, step.titles);
        }
        // Interview at a company that has written: the conversation is one click away.
        QWidget* welder = apps->list()->tiles().first();
        // An interview-stage application offers a chat and no withdraw action.
        QVERIFY(action(welder, "Open chat"));
        QVERIFY(!action(welder, "Withdraw application"));

        // Home and back: the Apps page is the same, its filter kept.
        machine.tab(0);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
        // Pointer equality shows that the shell kept the same page widgets instead of rebuilding
        // them.
        QCOMPARE(machine.find<WorkerHomeScreen>()->home(), home);
        machine.tab(2);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker/applications"), kTimeoutMs);
        QCOMPARE(machine.find<WorkerAppsScreen>(), apps);
        // The filter survives the tab switch, so only the interview tile is listed.
        QCOMPARE(apps->selectedFilter(), QStringLiteral("Interview"));
        QCOMPARE(apps->list()->tiles().size(), 1);

        // Open chat goes to the company's conversation over the shell.
        QTest::mouseClick(action(apps->list()->tiles().first(), "Open chat"), Qt::LeftButton);
        // The chat route is matched as a pattern. The company id arrives as a path parameter and
        // its name as the "name" query parameter.
        QTRY_COMPARE_WITH_TIMEOUT(machine.app->router()->matchedPath(), QStringLiteral("/chat/:otherUserId"),
                                  kTimeoutMs);
        QCOMPARE(machine.app->router()->currentState().pathParameter("otherUserId"),
                 QStringLiteral("c0000000-0000-4000-8000-000000000001"));
        QCOMPARE(machine.app->router()->currentState().queryParameter("name"),
                 std::optional<QString>("Dardania Build"));
    }

    // Runs a full apply-and-withdraw cycle, checking the user interface and the database at each
    // step. Only accounts and a job created for this run are used.
    void aWorkerAppliesFromACardAndWithdrawsFromTheApplicationsTab()
    {
        // A company of this run with one open job, so the demo companies' counts stay as seeded.
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("e2e-hiring"), QStringLiteral("company"));
        // The token makes the job title unique, so a search on it finds exactly this job.
        const QString token = uniqueToken();
        const QString jobId = postJob(*company,
                                      QJsonObject{{"title", token + " Night Porter"},
                                                  {"location", "Prishtina, Kosovo"},
                                                  {"salary", 900},
                                                  {"employment_type", "Full-time"},
                                                  {"remote", "On-site"},
                                                  {"description", "Front desk at night."}});
        // An empty id means the job was not created, and nothing after this point could pass.
        QVERIFY(!jobId.isEmpty());

        // A new worker, through sign-in and role selection.
        Machine machine;
        const QString email = freshEmail(QStringLiteral("e2e-worker"));
        machine.signIn(email);
        // A fresh email has no role yet, so sign-in lands on role selection, and picking the
        // worker option leads to /worker.
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/role-selection"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<RoleSelectionScreen>(), kTimeoutMs);
        QTest::mouseClick(machine.find<RoleSelectionScreen>()->workerOption(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerHomeScreen>(), kTimeoutMs);
        DashboardHomeLayout* home = machine.find<WorkerHomeScreen>()->home();
        // A new worker starts with the empty face and zero counts.
        QTRY_COMPARE_WITH_TIMEOUT(home->face(), DashboardHomeLayout::Face::empty, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(stats(home), (QStringList{"0 Applications", "0 Interviews"}), kTimeoutMs);

        // The job as the worker's job list has it, on a card over the home page.
        WorkerJobFilter filter;
        // The filter searches on the token alone, so the provider must return exactly one job.
        filter.search = token;
        const QList<QJsonObject> jobs
            = waitForTask(machine.container().readFuture(workerJobsProvider(filter)), kTimeoutMs);
        QCOMPARE(jobs.size(), 1);
        // The card is built by hand from the provider's job, parented to the home screen, then
        // placed and raised so it can be clicked over the page.
        auto* card = new WorkerJobCard(jobs.first(), false, false, false, machine.find<WorkerHomeScreen>());
        card->setGeometry(40, 200, 700, card->sizeHint().height());
        card->show();
        card->raise();
        QCOMPARE(card->detailsButton()->label(), QStringLiteral("View & Apply"));
        // The company shows under the fresh account's name, "e2e-hiring account".
        QCOMPARE(card->companyText()->text(), QStringLiteral("e2e-hiring account"));
        QTest::mouseClick(card->detailsButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerJobDetailSheet>(), kTimeoutMs);
        WorkerJobDetailSheet* sheet = machine.find<WorkerJobDetailSheet>();
        QTRY_COMPARE_WITH_TIMEOUT(sheet->applyButton()->label(), QStringLiteral("Apply Now"), kTimeoutMs);
        QVERIFY(sheet->applyButton()->isEnabled());
        // The apply button is clicked only after the sheet carrying it has finished rising.
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet->applyButton()), kTimeoutMs);
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.toasts().contains("Application sent"), kTimeoutMs);
        // After a successful apply, the button reads "Applied" and is disabled.
        QCOMPARE(sheet->applyButton()->label(), QStringLiteral("Applied"));
        QVERIFY(!sheet->applyButton()->isEnabled());
        // The company's own query confirms a single row for this job, with status "applied".
        const QJsonArray stored
            = company->rows(company->db().from("applications").select("id, status").eq("job_id", jobId));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].toObject().value("status").toString(), QStringLiteral("applied"));
        // The sheets are dismissed and the hand-built card is deleted before the home page is
        // checked.
        AppBottomSheet::dismissAll(machine.root.get());
        delete card;

        // The home and the applications tab show it.
        QTRY_COMPARE_WITH_TIMEOUT(stats(home), (QStringList{"1 Applications", "0 Interviews"}), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(home->face(), DashboardHomeLayout::Face::list, kTimeoutMs);
        QCOMPARE(listTexts(home->overview()->content()), (QStringList{token + " Night Porter", "e2e-hiring account"}));
        machine.tab(2);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker/applications"), kTimeoutMs);
        WorkerAppsScreen* apps = machine.find<WorkerAppsScreen>();
        QTRY_COMPARE_WITH_TIMEOUT(apps->face(), WorkerAppsScreen::Face::list, kTimeoutMs);
        QCOMPARE(apps->list()->tiles().size(), 1);
        QWidget* row = apps->list()->tiles().first();
        // The tile's first visible text is the title with its token prefix.
        QCOMPARE(visibleTexts(row).value(0), token + QStringLiteral(" Night Porter"));
        QCOMPARE(row->findChild<ApplicationStatusBadge*>()->label(), QStringLiteral("Applied"));

        // Withdraw, after the confirmation.
        QTest::mouseClick(action(row, "Withdraw application"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(machine.root.get(), "Withdraw"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(visibleButton(machine.root.get(), "Withdraw")), kTimeoutMs);
        QTest::mouseClick(visibleButton(machine.root.get(), "Withdraw"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.toasts().contains("Application withdrawn"), kTimeoutMs);
        // With the only application gone, the tab turns to its empty face.
        QTRY_COMPARE_WITH_TIMEOUT(apps->face(), WorkerAppsScreen::Face::empty, kTimeoutMs);
        QCOMPARE(apps->messageText()->text(), QStringLiteral("No applications"));
        // The application row is removed from the table, not just hidden.
        QVERIFY(company->rows(company->db().from("applications").select("id").eq("job_id", jobId)).isEmpty());
        machine.tab(0);
        // Back on Home, the list face returns to empty.
        QTRY_COMPARE_WITH_TIMEOUT(home->face(), DashboardHomeLayout::Face::empty, kTimeoutMs);
    }

    // Checks the company home against the seeded demo data: the name, the counts, the candidate
    // order and the five bottom navigation labels.
    void companyHomeAsTheDemoDataHasIt()
    {
        Machine machine;
        machine.signIn(demo::companyDardania.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<CompanyHomeScreen>(), kTimeoutMs);
        DashboardHomeLayout* home = machine.find<CompanyHomeScreen>()->home();
        QTRY_COMPARE_WITH_TIMEOUT(home->overview()->nameText()->text(), QStringLiteral("Dardania Build"), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(stats(home), (QStringList{"7 Active Jobs", "4 Candidates"}), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(home->face(), DashboardHomeLayout::Face::list, kTimeoutMs);
        QStringList names;
        for (QWidget* tile : qobject_cast<KeyedTileList*>(home->overview()->content())->tiles())
            names << qobject_cast<ProfileListCard*>(tile)->titleText()->text();
        // The candidates must appear in exactly this order.
        QCOMPARE(names, (QStringList{"Blerim Gashi", "Dren Berisha", "Jonas Weber", "Arta Krasniqi"}));
        QCOMPARE(labelsOf(machine.find<DashboardBranchScaffold>()),
                 (QStringList{"Home", "Jobs", "Talent", "Chat", "Profile"}));
    }

    // Conversations between a pair whose messages were all read already, and a notification that
    // nothing else reads, so that what the clicks mark read changes no other test's rows.
    void eachSideClicksThroughItsConversationsAndItsBell_data()
    {
        // Each row gives the account to sign in as, its home route, the other party in the
        // conversation, a message that must appear in that conversation, and the type of
        // notification to click with the route it should open.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("counterpartId");
        QTest::addColumn<QString>("counterpartName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notificationType");
        QTest::addColumn<QString>("notificationTarget");
        // The worker row and the company row are the same pair, Dren and Dardania, seen from each
        // side. Each side expects a message from the other.
        QTest::newRow("worker") << demo::workerDren.email << demo::workerDren.id << "/worker"
                                << demo::companyDardania.id << "Dardania Build"
                                << "Hi Dren, we saw your profile. Would you consider full-time work in Peja?"
                                << "job_published"
                                << "/worker/jobs";
        QTest::newRow("company") << demo::companyDardania.email << demo::companyDardania.id << "/company"
                                 << demo::workerDren.id << "Dren Berisha"
                                 << "Yes, I would be interested."
                                 << "verification_status_changed"
                                 << "/company/profile";
    }
    // Signs in, checks the bell against the database, opens the counterpart's conversation and
    // goes back, then clicks one notification and checks it is marked read.
    void eachSideClicksThroughItsConversationsAndItsBell()
    {
        QFETCH(QString, email);
        QFETCH(QString, userId);
        QFETCH(QString, side);
        QFETCH(QString, counterpartId);
        QFETCH(QString, counterpartName);
        QFETCH(QString, message);
        QFETCH(QString, notificationType);
        QFETCH(QString, notificationTarget);

        Machine machine;
        machine.signIn(email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), side, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<DashboardHomeLayout>(), kTimeoutMs);

        // The home's header carries the bell with the unread count the database holds.
        NotificationBellAction* bell = bellOf(machine.find<DashboardHomeLayout>()->header());
        QVERIFY(bell);
        // A negative count fails here, before it is compared with the bell.
        const int unread = unreadNotificationsOf(userId);
        QVERIFY(unread >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(bell->unreadCount(), unread, kTimeoutMs);
        // The badge text must match the text the bell's own badgeLabel gives for the same count.
        QCOMPARE(bell->badgeText(), NotificationBellAction::badgeLabel(unread));

        // The Chat tab lists the conversations; a click opens one over the shell.
        machine.tab(3);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), side + QStringLiteral("/chat"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<ChatScreen>(), kTimeoutMs);
        ChatScreen* chats = machine.find<ChatScreen>();
        // The chat list's header carries a bell as well.
        QVERIFY(bellOf(chats->header()));
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed(chats->list(), counterpartName), kTimeoutMs);
        QTest::mouseClick(tileNamed(chats->list(), counterpartName), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(machine.app->router()->matchedPath(), QStringLiteral("/chat/:otherUserId"),
                                  kTimeoutMs);
        QCOMPARE(machine.app->router()->currentState().pathParameter("otherUserId"), counterpartId);
        // The conversation opens as the app's current page over the shell, not inside the Chat
        // tab.
        auto* page = qobject_cast<ChatDetailScreen*>(machine.app->currentPage());
        QVERIFY(page);
        // The counterpart's message must load, and the body must be in its messages state.
        QTRY_VERIFY_WITH_TIMEOUT(showsMessage(page->detail(), message), kTimeoutMs);
        QCOMPARE(page->detail()->body(), ChatDetail::Body::messages);
        QCOMPARE(page->detail()->nameText()->text(), counterpartName);

        // Back to the list, then home.
        QTest::mouseClick(page->detail()->header()->backButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), side + QStringLiteral("/chat"), kTimeoutMs);
        machine.tab(0);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), side, kTimeoutMs);

        // The bell opens the sheet; a notification there opens its target and is marked read.
        bell = bellOf(machine.find<DashboardHomeLayout>()->header());
        QTest::mouseClick(bell->button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<NotificationsSheet>(), kTimeoutMs);
        NotificationsSheet* sheet = machine.find<NotificationsSheet>();
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->rows().isEmpty(), kTimeoutMs);
        NotificationSheetRow* chosen = nullptr;
        // The loop does not break, so if several rows have the type, the last one is chosen.
        for (NotificationSheetRow* row : sheet->rows()) {
            if (row->displayRow().value("type").toString() == notificationType)
                chosen = row;
        }
        QVERIFY(chosen);
        // The id is kept so the read flag can be checked in the database after navigating away.
        const QString notificationId = chosen->displayRow().value("id").toString();
        QTest::mouseClick(chosen->card(), Qt::LeftButton);
        // Clicking the card opens the notification's target route.
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), notificationTarget, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(notificationIsRead(notificationId), kTimeoutMs);
        // The bell's count must settle to the database's count after the read.
        QTRY_COMPARE_WITH_TIMEOUT(bell->unreadCount(), unreadNotificationsOf(userId), kTimeoutMs);
    }

private:
    // Collects the label of each bottom navigation item, in item order.
    static QStringList labelsOf(const DashboardShellScaffold* scaffold)
    {
        QStringList out;
        for (const AppBottomNavItem& item : scaffold->items())
            out << item.label;
        return out;
    }
};

QTEST_MAIN(TestWorkspacesEndToEnd)
#include "tst_workspaces_end_to_end.moc"
