// The worker's applications screen on an overridden provider: its faces, the status filter, what
// each card shows and offers, opening the conversation on an encoded address, and withdrawing
// after the confirmation (or not, when cancelled or the screen closed meanwhile).

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/screens/worker/worker_apps_screen.h"
#include "features/dashboard/presentation/widgets/application_accent_bar.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "screen_lookup.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/status/application_status_badge.h"

#include <QTest>

using namespace talvine;
using supabase::HttpRequest;
using testing::ControlledFuture;
using testing::DashboardScreenHost;
using testing::visibleButton;
using Rows = QList<QJsonObject>;

namespace {

// Drives WorkerAppsScreen inside a DashboardScreenHost whose workerApplicationsProvider is
// replaced by a ControlledFuture of rows, so each test decides when the application list settles
// and what it holds. Rows come from application() and the screen from AppsHost. A test resolves
// the future, waits with QTRY_COMPARE for the list face, then reads cards by id through
// screen->list() or clicks their actions, found by accessible name. The withdrawal tests also set
// a handler on the host's transport to answer the DELETE, move the ManualClock on 400 around the
// confirmation, and then compare the requests and toasts the host recorded.
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000003");

// Builds one application row in the shape the provider hands the screen. Passing
// QJsonValue::Undefined leaves "status" out and an empty job object leaves "jobs" out, which is
// how the absent-status and job-gone cases are made. created_at is fixed so the date text on every
// card is predictable, and written becomes conversation_started.
QJsonObject application(const QString& id, const QJsonValue& status, bool written = false,
                        QJsonObject job = QJsonObject{{"title", "Sous Chef"},
                                                      {"company_name", "Bosphorus Hotels"},
                                                      {"company_id", kCompany},
                                                      {"location", "Istanbul, Turkey"}})
{
    QJsonObject row{{"id", id}, {"created_at", "2024-05-03T09:15:00+00:00"}, {"conversation_started", written}};
    if (!status.isUndefined())
        row.insert("status", status);
    if (!job.isEmpty())
        row.insert("jobs", job);
    return row;
}

// Collects the accessible names of the card's applicationAction clickables in findChildren order,
// which the cards test compares against an ordered list. isVisibleTo(card) leaves out actions the
// card hides, whether or not the window itself is shown.
QStringList actionLabels(QWidget* card)
{
    QStringList labels;
    for (QWidget* action : card->findChildren<AppClickable*>("applicationAction")) {
        if (action->isVisibleTo(card))
            labels << action->accessibleName();
    }
    return labels;
}

// Finds the single action whose accessible name is label; tests either QVERIFY the result or click
// it directly.
QWidget* action(QWidget* card, const QString& label)
{
    return testing::clickableNamed(card, QStringLiteral("applicationAction"), label);
}

// Members are built in declaration order, so applications exists before host's initializer calls
// overrideOf on it. An empty userId gives a signed-out host, which withdrawFailuresAreToasted
// relies on.
struct AppsHost {
    ControlledFuture<Rows> applications;
    DashboardScreenHost host;
    WorkerAppsScreen* screen = nullptr;

    explicit AppsHost(int width = 1280, const QString& userId = QStringLiteral("user-1"))
        : host({applications.overrideOf(workerApplicationsProvider)}, QStringLiteral("/worker/applications"), width,
               820, userId)
    {
        screen = host.show<WorkerAppsScreen>();
    }
    // Keys come back in the list's order, which for the "all" filter is the order the rows were
    // resolved in.
    QStringList shownIds() const { return screen->list()->keys(); }
    QWidget* card(const QString& id) const { return screen->list()->tile(id); }
};

}  // namespace

