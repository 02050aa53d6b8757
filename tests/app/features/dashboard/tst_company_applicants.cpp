// The company's applicants page and its rows on an overridden list: the faces (the error kept
// while a reload runs), what each row shows and offers, the status menu and its placement, the
// status change with its toasts and the status kept through the reload, and the routes the row
// opens.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"
#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"
#include "screen_lookup.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/status/application_status_badge.h"
#include "supabase/postgrest_exception.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace talvine;
using supabase::HttpRequest;
using testing::ControlledFuture;
using testing::DashboardScreenHost;
using Rows = QList<QJsonObject>;

namespace {

const QString kApp1 = QStringLiteral("0b000000-0000-4000-8000-000000000001");
const QString kApp2 = QStringLiteral("0b000000-0000-4000-8000-000000000002");
const QString kWorker = QStringLiteral("a0000000-0000-4000-8000-000000000001");

// Builds one applicants-list row: a status, a creation time, the job titled "Line Cook" and
// conversation_started false. An empty id leaves the "id" key out entirely. withProfile false
// leaves out the "users" object, and the tile then shows "Unknown" with no chat button and no View
// Profile entry. The avatar URL holds a space so the chat route can check that it is encoded as
// %20.
QJsonObject applicant(const QString& id, const QString& status, bool withProfile = true,
                      const QString& name = QStringLiteral("Arta Krasniqi"))
{
    QJsonObject row{{"status", status},
                    {"created_at", "2024-05-03T09:15:00+00:00"},
                    {"jobs", QJsonObject{{"title", "Line Cook"}}},
                    {"conversation_started", false}};
    // An empty id leaves the key out rather than storing an empty string. Such a row is not
    // tappable, and choosing a status on it sends no request.
    if (!id.isEmpty())
        row.insert("id", id);
    // The profile carries kWorker as its id, which the View Profile and chat routes put into their
    // paths. The name, avatar and updated_at go into the chat route's query.
    if (withProfile)
        row.insert("users",
                   QJsonObject{{"id", kWorker},
                               {"full_name", name},
                               {"avatar_url", "https://cdn.test/a b.png"},
                               {"updated_at", "2024-05-01T08:00:00Z"}});
    return row;
}

// Collects the accessible names of the menu's items in child order. The tests compare the whole
// list, so both the order of the entries and their count matter.
QStringList menuLabels(AppPopover* menu)
{
    QStringList labels;
    for (AppClickable* item : menu->findChildren<AppClickable*>("applicantMenuItem"))
        labels << item->accessibleName();
    return labels;
}

// Finds one menu entry by its object name and its accessible label.
AppClickable* menuItem(AppPopover* menu, const QString& label)
{
    return testing::clickableNamed(menu, QStringLiteral("applicantMenuItem"), label);
}

// The alpha of an entry's own drawing at a point of its fill, left of its dot.
int fillAlpha(QWidget* entry)
{
    QImage picture(entry->size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // Renders only the entry and its children onto a transparent image, so the alpha comes from
    // the entry's own fill and not from the window behind it. x = 5 at half height lies left of
    // the dot.
    entry->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return qAlpha(picture.pixel(5, entry->height() / 2));
}

QString bodyOf(const HttpRequest& request)
{
    return QString::fromUtf8(request.body);
}

// Overrides the applicants provider and the recent-applicants provider with futures the test
// settles, then shows /company/talent. Resolving recent at once leaves the applicants future as
// the only thing that decides the page's face. The content stays on the skeleton until a test
// resolves or fails applicants.
struct ApplicantsHost {
    ControlledFuture<Rows> applicants;
    ControlledFuture<Rows> recent;
    DashboardScreenHost host;
    CompanyTalentApplicantsContent* content = nullptr;

    // The default width of 1280 gives the desktop layout, where the trailing controls are scaled
    // by 1.5. A width of 420 gives the narrow layout at 1.0.
    explicit ApplicantsHost(int width = 1280, int height = 820)
        : host({applicants.overrideOf(companyApplicantsProvider), recent.overrideOf(recentApplicantsProvider)},
               QStringLiteral("/company/talent"), width, height)
    {
        content = host.show<CompanyTalentApplicantsContent>();
        recent.resolve({});
    }
    CompanyApplicantTile* tile(const QString& id) const
    {
        // Tiles are keyed by application id. qobject_cast gives null if the keyed widget is not a
        // CompanyApplicantTile.
        return qobject_cast<CompanyApplicantTile*>(content->list()->tile(id));
    }
    // Serves the status read with `stored` and the update with the row back (or none).
    void serveStatus(const QString& stored, bool updated = true)
    {
        // Replaces the transport handler for every later request. A PATCH returns either the kApp1
        // row or an empty array, the second standing for a write that changed nothing. Any other
        // request, meaning the status read, returns the stored status, or an empty array when
        // stored is empty. An empty array means no application was found for this company.
        host.gate.transport->handler = [stored, updated](const HttpRequest& r) {
            if (r.method == "PATCH")
                return testing::rows(updated ? QJsonArray{QJsonObject{{"id", kApp1}}} : QJsonArray{});
            return testing::rows(stored.isEmpty() ? QJsonArray{} : QJsonArray{QJsonObject{{"status", stored}}});
        };
    }
    // Returns whatever menu the tile holds after the click. This can be null when the click opens
    // nothing, for example while the tile is busy, which is why callers check it.
    AppPopover* openMenu(CompanyApplicantTile* tile)
    {
        QTest::mouseClick(tile->menuButton(), Qt::LeftButton);
        return tile->menu();
    }
};

}  // namespace

class TestCompanyApplicants : public QObject {
    Q_OBJECT
private slots:
    // Applies the light theme once, before any widget is built, so that every test draws with the
    // same colours.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void faces_data()
    {
        // Adds one data row per face. The empty text is shown for an empty list. The error text is
        // the form a failure reading "permission denied" takes on screen.
        testing::addFaceRows<CompanyTalentApplicantsContent::Face>("no applicants", "No applicants yet",
                                                                   "Error: Exception: permission denied");
    }
    void faces()
    {
        // The current data row supplies the expected face, the expected message and the way to
        // settle the applicants future.
        const testing::FaceRow row = testing::faceRow();
        ManualClock clock;
        ApplicantsHost a;
        QCOMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::skeleton);
        // Six placeholder rows are shown while loading, drawn with their action placeholders.
        const QList<ApplicantRowSkeleton*> bones = a.content->findChildren<ApplicantRowSkeleton*>();
        QCOMPARE(bones.size(), 6);
        QVERIFY(bones.first()->showActions());
        // Resolves or fails the applicants future as the data row asks. The text is used only when
        // the row fails it.
        row.settle(a.applicants, QStringLiteral("permission denied"));
        QTRY_COMPARE(int(a.content->face()), row.face);
        QCOMPARE(a.content->messageText()->text(), row.message);
        QVERIFY(a.content->messageText()->isVisible());
    }

