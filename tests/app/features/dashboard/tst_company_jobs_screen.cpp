// The company's jobs screen on overridden providers: its faces, what a card shows, the actions
// menu (its entries per status, where it opens, what closes it), closing, reopening and deleting
// with the toasts of each outcome (a write that reaches no row among them), and the choices the
// job sheet is opened with.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"
#include "features/dashboard/presentation/widgets/company/company_job_card.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "screen_lookup.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/status/app_badge.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace talvine;
using supabase::HttpRequest;
using testing::ControlledFuture;
using testing::DashboardScreenHost;
using testing::visibleButton;
using Rows = QList<QJsonObject>;

namespace {

// Shaped like a uuid, as a job id must be for any write to be sent; a row with id "7" writes
// nothing (see jobsWithoutAUsableIdWriteNothing).
const QString kJob = QStringLiteral("b0000000-0000-4000-8000-0000000000aa");

// Gives an open row with title, category, location, type and work mode. An undefined status leaves
// the key out, and each entry of extra replaces or adds a key, so {{"title", "  "}} turns the
// title into blanks.
QJsonObject job(const QString& id, const QJsonValue& status = "open", QJsonObject extra = {})
{
    QJsonObject row{{"id", id},
                    {"title", "Night Porter"},
                    {"category", "Services"},
                    {"location", "Tirana, Albania"},
                    {"type", "Full-time"},
                    {"work_mode", "On-site"}};
    if (!status.isUndefined())
        row.insert("status", status);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Accessible names of the menu entries in their order; entries are matched by these labels.
QStringList labelsOf(const QList<AppClickable*>& items)
{
    QStringList labels;
    for (AppClickable* item : items)
        labels << item->accessibleName();
    return labels;
}

// Chip texts in the card's order; an empty field gives no chip.
QStringList chipTexts(const CompanyJobCard* card)
{
    QStringList texts;
    for (WorkerJobMetaChip* chip : card->chips())
        texts << chip->text();
    return texts;
}

// Shows the jobs screen at /company/jobs, with the jobs and filter options read from futures that
// the test settles.
struct JobsHost {
    // The futures are declared before the host, so they exist when its constructor takes their
    // overrides, and they are destroyed after it.
    ControlledFuture<Rows> jobs;
    ControlledFuture<WorkerJobFilterOptions> options;
    DashboardScreenHost host;
    CompanyJobsScreen* screen = nullptr;

    explicit JobsHost(int width = 1280, int height = 820)
        : host({jobs.overrideOf(companyJobsProvider), options.overrideOf(workerJobFilterOptionsProvider)},
               QStringLiteral("/company/jobs"), width, height)
    {
        screen = host.show<CompanyJobsScreen>();
    }
    CompanyJobCard* card(const QString& id) const { return qobject_cast<CompanyJobCard*>(screen->list()->tile(id)); }
    // Counts builds of the jobs provider; a rise after an action shows that the list was read
    // again.
    int jobBuilds() { return host.container().elementOf(companyJobsProvider)->buildCount(); }
    // Opens the card's menu and clicks the entry.
    void choose(const QString& id, const QString& label)
    {
        CompanyJobCard* c = card(id);
        QTest::mouseClick(c->menuButton(), Qt::LeftButton);
        // A failed check here ends this helper only, though the failure is still recorded for the
        // test.
        QVERIFY(c->isMenuOpen());
        for (AppClickable* item : c->menuItems()) {
            if (item->accessibleName() == label) {
                QTest::mouseClick(item, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("no menu entry " + label));
    }
};

}  // namespace

class TestCompanyJobsScreen : public QObject {
    Q_OBJECT
private slots:
    // The badge colors below are checked under the light theme.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void faces_data()
    {
        // One row per face: the empty list's text, no text for the list, and the error that wraps
        // "boom".
        testing::addFaceRows<CompanyJobsScreen::Face>("no jobs", "No jobs posted yet", "Error: Exception: boom");
    }
    void faces()
    {
        const testing::FaceRow row = testing::faceRow();
        ManualClock clock;
        JobsHost j;
        QCOMPARE(j.screen->header()->titleText()->text(), QStringLiteral("My Jobs"));
        QVERIFY(testing::bellOf(j.screen->header()));
        // Before the jobs settle, the screen shows five card skeletons, and the post button is
        // already visible.
        QCOMPARE(j.screen->face(), CompanyJobsScreen::Face::skeleton);
        QCOMPARE(j.screen->findChildren<CompanyJobCardSkeleton*>().size(), 5);
        QVERIFY(j.screen->postButton()->isVisible());
        row.settle(j.jobs, QStringLiteral("boom"));
        QTRY_COMPARE(int(j.screen->face()), row.face);
        QCOMPARE(j.screen->messageText()->text(), row.message);
        QVERIFY(j.screen->messageText()->isVisible());
        // The work icon stands over "No jobs posted yet" only.
        const QWidget* icon = j.screen->findChild<AsyncList*>()->emptyIcon();
        QVERIFY(icon);
        QCOMPARE(icon->isVisible(), row.face == int(CompanyJobsScreen::Face::empty));
        // A reload shows the skeleton again.
        j.jobs.pending();
        j.host.container().invalidate(companyJobsProvider);
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::skeleton);
    }

    void cards_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("badgeColor");
        QTest::addColumn<QStringList>("chips");
        // Chips come in the order category, location, type, work mode.
        const QStringList all{"Services", "Tirana, Albania", "Full-time", "On-site"};
        QTest::newRow("open") << job("1") << "Night Porter"
                              << "Open" << QColor(0xFF0E9F6E) << all;
        // Status is read regardless of case, and a row with no status counts as open.
        QTest::newRow("closed in capitals") << job("1", "CLOSED") << "Night Porter"
                                            << "Closed" << QColor(0xFFDC4C64) << all;
        QTest::newRow("no status") << job("1", QJsonValue::Undefined) << "Night Porter"
                                   << "Open" << QColor(0xFF0E9F6E) << all;
        // A blank title shows as "Untitled", and the empty category and type give no chip.
        QTest::newRow("untitled, some chips empty")
            << job("1", "open", {{"title", "  "}, {"category", ""}, {"type", ""}}) << "Untitled"
            << "Open" << QColor(0xFF0E9F6E) << QStringList{"Tirana, Albania", "On-site"};
        // Markup in a title is shown as its literal text.
        QTest::newRow("markup stays text") << job("1", "open", {{"title", "<b>Chef</b>"}}) << "<b>Chef</b>"
                                           << "Open" << QColor(0xFF0E9F6E) << all;
    }
    void cards()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        QFETCH(QColor, badgeColor);
        QFETCH(QStringList, chips);
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({row});
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        CompanyJobCard* card = j.card("1");
        QVERIFY(card);
        QCOMPARE(card->titleText()->text(), title);
        QCOMPARE(card->statusBadge()->label(), badge);
        // The badge color is set explicitly: green for open and red for closed.
        QCOMPARE(card->statusBadge()->explicitColor(), std::optional<QColor>(badgeColor));
        QVERIFY(card->statusBadge()->isVisible());
        QCOMPARE(chipTexts(card), chips);
    }