class TestWorkerAppsScreen : public QObject {
    Q_OBJECT
private slots:
    // Light is applied once for the whole case; actionsAreDrawnInTheirColours switches brightness
    // and restores light when it finishes.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void faces_data()
    {
        // Each row pairs a face with the message it must show; the error row expects the failure
        // text "permission denied" wrapped as "Error: Exception: permission denied".
        testing::addFaceRows<WorkerAppsScreen::Face>("no applications", "No applications",
                                                     "Error: Exception: permission denied");
    }
    void faces()
    {
        const testing::FaceRow row = testing::faceRow();
        ManualClock clock;
        AppsHost a;
        QCOMPARE(a.screen->header()->titleText()->text(), QStringLiteral("Applications"));
        QVERIFY(testing::bellOf(a.screen->header()));
        // Until the future settles, the screen shows the skeleton face with exactly six card
        // skeletons.
        QCOMPARE(a.screen->face(), WorkerAppsScreen::Face::skeleton);
        QCOMPARE(a.screen->findChildren<ApplicationCardSkeleton*>().size(), 6);
        // settle either resolves the future or fails it with this text, depending on the row.
        row.settle(a.applications, QStringLiteral("permission denied"));
        QTRY_COMPARE(int(a.screen->face()), row.face);
        QCOMPARE(a.screen->messageText()->text(), row.message);
        QVERIFY(a.screen->messageText()->isVisible());
    }