    // After an error, a reload keeps the error on screen (no skeleton) until its result comes.
    void errorKeptWhileReloading()
    {
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.fail(QStringLiteral("offline"));
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::error);
        // Resets the future to pending so that the rebuild triggered next waits instead of reusing
        // the old failure.
        a.applicants.pending();
        a.host.container().invalidate(companyApplicantsProvider);
        // Real time passes so the reload could show the skeleton if it were going to. The face
        // must still be the error, with the same message.
        QTest::qWait(20);
        QCOMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::error);
        QCOMPARE(a.content->messageText()->text(), QStringLiteral("Error: Exception: offline"));
        a.applicants.resolve({applicant(kApp1, "applied")});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
    }

    // A reload that still contains an application id reuses that id's tile and updates it in
    // place. Ids missing from the new rows are dropped.
    void rowsKeepTheirTiles()
    {
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({applicant(kApp1, "applied"), applicant(kApp2, "Interviewing")});
        // Keys follow the order of the rows. The status "Interviewing" is shown with the Interview
        // badge.
        QTRY_COMPARE(a.content->list()->keys(), (QStringList{kApp1, kApp2}));
        CompanyApplicantTile* second = a.tile(kApp2);
        QCOMPARE(second->badge()->label(), QStringLiteral("Interview"));
        QCOMPARE(second->titleText()->text(), QStringLiteral("Arta Krasniqi"));
        QCOMPARE(second->subtitleText()->text(), QStringLiteral("Line Cook"));
        a.applicants.pending();
        a.host.container().invalidate(companyApplicantsProvider);
        a.applicants.resolve({applicant(kApp2, "offer")});
        QTRY_COMPARE(a.content->list()->keys(), QStringList{kApp2});
        // The same pointer shows that the tile was reused rather than rebuilt. Its badge then
        // follows the new status.
        QCOMPARE(a.tile(kApp2), second);
        QCOMPARE(second->badge()->label(), QStringLiteral("Offer"));
    }

    void rowShowsWhatItOffers_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chat");
        QTest::addColumn<bool>("tappable");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("marked");
        const QStringList all{"View Profile", "Move to Interview", "Mark as Offer", "Reject"};
        // With a profile, all four entries are listed and the current status is the checked one.
        // Without a profile, the name falls back to "Unknown", chat is hidden, View Profile is
        // dropped and "applied" checks no entry. Without an id, the row is not tappable but still
        // offers chat.
        QTest::newRow("with profile") << applicant(kApp1, "offer") << "Arta Krasniqi" << true << true << all
                                      << "Mark as Offer";
        QTest::newRow("without profile") << applicant(kApp1, "applied", false) << "Unknown" << false << true
                                         << all.mid(1) << "";
        QTest::newRow("without application id")
            << applicant(QString(), "rejected") << "Arta Krasniqi" << true << false << all << "Reject";
    }
    void rowShowsWhatItOffers()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, name);
        QFETCH(bool, chat);
        QFETCH(bool, tappable);
        QFETCH(QStringList, entries);
        QFETCH(QString, marked);
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({row});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        auto* tile = qobject_cast<CompanyApplicantTile*>(a.content->list()->tiles().first());
        QCOMPARE(tile->titleText()->text(), name);
        QCOMPARE(tile->chatButton()->isVisibleTo(tile), chat);
        QCOMPARE(tile->isTappable(), tappable);
        // The spinner only shows while a status change is in flight, so a freshly loaded row hides
        // it.
        QVERIFY(!tile->spinner()->isVisibleTo(tile));
        AppPopover* menu = a.openMenu(tile);
        QVERIFY(menu);
        QVERIFY(tile->isMenuOpen());
        QCOMPARE(menuLabels(menu), entries);
        QStringList markedEntries;
        for (AppClickable* item : menu->findChildren<AppClickable*>("applicantMenuItem")) {
            if (item->isChecked())
                markedEntries << item->accessibleName();
        }
        // At most one entry is checked, namely the entry that matches the row's status.
        QCOMPARE(markedEntries, marked.isEmpty() ? QStringList{} : QStringList{marked});
        // Escape closes the menu first and keeps the page.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!tile->isMenuOpen());
        // The window stays up because the menu takes the Escape press, which does not reach the
        // page.
        QVERIFY(a.host.window->isVisible());
    }

    // The row's controls are drawn 1.5 times as large on desktop widths and stay live there;
    // they follow the texts with no gap of their own, in both layouts.
    void trailingControlsFollowTheLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("spinner");
        // Sizes are the narrow ones scaled. Action buttons go from 36 × 1.5 = 54 and the spinner
        // from 16 × 1.5 = 24 on desktop.
        QTest::newRow("desktop") << 1280 << 1.5 << 54 << 24;
        QTest::newRow("narrow") << 420 << 1.0 << 36 << 16;
    }
    void trailingControlsFollowTheLayout()
    {
        QFETCH(int, width);
        QFETCH(qreal, scale);
        QFETCH(int, action);
        QFETCH(int, spinner);
        ManualClock clock;
        ApplicantsHost a(width);
        a.applicants.resolve({applicant(kApp1, "interview")});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        CompanyApplicantTile* tile = a.tile(kApp1);
        QVERIFY(tile);
        QCOMPARE(tile->trailingScale(), scale);
        QCOMPARE(tile->chatButton()->size(), QSize(action, action));
        QCOMPARE(tile->menuButton()->size(), QSize(action, action));
        QCOMPARE(tile->spinner()->size(), QSize(spinner, spinner));
        QCOMPARE(tile->badge()->scale(), scale);
        QVERIFY(tile->chatButton()->isVisible());
        QVERIFY(tile->badge()->isVisible());
        // The controls start where the texts end.
        const int textsRight = tile->titleText()->mapTo(tile, QPoint(tile->titleText()->width(), 0)).x();
        QCOMPARE(tile->trailing()->mapTo(tile, QPoint(0, 0)).x(), textsRight);
        // Live at that size: a click opens the menu.
        AppPopover* menu = a.openMenu(tile);
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!tile->isMenuOpen());
    }

    // An open menu follows a reload that brings another status: the mark moves, its fill and
    // border fading over from the old entry to the new one.
    void anOpenMenuFollowsTheStatus()
    {
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({applicant(kApp1, "interview")});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        CompanyApplicantTile* tile = a.tile(kApp1);
        AppPopover* menu = a.openMenu(tile);
        QVERIFY(menu);
        // Lets the menu's opening animations finish on the manual clock so the fills are at rest
        // before they are measured.
        clock.advance(400);
        AppClickable* interview = menuItem(menu, "Move to Interview");
        AppClickable* offer = menuItem(menu, "Mark as Offer");
        QVERIFY(interview->isChecked() && !offer->isChecked());
        const int marked = fillAlpha(interview);
        // The checked entry's fill is about 10% alpha: 0.10 × 255 = 25.5, which rounds to 26, with
        // a tolerance of 2 for blending.
        QVERIFY2(qAbs(marked - qRound(0.10 * 255)) <= 2, qPrintable(QString::number(marked)));
        QCOMPARE(fillAlpha(offer), 0);

        // Feeding the tile a row directly stands in for a reload that brings a new status while
        // the menu stays open.
        tile->setRow(applicant(kApp1, "offer"));
        QVERIFY(tile->isMenuOpen());
        // The check moves at once, but the fills have not started fading: the new entry is still 0
        // and the old one still holds the full value.
        QVERIFY(offer->isChecked() && !interview->isChecked());
        QCOMPARE(fillAlpha(offer), 0);
        QCOMPARE(fillAlpha(interview), marked);
        // At 70 ms both fills are partway, one rising and one falling.
        clock.advance(70);
        const int coming = fillAlpha(offer);
        const int going = fillAlpha(interview);
        QVERIFY2(coming > 0 && coming < marked && going > 0 && going < marked,
                 qPrintable(QStringLiteral("%1 %2").arg(coming).arg(going)));
        // By 140 ms the fade has finished: the full value has moved to the new entry and the old
        // one is at 0.
        clock.advance(70);
        QCOMPARE(fillAlpha(offer), marked);
        QCOMPARE(fillAlpha(interview), 0);
    }

    // Near the bottom of a short window the menu opens upward; with room below, downward.
    void menuPlacement_data()
    {
        QTest::addColumn<bool>("atBottom");
        QTest::addColumn<bool>("upward");
        QTest::newRow("room below") << false << false;
        QTest::newRow("near the bottom") << true << true;
    }
    void menuPlacement()
    {
        QFETCH(bool, atBottom);
        QFETCH(bool, upward);
        ManualClock clock;
        ControlledFuture<Rows> recent;
        // A 560-pixel-high window is short enough that a tile pushed to the bottom leaves too
        // little room below for the menu.
        DashboardScreenHost host({recent.overrideOf(recentApplicantsProvider)}, QStringLiteral("/company/talent"), 900,
                                 560);
        auto* page = new QWidget;
        auto* box = new QVBoxLayout(page);
        // The tile is built on its own, from the container and a row, outside any list, so that a
        // stretch can place it at the top or the bottom of the page.
        auto* tile = new CompanyApplicantTile(host.container(), applicant(kApp1, "applied"));
        if (atBottom)
            box->addStretch(1);
        box->addWidget(tile);
        if (!atBottom)
            box->addStretch(1);
        host.scope->setChild(page);
        host.exposeWindow();
        QTest::mouseClick(tile->menuButton(), Qt::LeftButton);
        QVERIFY(tile->menu());
        QCOMPARE(tile->menu()->opensUpward(), upward);
        const QRect button(tile->menuButton()->mapTo(host.window.get(), QPoint()), tile->menuButton()->size());
        const QRect panel(tile->menu()->panel()->mapTo(host.window.get(), QPoint()), tile->menu()->panel()->size());
        // The panel's right edge lines up with the button's right edge. QRect's bottom() is the
        // last pixel row, so the extra 1 leaves a clear gap of 10 pixels between panel and button.
        QCOMPARE(panel.right(), button.right());
        if (upward)
            QCOMPARE(panel.bottom(), button.top() - 10 - 1);
        else
            QCOMPARE(panel.top(), button.bottom() + 10 + 1);
    }

    // Choosing the status already shown says so and sends nothing; a row without an id sends
    // nothing either.
    void choicesThatSendNothing_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("toast");
        QTest::newRow("already offer") << applicant(kApp1, "offer") << "Mark as Offer"
                                       << "Application is already marked as offer";
        QTest::newRow("no application id") << applicant(QString(), "applied") << "Reject"
                                           << "This application could not be updated";
    }
    void choicesThatSendNothing()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, entry);
        QFETCH(QString, toast);
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({row});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        auto* tile = qobject_cast<CompanyApplicantTile*>(a.content->list()->tiles().first());
        // Picks the entry from a freshly opened menu. Choosing it should close the menu without
        // making the tile busy.
        QTest::mouseClick(menuItem(a.openMenu(tile), entry), Qt::LeftButton);
        QTRY_COMPARE(a.host.toastMessages(), QStringList{toast});
        QVERIFY(!tile->isMenuOpen());
        QVERIFY(!tile->isBusy());
        // Not even the status read is sent: both cases are settled from the row alone.
        QVERIFY(a.host.gate.transport->requests.isEmpty());
    }

    void statusChangeResults_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("patched");
        // The list always shows "applied". `stored` is what the read returns, `updated` says
        // whether the write returns a row, and `patched` says whether a write is expected at all.
        QTest::newRow("interview") << "applied" << true << "Move to Interview"
                                   << "Candidate moved to interview"
                                   << "Interview" << true;
        QTest::newRow("offer") << "interview" << true << "Mark as Offer"
                               << "Offer marked as sent"
                               << "Offer" << true;
        QTest::newRow("reject") << "applied" << true << "Reject"
                                << "Application marked as rejected"
                                << "Rejected" << true;
        // The list was stale: the stored status already is the chosen one.
        QTest::newRow("stored as Interviewing") << "Interviewing" << true << "Move to Interview"
                                                << "Application is already marked as interview"
                                                << "Applied" << false;
        // An empty read means no application matched this company, so no write is sent and the
        // failure toast is shown.
        QTest::newRow("not the company's") << "" << true << "Reject"
                                           << "This application could not be updated"
                                           << "Applied" << false;
        // Withdrawn between the read and the write: no row comes back, nothing is claimed.
        QTest::newRow("gone before the write") << "applied" << false << "Reject"
                                               << "This application could not be updated"
                                               << "Applied" << true;
    }
    void statusChangeResults()
    {
        QFETCH(QString, stored);
        QFETCH(bool, updated);
        QFETCH(QString, entry);
        QFETCH(QString, toast);
        QFETCH(QString, badge);
        QFETCH(bool, patched);
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({applicant(kApp1, "applied")});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        a.serveStatus(stored, updated);
        // The latch holds transport replies until it is opened, which lets the busy state be
        // observed between the click and the result.
        Latch gate;
        a.host.gate.transport->gate = &gate;
        CompanyApplicantTile* tile = a.tile(kApp1);
        QTest::mouseClick(menuItem(a.openMenu(tile), entry), Qt::LeftButton);
        // The tile turns busy on the click itself, before any reply has arrived.
        QVERIFY(tile->isBusy());
        QVERIFY(tile->spinner()->isVisibleTo(tile));
        // Busy: the menu does not open.
        QTest::mouseClick(tile->menuButton(), Qt::LeftButton);
        QVERIFY(!tile->isMenuOpen());
        gate.open();
        QTRY_COMPARE(a.host.toastMessages(), QStringList{toast});
        QTRY_VERIFY(!tile->isBusy());
        QVERIFY(!tile->spinner()->isVisibleTo(tile));
        // On success the badge shows the new status. Every other case keeps "Applied".
        QCOMPARE(a.tile(kApp1)->badge()->label(), badge);
        const QList<HttpRequest> patches = a.host.requests("PATCH", "applications");
        QCOMPARE(patches.size(), patched ? 1 : 0);
        const QList<HttpRequest> reads = a.host.requests("GET", "applications");
        // Exactly one read happens, scoped by application id and by company_id. This host's
        // session gives the company_id the value user-1.
        QCOMPARE(reads.size(), 1);
        const QUrlQuery read(reads.first().url);
        QCOMPARE(read.queryItemValue("id"), QStringLiteral("eq.") + kApp1);
        QCOMPARE(read.queryItemValue("company_id"), QStringLiteral("eq.user-1"));
        if (patched) {
            const QUrlQuery write(patches.first().url);
            QCOMPARE(write.queryItemValue("id"), QStringLiteral("eq.") + kApp1);
            QCOMPARE(write.queryItemValue("company_id"), QStringLiteral("eq.user-1"));
            // select=id asks the write to return the changed row, so an empty result shows that
            // nothing was updated.
            QCOMPARE(write.queryItemValue("select"), QStringLiteral("id"));
            // Maps the chosen entry to the status word sent in the body: rejected, offer or
            // interview.
            const QString word = entry == "Reject" ? "rejected" : entry == "Mark as Offer" ? "offer" : "interview";
            QCOMPARE(QJsonDocument::fromJson(patches.first().body).object().value("status").toString(), word);
        }
    }

    void failedWritesGiveTheirText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        // The server's message is trimmed and its first letter capitalised, and the rest keeps its
        // case. An empty message falls back to the fixed text.
        QTest::newRow("rest message") << 403 << "  permission denied for table applications "
                                      << "Permission denied for table applications";
        QTest::newRow("the message keeps its case") << 409 << "status Hired is NOT allowed for this Application"
                                                    << "Status Hired is NOT allowed for this Application";
        QTest::newRow("empty message") << 500 << ""
                                       << "Could not update application status";
    }
    void failedWritesGiveTheirText()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({applicant(kApp1, "applied")});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        a.host.gate.transport->handler = [status, message](const HttpRequest& r) {
            if (r.method == "PATCH")
                return testing::refusal(status, "42501", message);
            return testing::rows(QJsonArray{QJsonObject{{"status", "applied"}}});
        };
        QTest::mouseClick(menuItem(a.openMenu(a.tile(kApp1)), "Reject"), Qt::LeftButton);
        QTRY_COMPARE(a.host.toastMessages(), QStringList{toast});
        QTRY_VERIFY(!a.tile(kApp1)->isBusy());
        // A failed write leaves the badge on the status shown before.
        QCOMPARE(a.tile(kApp1)->badge()->label(), QStringLiteral("Applied"));
        // Any other failure reads as the fallback.
        QCOMPARE(describeApplicantStatusError(std::make_exception_ptr(std::runtime_error("socket"))),
                 QStringLiteral("Could not update application status"));
    }

    // The status just set shows through a reload that still has the old one, until a reload
    // agrees; the applicants and the home's recent applicants reload.
    void statusKeptThroughTheReload()
    {
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({applicant(kApp1, "applied")});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        // Listening keeps the recent provider alive so the status change can rebuild it. The
        // subscription is closed at the end.
        state::ProviderSubscription recent
            = a.host.container().listen(recentApplicantsProvider, nullptr, [](const auto&) {});
        // Build counts taken before the change. Both must grow once the change succeeds.
        const int recentBuilds = a.host.container().elementOf(recentApplicantsProvider)->buildCount();
        const int applicantBuilds = a.host.container().elementOf(companyApplicantsProvider)->buildCount();
        a.serveStatus("applied");
        CompanyApplicantTile* tile = a.tile(kApp1);
        QTest::mouseClick(menuItem(a.openMenu(tile), "Move to Interview"), Qt::LeftButton);
        QTRY_COMPARE(a.host.toastMessages(), QStringList{"Candidate moved to interview"});
        QTRY_VERIFY(a.host.container().elementOf(companyApplicantsProvider)->buildCount() > applicantBuilds);
        QVERIFY(a.host.container().elementOf(recentApplicantsProvider)->buildCount() > recentBuilds);
        // The reload still says applied: the badge keeps Interview.
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        QCOMPARE(a.tile(kApp1), tile);
        // The override holds the lowercase status that was chosen, and it decides the badge while
        // the stored row still says applied.
        QCOMPARE(tile->statusOverride(), std::optional<QString>("interview"));
        QCOMPARE(tile->badge()->label(), QStringLiteral("Interview"));
        // A reload that agrees clears the override; a later change of the row shows as stored.
        tile->setRow(applicant(kApp1, "interview"));
        QCOMPARE(tile->statusOverride(), std::nullopt);
        // With the override cleared, a new stored status shows at once.
        tile->setRow(applicant(kApp1, "offer"));
        QCOMPARE(tile->badge()->label(), QStringLiteral("Offer"));
        recent.close();
    }

    void routesOpened_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("location");
        // The name holds &, #, +, and spaces, so the chat query must encode each of them.
        const QString name = QStringLiteral("Ann & Bo #1 + Co");
        QTest::newRow("tap") << "tap"
                             << "/company/applicants/:applicationId"
                             << "/company/applicants/" + kApp1;
        QTest::newRow("view profile") << "View Profile"
                                      << "/company/workers/:workerId"
                                      << "/company/workers/" + kWorker;
        QTest::newRow("chat") << "chat"
                              << "/chat/:otherUserId"
                              << "/chat/" + kWorker
                + "?name=Ann%20%26%20Bo%20%231%20%2B%20Co&avatarUrl=https%3A%2F%2Fcdn.test%2Fa%20b.png"
                  "&updatedAt=2024-05-01T08%3A00%3A00Z";
    }
    void routesOpened()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, location);
        ManualClock clock;
        ApplicantsHost a;
        a.applicants.resolve({applicant(kApp1, "applied", true, QStringLiteral("Ann & Bo #1 + Co"))});
        QTRY_COMPARE(a.content->face(), CompanyTalentApplicantsContent::Face::list);
        CompanyApplicantTile* tile = a.tile(kApp1);
        if (action == "tap") {
            // Clicks the tile's body near its left edge, away from the trailing controls, so the
            // tap opens the application itself.
            QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, tile->height() / 2));
        } else if (action == "chat") {
            QTest::mouseClick(tile->chatButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(menuItem(a.openMenu(tile), action), Qt::LeftButton);
            QVERIFY(!tile->isMenuOpen());
        }
        QTRY_COMPARE(a.host.router->matchedPath(), path);
        QCOMPARE(a.host.router->currentLocation(), location);
        if (action == "chat")
            QCOMPARE(a.host.router->currentState().queryParameter("name"), std::optional<QString>("Ann & Bo #1 + Co"));
    }
};

// Builds the test application and runs every private slot in order. The .moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestCompanyApplicants)
#include "tst_company_applicants.moc"