    // The "Post Job" button stands at the right, beside the list's scroll bar while there is one,
    // never over it.
    void thePostButtonLeavesTheScrollBarFree_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("jobs");
        QTest::newRow("a long list, side navigation") << 1280 << 14;
        QTest::newRow("a long list, bottom bar") << 420 << 14;
        QTest::newRow("a short list") << 1280 << 1;
    }
    void thePostButtonLeavesTheScrollBarFree()
    {
        QFETCH(int, width);
        QFETCH(int, jobs);
        ManualClock clock;
        JobsHost j(width, 700);
        Rows rows;
        // At a height of 700, fourteen cards overflow the list and bring up the scroll bar; one
        // card does not.
        for (int i = 0; i < jobs; ++i)
            rows << job(QString::number(i));
        j.jobs.resolve(rows);
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        QScrollArea* area = nullptr;
        // Walks up from the list to the first enclosing scroll area.
        for (QWidget* w = j.screen->list(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        QVERIFY(area);
        QTRY_COMPARE(area->verticalScrollBar()->isVisible(), jobs > 1);
        // Lets time-driven layout settle before anything is measured.
        clock.advance(400);
        QWidget* window = j.host.window.get();
        // Maps a widget's rect to window coordinates so the button, list and bar can be compared.
        const auto inWindow = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
        const QRect button = inWindow(j.screen->postButton());
        const QRect list = inWindow(area);
        QVERIFY(list.contains(button));
        if (jobs > 1) {
            const QRect bar = inWindow(area->verticalScrollBar());
            QVERIFY2(!button.intersects(bar),
                     qPrintable(QStringLiteral("button %1..%2, bar from %3")
                                    .arg(button.left())
                                    .arg(button.right())
                                    .arg(bar.left())));
            // The button stays within 16 pixels of the bar's left edge instead of drifting away
            // from it.
            QVERIFY(bar.left() - button.right() <= 16);
        } else {
            // With no bar, the button's right edge is flush with the list's.
            QCOMPARE(button.right(), list.right());
        }
    }

    // At the end of the list, its last card stands whole above the "Post Job" button: the room
    // below it covers the button and its lift, on a desktop window and over the bottom bar.
    void theLastCardClearsThePostButton_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("side navigation") << 1280;
        QTest::newRow("bottom bar") << 420;
    }
    void theLastCardClearsThePostButton()
    {
        QFETCH(int, width);
        ManualClock clock;
        JobsHost j(width, 700);
        Rows rows;
        for (int i = 0; i < 14; ++i)
            rows << job(QString::number(i));
        j.jobs.resolve(rows);
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        clock.advance(400);
        QScrollArea* area = nullptr;
        for (QWidget* w = j.screen->list(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea*>(w);
        QVERIFY(area);
        QWidget* window = j.host.window.get();
        QWidget* content = area->widget();
        const KeyedTileList* list = j.screen->list();
        const QWidget* last = list->tiles().last();
        // End of the scrollable content below the list: the list's bottom in content coordinates
        // plus the content layout's bottom margin.
        const int end
            = list->mapTo(content, QPoint(0, list->height())).y() + content->layout()->contentsMargins().bottom();
        // Space between the last card's bottom and that end, which is what stays below the card
        // once scrolled to the end.
        const int room = end - last->mapTo(content, QPoint(0, last->height())).y();
        // Height the button covers, from its top down to the bottom of the viewport, in window
        // coordinates.
        const int covered = area->viewport()->mapTo(window, QPoint(0, area->viewport()->height())).y()
            - j.screen->postButton()->mapTo(window, QPoint()).y();
        QVERIFY2(room >= covered, qPrintable(QStringLiteral("room %1, covered %2").arg(room).arg(covered)));
    }

    void theListKeepsItsCardsInOrder()
    {
        ManualClock clock;
        JobsHost j;
        // Keys follow the rows' order, not the order of their ids.
        j.jobs.resolve({job("3"), job("2"), job("1")});
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        QCOMPARE(j.screen->list()->keys(), (QStringList{"3", "2", "1"}));
        CompanyJobCard* kept = j.card("2");
        // The new answer drops 3 and 1, puts 4 first and closes 2; the card for 2 must be the same
        // object, updated in place.
        j.jobs.resolve({job("4"), job("2", "closed")});
        j.host.container().invalidate(companyJobsProvider);
        QTRY_COMPARE(j.screen->list()->keys(), (QStringList{"4", "2"}));
        QCOMPARE(j.card("2"), kept);
        QCOMPARE(kept->statusBadge()->label(), QStringLiteral("Closed"));
    }

    void menuEntriesFollowTheStatus_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("toast");
        QTest::newRow("open") << QJsonValue("open") << "Mark as Closed"
                              << "closed"
                              << "Job marked as closed";
        QTest::newRow("closed") << QJsonValue("closed") << "Reopen Job"
                                << "open"
                                << "Job reopened";
        // Status is trimmed and compared regardless of case; any other word, and null, count as
        // open, so the toggle offers to close them.
        QTest::newRow("Closed in any case") << QJsonValue(" ClOsEd ") << "Reopen Job"
                                            << "open"
                                            << "Job reopened";
        QTest::newRow("another word") << QJsonValue("paused") << "Mark as Closed"
                                      << "closed"
                                      << "Job marked as closed";
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << "Mark as Closed"
                              << "closed"
                              << "Job marked as closed";
    }
    void menuEntriesFollowTheStatus()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QString, toggle);
        QFETCH(QString, written);
        QFETCH(QString, toast);
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({job(kJob, status)});
        // Answering with the job's row means the write reached it.
        j.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({QJsonObject{{"id", kJob}}}); };
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        CompanyJobCard* card = j.card(kJob);
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        QVERIFY(card->isMenuOpen());
        QCOMPARE(labelsOf(card->menuItems()), (QStringList{"Edit Job", toggle, "Delete Job"}));
        QCOMPARE(card->menu()->panel()->width(), 192);

        // Builds are counted before the toggle, so the reload after it shows as a rise.
        const int builds = j.jobBuilds();
        // Entry 1 is the status toggle, between Edit and Delete.
        QTest::mouseClick(card->menuItems()[1], Qt::LeftButton);
        QVERIFY(!card->isMenuOpen());
        QTRY_COMPARE(j.host.toastMessages(), QStringList{toast});
        const QList<HttpRequest> patches = j.host.requests("PATCH", "jobs");
        QCOMPARE(patches.size(), 1);
        // The patch carries only the new status and filters by id alone, with no company filter.
        QCOMPARE(supabase::testing::bodyOf(patches[0]), (QJsonObject{{"status", written}}));
        QCOMPARE(supabase::testing::queryValue(patches[0], "id"), QStringLiteral("eq.") + kJob);
        QVERIFY(!supabase::testing::queryValue(patches[0], "company_id").size());
        QTRY_VERIFY(j.jobBuilds() > builds);
    }

    // A second card's action while the first card's write runs waits for it and then runs; each
    // ends with its own toast. A deletion asks at once and waits only with its write.
    void aSecondJobsActionWaitsItsTurn_data()
    {
        QTest::addColumn<QString>("status");  // of the second job
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("toast");
        QTest::newRow("close another") << "open"
                                       << "Mark as Closed" << QByteArray("PATCH") << "Job marked as closed";
        QTest::newRow("reopen another") << "closed"
                                        << "Reopen Job" << QByteArray("PATCH") << "Job reopened";
        QTest::newRow("delete another") << "open"
                                        << "Delete Job" << QByteArray("DELETE") << "Job deleted";
    }
    void aSecondJobsActionWaitsItsTurn()
    {
        QFETCH(QString, status);
        QFETCH(QString, entry);
        QFETCH(QByteArray, method);
        QFETCH(QString, toast);
        const QString second = QStringLiteral("b0000000-0000-4000-8000-0000000000bb");
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({job(kJob), job(second, status)});
        // Echoes the id of each write with its "eq." prefix dropped, so every write reaches its
        // row.
        j.host.gate.transport->handler = [](const HttpRequest& r) {
            return testing::rows({QJsonObject{{"id", supabase::testing::queryValue(r, "id").mid(3)}}});
        };
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        const auto writes = [&j] {
            QList<HttpRequest> out = j.host.requests("PATCH", "jobs");
            out.append(j.host.requests("DELETE", "jobs"));
            return out;
        };
        Latch held;
        // The latch holds the transport's answers until it is opened; the first write is already
        // recorded while its answer waits.
        j.host.gate.transport->gate = &held;
        j.choose(kJob, "Mark as Closed");
        QCOMPARE(writes().size(), 1);

        j.choose(second, entry);
        QVERIFY(!j.card(second)->isMenuOpen());
        // For a deletion, the confirmation comes up at once, while the first write is still held,
        // and is confirmed.
        if (entry == QLatin1String("Delete Job")) {
            clock.advance(400);
            QTRY_VERIFY(visibleButton(j.host.window.get(), "Delete"));
            visibleButton(j.host.window.get(), "Delete")->click();
            clock.advance(400);
        }
        // Gives the second action time to send its write, if it did not wait.
        QTest::qWait(20);
        // Its write waits for the first one.
        QCOMPARE(writes().size(), 1);
        QVERIFY(j.host.toastMessages().isEmpty());

        held.open();
        QTRY_COMPARE(writes().size(), 2);
        // Both toasts arrive; they are sorted before comparing, so their order is not checked.
        QTRY_COMPARE(j.host.toastMessages().size(), 2);
        QStringList toasts = j.host.toastMessages();
        toasts.sort();
        QStringList expected{"Job marked as closed", toast};
        expected.sort();
        QCOMPARE(toasts, expected);
        const HttpRequest last = writes().last();
        QCOMPARE(last.method, method);
        QCOMPARE(supabase::testing::queryValue(last, "id"), QStringLiteral("eq.") + second);
    }

    void closingAJobThatIsNoLongerThere()
    {
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({job(kJob)});
        // An answer with no row means the write matched nothing, so the toast says the job could
        // not be updated.
        j.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({}); };
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        const int builds = j.jobBuilds();
        j.choose(kJob, "Mark as Closed");
        QTRY_COMPARE(j.host.toastMessages(), QStringList{"This job could not be updated"});
        // The list was wrong: it reloads.
        QTRY_VERIFY(j.jobBuilds() > builds);
    }

    void aRefusedWriteShowsTheBackendsMessage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("close") << "Mark as Closed";
        QTest::newRow("delete") << "Delete Job";
    }
    void aRefusedWriteShowsTheBackendsMessage()
    {
        QFETCH(QString, entry);
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({job(kJob)});
        j.host.gate.transport->handler
            = [](const HttpRequest&) { return testing::refusal(403, "42501", "  permission denied for table jobs "); };
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        const int builds = j.jobBuilds();
        j.choose(kJob, entry);
        if (entry == QLatin1String("Delete Job")) {
            clock.advance(400);
            QTRY_VERIFY(visibleButton(j.host.window.get(), "Delete"));
            visibleButton(j.host.window.get(), "Delete")->click();
        }
        QTRY_COMPARE(j.host.toastMessages(), QStringList{"Permission denied for table jobs"});
        QCOMPARE(j.jobBuilds(), builds);
    }

    void jobsWithoutAUsableIdWriteNothing_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("toast");
        QTest::newRow("close, no id") << QJsonValue(QJsonValue::Undefined) << "Mark as Closed"
                                      << "This job could not be updated";
        QTest::newRow("delete, no id") << QJsonValue(QJsonValue::Undefined) << "Delete Job"
                                       << "This job could not be deleted";
        QTest::newRow("close, not a uuid") << QJsonValue("7") << "Mark as Closed"
                                           << "This job could not be updated";
    }
    void jobsWithoutAUsableIdWriteNothing()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, entry);
        QFETCH(QString, toast);
        ManualClock clock;
        JobsHost j;
        // Starts from a row with id "x", then removes the id or sets it to the non-uuid "7".
        QJsonObject row = job("x");
        if (id.isUndefined())
            row.remove("id");
        else
            row.insert("id", id);
        j.jobs.resolve({row});
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        // The card is taken from the first tile, since the row has no usable key to look it up by.
        CompanyJobCard* card = qobject_cast<CompanyJobCard*>(j.screen->list()->tiles().first());
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        for (AppClickable* item : card->menuItems()) {
            if (item->accessibleName() == entry)
                QTest::mouseClick(item, Qt::LeftButton);
        }
        QTRY_COMPARE(j.host.toastMessages(), QStringList{toast});
        clock.advance(400);
        // No confirmation is asked and nothing is sent.
        QVERIFY(!visibleButton(j.host.window.get(), "Delete"));
        QCOMPARE(j.host.requests("PATCH", "jobs").size() + j.host.requests("DELETE", "jobs").size(), 0);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QJsonValue>("title");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("deleted");  // the backend answers with the row
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("toasts");
        // The question names the trimmed title; a null title is called "this job".
        const QString named = "Are you sure you want to delete \"Night Porter\"? This action cannot be undone.";
        // Cancelling sends nothing, shows no toast and does not reload.
        QTest::newRow("cancelled") << QJsonValue(" Night Porter ") << false << true << named << QStringList{};
        QTest::newRow("deleted") << QJsonValue("Night Porter") << true << true << named << QStringList{"Job deleted"};
        // An empty answer means the row was already gone, which the toast reports; the list still
        // reloads.
        QTest::newRow("gone meanwhile") << QJsonValue("Night Porter") << true << false << named
                                        << QStringList{"This job could not be deleted"};
        QTest::newRow("untitled") << QJsonValue(QJsonValue::Null) << true << true
                                  << "Are you sure you want to delete \"this job\"? This action cannot be undone."
                                  << QStringList{"Job deleted"};
    }
    void deleteAsksFirst()
    {
        QFETCH(QJsonValue, title);
        QFETCH(bool, confirm);
        QFETCH(bool, deleted);
        QFETCH(QString, question);
        QFETCH(QStringList, toasts);
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({job(kJob, "open", {{"title", title}})});
        j.host.gate.transport->handler = [deleted](const HttpRequest&) {
            return testing::rows(deleted ? QJsonArray{QJsonObject{{"id", kJob}}} : QJsonArray{});
        };
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        const int builds = j.jobBuilds();
        j.choose(kJob, "Delete Job");
        // Advances past the menu's closing before looking for the confirmation's buttons.
        clock.advance(400);
        QTRY_VERIFY(visibleButton(j.host.window.get(), "Delete"));
        const QStringList texts = testing::visibleTexts(j.host.window.get());
        QVERIFY(texts.contains("Delete job?"));
        QVERIFY2(texts.contains(question), qPrintable(texts.join(" | ")));
        visibleButton(j.host.window.get(), confirm ? "Delete" : "Cancel")->click();
        clock.advance(400);
        if (confirm)
            QTRY_COMPARE(j.host.toastMessages(), toasts);
        // Waits briefly and checks again, so a late extra toast would fail the row.
        QTest::qWait(20);
        QCOMPARE(j.host.toastMessages(), toasts);
        const QList<HttpRequest> deletes = j.host.requests("DELETE", "jobs");
        QCOMPARE(deletes.size(), confirm ? 1 : 0);
        if (confirm) {
            QCOMPARE(supabase::testing::queryValue(deletes[0], "id"), QStringLiteral("eq.") + kJob);
            QTRY_VERIFY(j.jobBuilds() > builds);
        } else {
            QCOMPARE(j.jobBuilds(), builds);
        }
    }

    // Where the menu opens: downward while 138 or more stay free below the button (the floating
    // bottom bar's room excluded), else upward only when there is more room above.
    void menuPlacement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("cardTop");
        QTest::addColumn<bool>("upward");
        QTest::newRow("room below") << 1280 << 820 << 40 << false;
        QTest::newRow("near the bottom") << 1280 << 820 << 700 << true;
        // A card top of 820 - 138 - 16 - 36 = 630 leaves exactly 138 below, the boundary at which
        // the menu still opens downward.
        QTest::newRow("exactly 138 below") << 1280 << 820 << 820 - 138 - 16 - 36 << false;
        // In a 200-high window there is less room above than below, so the menu opens downward
        // even though less than 138 is free.
        QTest::newRow("short window, less above") << 1280 << 200 << 20 << false;
        // At 420 wide the bottom bar's room is left out, so a card at 560 opens its menu upward.
        QTest::newRow("narrow: the bottom bar's room") << 420 << 820 << 560 << true;
    }
    void menuPlacement()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, cardTop);
        QFETCH(bool, upward);
        ManualClock clock;
        QWidget window;
        window.resize(width, height);
        // The card is built straight into a plain window, without the screen or its host.
        auto* card = new CompanyJobCard(job(kJob), {}, &window);
        card->setGeometry(10, cardTop, width - 20, card->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        QVERIFY(card->isMenuOpen());
        QCOMPARE(card->menu()->opensUpward(), upward);
        const QRect button(card->menuButton()->mapTo(&window, QPoint(0, 0)), card->menuButton()->size());
        // The panel's geometry is in window coordinates; its right edge lines up with the
        // button's, and it keeps a gap of 10 pixels from the button.
        const QRect panel = card->menu()->panel()->geometry();
        QCOMPARE(panel.right(), button.right());
        if (upward)
            QCOMPARE(panel.bottom() + 1, button.top() - 10);
        else
            QCOMPARE(panel.top(), button.bottom() + 1 + 10);
    }

    void theMenuCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("a click outside") << "outside";
        QTest::newRow("the button again") << "button";
        QTest::newRow("the card goes") << "card";
    }
    void theMenuCloses()
    {
        QFETCH(QString, how);
        ManualClock clock;
        QWidget window;
        window.resize(800, 600);
        auto* card = new CompanyJobCard(job(kJob), {}, &window);
        card->setGeometry(10, 10, 780, card->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        // QPointer turns null once the popover is destroyed, which is how a close is detected.
        QPointer<AppPopover> menu = card->menu();
        QVERIFY(menu);
        // Clicks are sent to the popover at window coordinates, one in empty space and one on the
        // menu button; the last row deletes the card, which must take its popover with it.
        if (how == QLatin1String("escape"))
            QTest::keyClick(menu, Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(20, 500));
        else if (how == QLatin1String("button"))
            QTest::mouseClick(menu, Qt::LeftButton, {}, card->menuButton()->mapTo(&window, QPoint(5, 5)));
        else
            delete card;
        QTRY_VERIFY(!menu);
        // The card is deleted in the last row, so it is only queried in the others.
        if (how != QLatin1String("card"))
            QVERIFY(!card->isMenuOpen());
    }

    // A save still running when its sheet is closed stores the job all the same: the list
    // refreshes and the toast shows over the screen.
    void aSaveOutlivesItsSheet()
    {
        ManualClock clock;
        JobsHost j;
        // The job has coordinates and an address, so the edit sheet opens with a place already
        // set.
        j.jobs.resolve({job(kJob, "open", {{"lat", 41.3275}, {"lng", 19.8187}, {"address", "Rruga e Kavajes"}})});
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        j.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({QJsonObject{{"id", kJob}}}); };
        j.choose(kJob, "Edit Job");
        QPointer<PostJobSheetContent> sheet = j.host.window->findChild<PostJobSheetContent*>();
        QVERIFY(sheet);
        clock.advance(400);
        Latch held;
        // The gate is set only after the sheet is open, so only the save's write is held.
        j.host.gate.transport->gate = &held;
        const int builds = j.jobBuilds();
        sheet->submitButton()->click();
        QTRY_COMPARE(j.host.requests("PATCH", "jobs").size(), 1);
        // The patch has been sent, and the sheet still reports that it is saving when it is
        // closed.
        QVERIFY(sheet->isSaving());

        AppBottomSheet::dismissAll(j.host.window.get());
        // Runs the clock past the sheet's closing so the sheet is destroyed before the answer is
        // let through.
        clock.advance(1000);
        QTRY_VERIFY(!sheet);
        held.open();
        QTRY_COMPARE(j.host.toastMessages(), QStringList{"Job updated"});
        QTRY_VERIFY(j.jobBuilds() > builds);
    }

    void theSheetOffersTheLoadedChoices()
    {
        ManualClock clock;
        JobsHost j;
        j.jobs.resolve({job(kJob)});
        QTRY_COMPARE(j.screen->face(), CompanyJobsScreen::Face::list);
        // While the options load: the fallback lists, unsorted.
        QCOMPARE(j.screen->employmentTypes(), (QStringList{"Full-time", "Part-time", "Contract", "Freelance"}));
        QCOMPARE(j.screen->workModes(), (QStringList{"On-site", "Remote"}));
        QTest::mouseClick(j.screen->postButton(), Qt::LeftButton);
        auto* sheet = j.host.window->findChild<PostJobSheetContent*>();
        QVERIFY(sheet);
        QVERIFY(!sheet->isEditing());
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Post a New Opportunity"));
        QCOMPARE(sheet->employmentTypeGroup()->options().size(), 4);
        // A new sheet starts on the first type and mode, and on the category "General".
        QCOMPARE(sheet->selectedEmploymentType(), QStringLiteral("Full-time"));
        QCOMPARE(sheet->selectedWorkMode(), QStringLiteral("On-site"));
        QCOMPARE(sheet->selectedCategory(), QStringLiteral("General"));
        QPointer<PostJobSheetContent> first(sheet);
        AppBottomSheet::dismissAll(j.host.window.get());
        QTRY_VERIFY(!first);

        // Three lists, each with a leading "All": the screen drops "All" and sorts the rest, so
        // "Contract" comes before "Full-time".
        j.options.resolve({{"All", "Services"}, {"All", "Contract", "Full-time"}, {"All", "Hybrid", "Remote"}});
        QTRY_COMPARE(j.screen->employmentTypes(), (QStringList{"Contract", "Full-time"}));
        QCOMPARE(j.screen->workModes(), (QStringList{"Hybrid", "Remote"}));
        // Edit from the card's menu: the job's sheet with the loaded lists.
        j.choose(kJob, "Edit Job");
        QTRY_VERIFY(j.host.window->findChild<PostJobSheetContent*>());
        sheet = j.host.window->findChild<PostJobSheetContent*>();
        QVERIFY(sheet->isEditing());
        QCOMPARE(sheet->titleField()->text(), QStringLiteral("Night Porter"));
        QStringList modes;
        for (const AppChoiceGroup::Option& option : sheet->workModeGroup()->options())
            modes << option.label;
        // The edit sheet offers the loaded work modes, not the fallback ones.
        QCOMPARE(modes, (QStringList{"Hybrid", "Remote"}));
    }
};

QTEST_MAIN(TestCompanyJobsScreen)
#include "tst_company_jobs_screen.moc"