    void statusFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        // With no filter, every row shows and the resolve order is kept.
        QTest::newRow("all") << "All" << QStringList{"a", "i", "o", "r", "x", "n"};
        // Unknown, empty or absent statuses count as applied.
        QTest::newRow("applied") << "Applied" << QStringList{"a", "x", "n"};
        // "INTERVIEWING" falls under Interview, so both case and the -ing form are matched.
        QTest::newRow("interview in any spelling") << "Interview" << QStringList{"i"};
        QTest::newRow("offer") << "Offer" << QStringList{"o"};
        QTest::newRow("rejected") << "Rejected" << QStringList{"r"};
    }
    void statusFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        ManualClock clock;
        AppsHost a;
        // One row for each known status, plus "on hold" and a row with no status at all, which
        // both have to land under Applied.
        a.applications.resolve({application("a", "applied"), application("i", "INTERVIEWING"),
                                application("o", "offer"), application("r", "rejected"), application("x", "on hold"),
                                application("n", QJsonValue::Undefined)});
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        // Five pills: All plus the four statuses.
        QCOMPARE(a.screen->filterPills()->options().size(), 5);
        QTest::mouseClick(a.screen->filterPills()->pill(filter), Qt::LeftButton);
        QCOMPARE(a.screen->selectedFilter(), filter);
        QCOMPARE(a.shownIds(), ids);
        QVERIFY(a.screen->filterPills()->pill(filter)->isSelected());
        // Back to all without a reload.
        const int builds = a.host.container().elementOf(workerApplicationsProvider)->buildCount();
        QTest::mouseClick(a.screen->filterPills()->pill("All"), Qt::LeftButton);
        QCOMPARE(a.shownIds(), (QStringList{"a", "i", "o", "r", "x", "n"}));
        // An unchanged buildCount shows that switching filters works on the rows already held and
        // does not rebuild the provider.
        QCOMPARE(a.host.container().elementOf(workerApplicationsProvider)->buildCount(), builds);
    }

    void aFilterWithoutMatchesSaysSo()
    {
        ManualClock clock;
        AppsHost a;
        a.applications.resolve({application("a", "applied")});
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        QTest::mouseClick(a.screen->filterPills()->pill("Offer"), Qt::LeftButton);
        QCOMPARE(a.screen->face(), WorkerAppsScreen::Face::empty);
        QCOMPARE(a.screen->messageText()->text(), QStringLiteral("No applications"));
    }

    void cards_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<QStringList>("actions");
        // The second line joins company and location with a middle dot, and the date shows only
        // the day part of created_at.
        const QStringList sousChef{"Sous Chef", "Bosphorus Hotels \u00B7 Istanbul, Turkey", "2024-05-03"};
        // Withdraw is offered only at the applied stage, and having written does not change that.
        QTest::newRow("applied") << application("1", "applied") << sousChef << QColor(0xFF2F6BFF)
                                 << QStringList{"View job details", "Withdraw application"};
        QTest::newRow("applied, written to") << application("1", "applied", true) << sousChef << QColor(0xFF2F6BFF)
                                             << QStringList{"View job details", "Withdraw application"};
        QTest::newRow("interview, not written to")
            << application("1", "interview") << sousChef << QColor(0xFF6E5BFF) << QStringList{"View job details"};
        QTest::newRow("interviewing, written to") << application("1", "Interviewing", true) << sousChef
                                                  << QColor(0xFF6E5BFF) << QStringList{"View job details", "Open chat"};
        QTest::newRow("offer, written to") << application("1", "offer", true) << sousChef << QColor(0xFF0E9F6E)
                                           << QStringList{"View job details", "Open chat"};
        QTest::newRow("rejected, written to")
            << application("1", "rejected", true) << sousChef << QColor(0xFFDC4C64) << QStringList{"View job details"};
        // An unknown status counts as applied, so it gets the applied colour and the withdraw
        // action.
        QTest::newRow("unknown status") << application("1", "pending review") << sousChef << QColor(0xFF2F6BFF)
                                        << QStringList{"View job details", "Withdraw application"};
        // Without a jobs object the title reads "Unknown", the company line disappears and no
        // action is offered at all, not even the details. The bar colour still follows the status.
        QTest::newRow("job gone") << application("1", "interview", true, QJsonObject{})
                                  << QStringList{"Unknown", "2024-05-03"} << QColor(0xFF6E5BFF) << QStringList{};
        QJsonObject shortDate
            = application("1", "applied", false, QJsonObject{{"title", "Cook"}, {"location", "Tirana"}});
        shortDate.insert("created_at", "2024-5");
        QTest::newRow("a short date, no company")
            << shortDate << QStringList{"Cook", "Tirana", "2024-5"} << QColor(0xFF2F6BFF)
            << QStringList{"View job details", "Withdraw application"};
    }
    void cards()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, texts);
        QFETCH(QColor, bar);
        QFETCH(QStringList, actions);
        ManualClock clock;
        AppsHost a;
        a.applications.resolve({row});
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        QWidget* card = a.card("1");
        QCOMPARE(testing::visibleTexts(card), texts);
        QCOMPARE(card->findChild<ApplicationAccentBar*>()->color(), bar);
        // The badge receives the row's raw status value, spelling included.
        QCOMPARE(card->findChild<ApplicationStatusBadge*>()->status(), row.value("status"));
        QCOMPARE(actionLabels(card), actions);
        // Every action is a 38 by 38 square whose tooltip repeats its accessible name and whose
        // cursor is a pointing hand.
        for (QWidget* button : card->findChildren<AppClickable*>("applicationAction")) {
            QCOMPARE(button->size(), QSize(38, 38));
            QCOMPARE(button->toolTip(), button->accessibleName());
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // Each action is drawn in its colour: its icon in full, on a faint square of it.
    void actionsAreDrawnInTheirColours_data()
    {
        QTest::addColumn<Brightness>("brightness");
        QTest::newRow("light") << Brightness::light;
        QTest::newRow("dark") << Brightness::dark;
    }
    void actionsAreDrawnInTheirColours()
    {
        QFETCH(Brightness, brightness);
        // The theme is applied before the host is built, so the screen is created in that
        // brightness.
        AppTheme::apply(brightness);
        ManualClock clock;
        AppsHost a;
        a.applications.resolve({application("1", "applied", true)});
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        // The details action uses the theme's muted icon colour for the current brightness, while
        // withdraw keeps one fixed colour in both brightnesses. Open chat is absent because the
        // row is still at the applied stage.
        const QList<std::pair<QString, QColor>> actions{{"View job details", AppTheme::mutedIconColorOf(brightness)},
                                                        {"Withdraw application", QColor(0xFFDC4C64)}};
        for (const auto& [label, color] : actions) {
            QWidget* button = action(a.card("1"), label);
            QVERIFY(button);
            // Drawn four times as fine, so that thin strokes cover whole pixels.
            QImage picture(button->size() * 4, QImage::Format_ARGB32);
            picture.setDevicePixelRatio(4);
            picture.fill(Qt::transparent);
            button->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            // The middle of the icon, and the square beside it.
            const QColor ink = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            // The icon's middle pixel must be nearly opaque and within 8 of the colour on each
            // channel.
            QVERIFY2(ink.alpha() > 240 && qAbs(ink.red() - color.red()) <= 8 && qAbs(ink.green() - color.green()) <= 8
                         && qAbs(ink.blue() - color.blue()) <= 8,
                     qPrintable(label + ": " + ink.name(QColor::HexArgb) + " for " + color.name()));
            // x = 16 in the picture, which is drawn four times finer, is 4 logical pixels in from
            // the left edge: on the square but off the icon.
            const QColor square = picture.pixelColor(16, picture.height() / 2);
            // An alpha between 20 and 40 is the faint fill. The red and blue channels are allowed
            // 24 of slack, and green is not checked.
            QVERIFY2(square.alpha() > 20 && square.alpha() < 40 && qAbs(square.red() - color.red()) <= 24
                         && qAbs(square.blue() - color.blue()) <= 24,
                     qPrintable(label + ": " + square.name(QColor::HexArgb)));
        }
        // Restores light so the tests that follow start from the same theme.
        AppTheme::apply(Brightness::light);
    }

    void openChatPushesTheEncodedConversation_data()
    {
        QTest::addColumn<QJsonObject>("job");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("avatar");
        // &, # and + must reach the chat route unchanged, and so must an avatar URL that carries
        // its own query string.
        QTest::newRow("a name with & # +") << QJsonObject{{"title", "Cook"},
                                                          {"company_id", kCompany},
                                                          {"company_name", "A&B #1 + Co"},
                                                          {"company_avatar_url", "https://cdn.example/a.png?x=1&y=2"},
                                                          {"company_updated_at", "2024-05-01T10:00:00+00:00"}}
                                           << "A&B #1 + Co"
                                           << "https://cdn.example/a.png?x=1&y=2";
        // An empty company_name is sent as "Company", and with no avatar or update time those
        // query values are absent, which value_or turns into empty strings.
        QTest::newRow("no name") << QJsonObject{{"title", "Cook"}, {"company_id", kCompany}, {"company_name", ""}}
                                 << "Company"
                                 << "";
    }
    void openChatPushesTheEncodedConversation()
    {
        QFETCH(QJsonObject, job);
        QFETCH(QString, name);
        QFETCH(QString, avatar);
        ManualClock clock;
        AppsHost a;
        a.applications.resolve({application("1", "offer", true, job)});
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        QTest::mouseClick(action(a.card("1"), "Open chat"), Qt::LeftButton);
        // The matched route is the pattern, and its path parameter is the company's id, not the
        // job's or the application's.
        QTRY_COMPARE(a.host.router->matchedPath(), QStringLiteral("/chat/:otherUserId"));
        const router::RouterState state = a.host.router->currentState();
        QCOMPARE(state.pathParameter("otherUserId"), kCompany);
        QCOMPARE(state.queryParameter("name"), std::optional<QString>(name));
        QCOMPARE(state.queryParameter("avatarUrl").value_or(QString()), avatar);
        QCOMPARE(state.queryParameter("updatedAt").value_or(QString()), job.value("company_updated_at").toString());
    }

    void viewOpensTheJobsSheet()
    {
        ManualClock clock;
        AppsHost a;
        a.applications.resolve({application("1", "applied")});
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        QTest::mouseClick(action(a.card("1"), "View job details"), Qt::LeftButton);
        // The sheet is a child of the host's window, and it is handed the application's nested
        // jobs object.
        auto* sheet = a.host.window->findChild<WorkerJobDetailSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->job().value("title").toString(), QStringLiteral("Sous Chef"));
    }

    void withdrawAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("deleted");  // the backend answers with the row
        QTest::addColumn<QStringList>("toasts");
        // When the worker cancels, deleted plays no part: no request is made and nothing is
        // toasted.
        QTest::newRow("cancelled") << false << true << QStringList{};
        QTest::newRow("withdrawn") << true << true << QStringList{"Application withdrawn"};
        // An answer with no rows means nothing was deleted, and that gets its own toast instead of
        // the success one.
        QTest::newRow("not the worker's any more")
            << true << false << QStringList{"This application could not be withdrawn"};
    }
    void withdrawAsksFirst()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, deleted);
        QFETCH(QStringList, toasts);
        ManualClock clock;
        AppsHost a;
        const QString id = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
        a.applications.resolve({application(id, "applied")});
        // The handler answers every request on the transport, returning the row only when deleted
        // is true.
        a.host.gate.transport->handler = [deleted, id](const HttpRequest&) {
            return testing::rows(deleted ? QJsonArray{QJsonObject{{"id", id}}} : QJsonArray{});
        };
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        QTest::mouseClick(action(a.card(id), "Withdraw application"), Qt::LeftButton);
        // The clock is moved on before waiting for the dialog's buttons, and again after the
        // choice.
        clock.advance(400);
        QTRY_VERIFY(visibleButton(a.host.window.get(), "Withdraw"));
        QCOMPARE(testing::visibleTexts(a.host.window.get()).contains("Withdraw application?"), true);
        visibleButton(a.host.window.get(), confirm ? "Withdraw" : "Cancel")->click();
        clock.advance(400);
        // Only a confirmed withdrawal waits for its toast. The short wait and second comparison
        // then catch a late or repeated toast, and also one appearing after a cancel.
        if (confirm)
            QTRY_COMPARE(a.host.toastMessages(), toasts);
        QTest::qWait(20);
        QCOMPARE(a.host.toastMessages(), toasts);
        const QList<HttpRequest> deletes = a.host.requests("DELETE", "applications");
        QCOMPARE(deletes.size(), confirm ? 1 : 0);
        if (confirm)
            QCOMPARE(supabase::testing::queryValue(deletes[0], "id"), QStringLiteral("eq.") + id);
        // The card stays until the list reloads.
        QVERIFY(a.card(id));
    }

    // What a confirmed withdrawal that does not go through says: the backend's refusal or
    // failure, nobody signed in (nothing sent), and an application past the applied stage
    // (nothing sent, even signed out).
    void withdrawFailuresAreToasted_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("httpStatus");  // of the refusal, 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("sent");
        // A 403 with this message is turned into the permission sentence.
        QTest::newRow("the row rules refuse") << true << "applied" << 403 << "permission denied for table applications"
                                              << "You do not have permission to withdraw this application" << true;
        // Any other backend message is shown with its first letter capitalised.
        QTest::newRow("a backend failure keeps its words")
            << true << "applied" << 500 << "canceling statement due to statement timeout"
            << "Canceling statement due to statement timeout" << true;
        // An empty message falls back to a generic sentence.
        QTest::newRow("a failure without words") << true << "applied" << 500 << ""
                                                 << "Could not withdraw application" << true;
        // With nobody signed in, nothing is sent and the worker is asked to sign in again.
        QTest::newRow("signed out") << false << "applied" << 0 << ""
                                    << "Please sign in again" << false;
        QTest::newRow("past the applied stage") << true << "interview" << 0 << ""
                                                << "Only applied applications can be withdrawn" << false;
        // The stage check wins over the sign-in check: a signed-out worker withdrawing an offer
        // still gets the stage sentence.
        QTest::newRow("past the applied stage, signed out") << false << "offer" << 0 << ""
                                                            << "Only applied applications can be withdrawn" << false;
    }
    void withdrawFailuresAreToasted()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, status);
        QFETCH(int, httpStatus);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        ManualClock clock;
        // An empty user id builds a signed-out host.
        AppsHost a(1280, signedIn ? QStringLiteral("user-1") : QString());
        const QString id = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
        a.applications.resolve({application(id, status)});
        // Every refusal carries code 42501. With httpStatus 0 the handler answers with empty rows,
        // although those rows never expect a request.
        a.host.gate.transport->handler = [httpStatus, message](const HttpRequest&) {
            return httpStatus ? testing::refusal(httpStatus, "42501", message) : testing::rows({});
        };
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        // The card offers it only at the applied stage; a card shown before the stage moved on
        // asks with the status it holds.
        if (status == QLatin1String("applied"))
            QTest::mouseClick(action(a.card(id), "Withdraw application"), Qt::LeftButton);
        else
            a.screen->withdraw(id, status);
        clock.advance(400);
        // The confirmation appears even when the withdrawal is then refused without sending
        // anything.
        QTRY_VERIFY(visibleButton(a.host.window.get(), "Withdraw"));
        visibleButton(a.host.window.get(), "Withdraw")->click();
        clock.advance(400);
        QTRY_COMPARE(a.host.toastMessages(), QStringList{toast});
        QCOMPARE(a.host.requests("DELETE", "applications").size(), sent ? 1 : 0);
        // After any failure the card stays where it was.
        QVERIFY(a.card(id));
    }

    // While the question shows, another tap asks nothing more, and a screen that closed
    // meanwhile withdraws nothing when the worker confirms.
    void theQuestionStandsAlone_data()
    {
        QTest::addColumn<bool>("tapAgain");
        QTest::addColumn<bool>("closeScreen");
        QTest::addColumn<int>("deletes");
        // Tapping again while the question shows opens no second dialog, and only one DELETE is
        // sent.
        QTest::newRow("a second tap while asked") << true << false << 1;
        // Once the screen is gone, confirming still finds the dialog on the window, but no request
        // and no toast follow.
        QTest::newRow("the screen closed while asked") << false << true << 0;
    }
    void theQuestionStandsAlone()
    {
        QFETCH(bool, tapAgain);
        QFETCH(bool, closeScreen);
        QFETCH(int, deletes);
        ManualClock clock;
        AppsHost a;
        const QString id = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
        a.applications.resolve({application(id, "applied")});
        a.host.gate.transport->handler = [id](const HttpRequest&) {
            return testing::rows(QJsonArray{QJsonObject{{"id", id}}});
        };
        QTRY_COMPARE(a.screen->face(), WorkerAppsScreen::Face::list);
        QTest::mouseClick(action(a.card(id), "Withdraw application"), Qt::LeftButton);
        clock.advance(400);
        QTRY_VERIFY(visibleButton(a.host.window.get(), "Withdraw"));
        if (tapAgain) {
            // Calls withdraw directly to stand in for a second tap while the first question is
            // still open.
            a.screen->withdraw(id, "applied");
            clock.advance(400);
            QCOMPARE(testing::visibleTexts(a.host.window.get()).count("Withdraw application?"), 1);
        }
        if (closeScreen)
            delete a.screen;
        visibleButton(a.host.window.get(), "Withdraw")->click();
        clock.advance(400);
        const QStringList toasts = deletes ? QStringList{QStringLiteral("Application withdrawn")} : QStringList{};
        QTRY_COMPARE(a.host.toastMessages(), toasts);
        // The wait gives a late DELETE or toast time to show up before the final counts are
        // compared.
        QTest::qWait(20);
        QCOMPARE(a.host.requests("DELETE", "applications").size(), deletes);
        QCOMPARE(a.host.toastMessages(), toasts);
    }
};

QTEST_MAIN(TestWorkerAppsScreen)
#include "tst_worker_apps_screen.moc"
