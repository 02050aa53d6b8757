// The worker job card: which button and which chips a job gets, and the save toggle's write: at
// once and once, the pending state until the list agrees, a refusal flipping it back with its
// sentence and bringing the saved ids up to date, a save that keeps an existing bookmark.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/media/profile_avatar.h"

#include <QTest>

using namespace talvine;
using supabase::HttpRequest;
using supabase::HttpResponse;
using testing::DashboardScreenHost;

// Checks WorkerJobCard shown on its own in a DashboardScreenHost at /worker/jobs, built from job()
// rows together with saved, applied and saved-list flags. The first tests read the details button,
// the meta chips and the texts. The save-toggle tests set a transport handler on the host, and in
// one case a Latch that holds the answer, so the POST or DELETE on saved_jobs can be delayed,
// answered or refused. They then compare the recorded requests and toasts with the card's
// showsSaved, isBusy and hasPendingSave. The metatype declarations let the button variant and size
// enums serve as QTest data columns.
Q_DECLARE_METATYPE(talvine::AppButtonVariant)
Q_DECLARE_METATYPE(talvine::AppButtonSize)

namespace {

// Stands for a key the row does not have.
const QString kNone = QStringLiteral("<none>");

// The job's id, so tests can check what the card sends and what the sheet receives.
const QString kJob = QStringLiteral("6f1c2a4e-0000-4000-8000-000000000001");

// Starts from an open, full-time row with salary and location and applies extra on top of it. Each
// key overrides the base value, and the value kNone removes the key, which is how rows lacking a
// field are built.
QJsonObject job(QJsonObject extra = {})
{
    QJsonObject row{{"id", kJob},
                    {"title", "Structural Welder"},
                    {"company_name", "Dardania Build"},
                    {"company_id", "c0000000-0000-4000-8000-000000000001"},
                    {"location", "Prishtina, Kosovo"},
                    {"salary", 1500},
                    {"employment_type", "Full-time"},
                    {"job_status", "open"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value() == kNone)
            row.remove(it.key());
        else
            row.insert(it.key(), it.value());
    }
    return row;
}

// Chip texts in the order metaChips returns them, which the tests compare as an ordered list.
QStringList chipTexts(const WorkerJobCard* card)
{
    QStringList texts;
    for (const WorkerJobMetaChip* chip : card->metaChips())
        texts << chip->text();
    return texts;
}

// The host has no provider overrides. An empty user gives a signed-out card, as
// signedOutTheToggleDoesNothing uses.
struct CardHost {
    DashboardScreenHost host;
    WorkerJobCard* card = nullptr;

    explicit CardHost(const QJsonObject& row, bool saved = false, bool applied = false, bool savedMode = false,
                      const QString& user = QStringLiteral("user-1"))
        : host({}, QStringLiteral("/worker/jobs"), 1280, 820, user)
    {
        card = host.show<WorkerJobCard>(row, saved, applied, savedMode);
    }
};

}  // namespace

class TestWorkerJobCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void buttonAndChips_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("savedMode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<AppButtonVariant>("variant");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("company");
        // Location, salary as a plain number, and employment type, in that order.
        const QStringList all{"Prishtina, Kosovo", "1500", "Full-time"};
        QTest::newRow("open") << job() << false << false << "View & Apply" << AppButtonVariant::primary << all
                              << "Dardania Build";
        // An application already made, the saved list and a closed job all turn the button into
        // the secondary "View Details".
        QTest::newRow("applied") << job() << true << false << "View Details" << AppButtonVariant::secondary << all
                                 << "Dardania Build";
        QTest::newRow("saved list") << job() << false << true << "View Details" << AppButtonVariant::secondary << all
                                    << "Dardania Build";
        QTest::newRow("closed, not applied")
            << job({{"job_status", "closed"}}) << false << false << "View Details" << AppButtonVariant::secondary
            << (all + QStringList{"Closed"}) << "Dardania Build";
        // Without job_status, the stored status " CLOSED " still closes the job, so surrounding
        // spaces and case do not matter.
        QTest::newRow("closed by the stored status alone")
            << job({{"job_status", kNone}, {"status", " CLOSED "}}) << false << false << "View Details"
            << AppButtonVariant::secondary << (all + QStringList{"Closed"}) << "Dardania Build";
        // A salary of 0 still gets a "0" chip, and a company literally named "Company" is shown as
        // it is.
        QTest::newRow("salary 0, no type, the contract's company")
            << job({{"salary", 0}, {"employment_type", kNone}, {"company_name", "Company"}}) << false << false
            << "View & Apply" << AppButtonVariant::primary << QStringList{"Prishtina, Kosovo", "0"} << "Company";
        // A null salary and an empty location get no chip, and a missing title is shown as
        // "Untitled".
        QTest::newRow("no salary, no place, no title")
            << job({{"salary", QJsonValue::Null}, {"location", ""}, {"title", kNone}}) << false << false
            << "View & Apply" << AppButtonVariant::primary << QStringList{"Full-time"} << "Dardania Build";
    }
    void buttonAndChips()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, applied);
        QFETCH(bool, savedMode);
        QFETCH(QString, label);
        QFETCH(AppButtonVariant, variant);
        QFETCH(QStringList, chips);
        QFETCH(QString, company);
        ManualClock clock;
        // saved is given savedMode, so a card in the saved list starts out saved and a card
        // elsewhere starts out unsaved.
        CardHost c(row, savedMode, applied, savedMode);
        QCOMPARE(c.card->detailsButton()->label(), label);
        QCOMPARE(int(c.card->detailsButton()->variant()), int(variant));
        QVERIFY(c.card->detailsButton()->isEnabled());
        QCOMPARE(chipTexts(c.card), chips);
        const bool closed = chips.contains("Closed");
        // The Closed chip comes last and has its own fixed colour.
        if (closed)
            QCOMPARE(c.card->metaChips().last()->color(), QColor(0xFFDC4C64));
        QCOMPARE(c.card->companyText()->text(), company);
        QCOMPARE(c.card->titleText()->text(), row.contains("title") ? row.value("title").toString() : "Untitled");
        // The tooltip names the action the toggle would take from the current saved state.
        QCOMPARE(c.card->saveToggle()->toolTip(), savedMode ? "Remove from saved jobs" : "Save job");
        QCOMPARE(c.card->saveToggle()->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(c.card->detailsButton()->cursor().shape(), Qt::PointingHandCursor);
    }

    void theButtonOpensTheDetailSheet()
    {
        ManualClock clock;
        CardHost c(job());
        QTest::mouseClick(c.card->detailsButton(), Qt::LeftButton);
        auto* sheet = c.host.window->findChild<WorkerJobDetailSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->job().value("id").toString(), kJob);
    }

    void aSaveShowsAtOnceWritesOnceAndFollowsTheList()
    {
        ManualClock clock;
        CardHost c(job());
        Latch latch;
        // The latch holds back the answer to the POST until it is opened, so the state before the
        // answer can be inspected.
        c.host.gate.transport->gate = &latch;
        // A 201 with no rows counts as a successful save.
        c.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({}, 201); };

        QTest::mouseClick(c.card->saveToggle(), Qt::LeftButton);
        // The card shows the job as saved and busy at once, before any answer arrives.
        QVERIFY(c.card->showsSaved());
        QVERIFY(c.card->isBusy());
        QCOMPARE(c.card->saveToggle()->toolTip(), QStringLiteral("Remove from saved jobs"));
        QTest::mouseClick(c.card->saveToggle(), Qt::LeftButton);  // ignored while busy
        QTRY_COMPARE(c.host.requests("POST", "saved_jobs").size(), 1);
        const HttpRequest write = c.host.requests("POST", "saved_jobs").first();
        // The body carries only the signed-in user and the job.
        QCOMPARE(supabase::testing::bodyOf(write), (QJsonObject{{"user_id", "user-1"}, {"job_id", kJob}}));
        // An existing bookmark is kept, not refused as a duplicate.
        QCOMPARE(supabase::testing::queryValue(write, "on_conflict"), QStringLiteral("user_id,job_id"));
        QByteArray prefer;
        // Header names are compared without regard to case, since HTTP treats them that way.
        for (const auto& header : write.headers) {
            if (header.first.compare("Prefer", Qt::CaseInsensitive) == 0)
                prefer = header.second;
        }
        QVERIFY(prefer.contains("resolution=ignore-duplicates"));

        // Releases the held answer, which ends the busy state and brings the toast.
        latch.open();
        QTRY_COMPARE(c.host.toastMessages(), QStringList{"Job saved"});
        QVERIFY(!c.card->isBusy());
        QCOMPARE(c.host.requests("POST", "saved_jobs").size(), 1);
        // The list still says "not saved" until its reload: the card keeps the new state.
        c.card->setFields(job(), false, false);
        QVERIFY(c.card->showsSaved());
        // Once the list reports the job as saved, the pending save is dropped.
        c.card->setFields(job(), true, false);
        QVERIFY(!c.card->hasPendingSave());
        // From then on it follows the list.
        c.card->setFields(job(), false, false);
        QVERIFY(!c.card->showsSaved());
    }

    void removingFromTheSavedList()
    {
        ManualClock clock;
        // A card in the saved list that starts out saved removes the bookmark when tapped, and
        // shows the change at once.
        CardHost c(job(), true, false, true);
        c.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({}); };
        QTest::mouseClick(c.card->saveToggle(), Qt::LeftButton);
        QVERIFY(!c.card->showsSaved());
        QTRY_COMPARE(c.host.toastMessages(), QStringList{"Removed from saved jobs"});
        const QList<HttpRequest> deletes = c.host.requests("DELETE", "saved_jobs");
        QCOMPARE(deletes.size(), 1);
        // The DELETE is narrowed to this user's bookmark of this job.
        QCOMPARE(supabase::testing::queryValue(deletes[0], "user_id"), QStringLiteral("eq.user-1"));
        QCOMPARE(supabase::testing::queryValue(deletes[0], "job_id"), QStringLiteral("eq.") + kJob);
    }

    void aRefusedSaveFlipsBackAndReloadsTheSavedIds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        // A row-level security refusal becomes the permission sentence.
        QTest::newRow("row rules") << 403 << "new row violates row-level security policy for table \"saved_jobs\""
                                   << "You do not have permission to save this job";
        // Any other message is lower-cased after its first letter, so "VIOLATES" becomes
        // "violates".
        QTest::newRow("another message") << 409 << "Insert or update on table VIOLATES foreign key"
                                         << "Insert or update on table violates foreign key";
        // An empty message falls back to a generic sentence.
        QTest::newRow("no message") << 500 << ""
                                    << "Could not update saved status";
    }
    void aRefusedSaveFlipsBackAndReloadsTheSavedIds()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        ManualClock clock;
        CardHost c(job());
        // GET requests succeed with no saved jobs, so only the save's write is refused.
        c.host.gate.transport->handler = [status, message](const HttpRequest& r) {
            if (r.method == "GET")
                return testing::rows({});
            return testing::refusal(status, "42501", message);
        };
        // The saved ids as a list watches them.
        state::ProviderSubscription watch
            = c.host.container().listen(workerSavedJobIdsProvider, nullptr, [](const auto&) {});
        QTRY_COMPARE(c.host.requests("GET", "saved_jobs").size(), 1);

        QTest::mouseClick(c.card->saveToggle(), Qt::LeftButton);
        QTRY_COMPARE(c.host.toastMessages(), QStringList{toast});
        // After a refusal the card is back to unsaved, with no pending save and no busy state.
        QVERIFY(!c.card->showsSaved());
        QVERIFY(!c.card->hasPendingSave());
        QVERIFY(!c.card->isBusy());
        QTRY_COMPARE(c.host.requests("GET", "saved_jobs").size(), 2);
        watch.close();
    }

    void signedOutTheToggleDoesNothing()
    {
        ManualClock clock;
        // Signed out, the toggle does not even flip the card for a moment.
        CardHost c(job(), false, false, false, QString());
        QTest::mouseClick(c.card->saveToggle(), Qt::LeftButton);
        QVERIFY(!c.card->showsSaved());
        QVERIFY(!c.card->isBusy());
        // The wait gives a late POST or toast the chance to show before the absence checks.
        QTest::qWait(20);
        QVERIFY(c.host.requests("POST", "saved_jobs").isEmpty());
        QVERIFY(c.host.toastMessages().isEmpty());
    }

    void desktopAndNarrowSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("titleSize");
        QTest::addColumn<int>("avatarSize");
        QTest::addColumn<AppButtonSize>("buttonSize");
        // At the desktop width of 1280 and the narrow width of 420, the title, avatar and button
        // take different sizes.
        QTest::newRow("desktop") << 1280 << 28 << 44 << AppButtonSize::md;
        QTest::newRow("narrow") << 420 << 16 << 22 << AppButtonSize::sm;
    }
    void desktopAndNarrowSizes()
    {
        QFETCH(int, width);
        QFETCH(int, titleSize);
        QFETCH(int, avatarSize);
        QFETCH(AppButtonSize, buttonSize);
        ManualClock clock;
        DashboardScreenHost host({}, QStringLiteral("/worker/jobs"), width);
        auto* card = host.show<WorkerJobCard>(job(), false, false, false);
        QCOMPARE(card->titleText()->textFont().pixelSize(), titleSize);
        QCOMPARE(card->companyAvatar()->avatarSize(), avatarSize);
        // Both sides are converted to int because the button's size comes back as the same enum.
        QCOMPARE(int(card->detailsButton()->size()), int(buttonSize));
        // The 48-pixel height is checked only at widths of 600 and above.
        if (width >= 600)
            QCOMPARE(card->detailsButton()->height(), 48);
    }

    // Another account's row can hold one word longer than any window: the card stays as wide as
    // its page, the bookmark on it, the word cut.
    void aWordWiderThanTheWindowStaysOnTheCard_data()
    {
        QTest::addColumn<QString>("field");
        // Each of these fields in turn carries the long word.
        for (const char* field : {"title", "location", "employment_type"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void aWordWiderThanTheWindowStaysOnTheCard()
    {
        QFETCH(QString, field);
        ManualClock clock;
        DashboardScreenHost host({}, QStringLiteral("/worker/jobs"), 420);
        const QString word(3000, QLatin1Char('W'));
        auto* card = host.show<WorkerJobCard>(job({{field, word}}), false, false, false);
        // Even with a 3000-character word, the card's minimum width fits inside the 420-pixel
        // window.
        QVERIFY2(card->minimumSizeHint().width() <= 420, qPrintable(QString::number(card->minimumSizeHint().width())));
        const QRect toggle(card->saveToggle()->mapTo(card, QPoint()), card->saveToggle()->size());
        // The bookmark toggle lies wholly inside the card.
        QVERIFY(card->rect().contains(toggle));
        // Outside the title, the field shows up as a chip whose text still holds the whole word,
        // so the cut is only in how it is drawn.
        if (field != QLatin1String("title"))
            QVERIFY(chipTexts(card).contains(word));
    }
};

QTEST_MAIN(TestWorkerJobCard)
#include "tst_worker_job_card.moc"
