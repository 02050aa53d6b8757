// The job detail sheet: its chips, rows and description, the button by the job's state and the
// watched applied ids, every outcome of an apply as a toast, and none once the sheet has closed.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "toast_on_screen.h"

#include <QTest>

using namespace talvine;
using supabase::HttpRequest;
using testing::ControlledFuture;
using testing::DashboardScreenHost;

namespace {

// Stands for a key the row does not have.
const QString kNone = QStringLiteral("<none>");

// Opens the worker job detail sheet on a dashboard host whose applied-ids provider is a controlled
// future, then checks what the sheet draws from a job row and how its apply button reacts. Rows
// come from job(), which starts from a full open job and lets each case add, replace or drop keys.
// Apply cases swap in applyBackend, which answers requests by path. A latch holds the transport so
// the busy state can be seen before any answer arrives. Each test makes its own ManualClock and
// advances it by hand where sheet or toast timing matters.
const QString kJob = QStringLiteral("6f1c2a4e-0000-4000-8000-000000000001");
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");

// Each key in `extra` overwrites the default. A string value equal to kNone removes the key
// instead, so a case can test a row missing that field. Any other value, null included, is
// inserted as given. Example: job({{"salary", kNone}}) returns the other eleven keys.
QJsonObject job(QJsonObject extra = {})
{
    // The work mode carries spaces on both sides; the cases expect the chip "On-site", so the
    // sheet must trim it.
    QJsonObject row{{"id", kJob},
                    {"title", "Structural Welder"},
                    {"company_name", "Dardania Build"},
                    {"company_id", kCompany},
                    {"location", "Prishtina, Kosovo"},
                    {"address", "Rruga Agim Ramadani"},
                    {"salary", 1500},
                    {"employment_type", "Full-time"},
                    {"remote", " On-site "},
                    {"category", "Construction"},
                    {"description", "Welding of steel frames."},
                    {"job_status", "open"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value() == kNone)
            row.remove(it.key());
        else
            row.insert(it.key(), it.value());
    }
    return row;
}

// The backend of an apply: the worker's row, the company, the open job, the worker's earlier
// application (when `existing`) and the insert (refused when `insertError` is set).
std::function<supabase::HttpResponse(const HttpRequest&)> applyBackend(bool existing, QString insertError = {})
{
    // Requests are matched by the end of the URL path, in this order. Only an applications GET
    // looks up an earlier application, so any other applications request is treated as the insert:
    // refused with 409 and code 23503 when insertError is set, otherwise an empty 201.
    return [existing, insertError](const HttpRequest& r) {
        const QString path = r.url.path();
        if (path.endsWith("/users"))
            return testing::rows({QJsonObject{
                {"id", "user-1"}, {"email", "user-1@example.com"}, {"full_name", "Ada"}, {"role", "worker"}}});
        if (path.endsWith("/public_profiles"))
            return testing::rows({QJsonObject{{"id", kCompany}}});
        if (path.endsWith("/jobs"))
            return testing::rows({QJsonObject{{"id", kJob}, {"status", "open"}}});
        if (path.endsWith("/applications") && r.method == "GET")
            return testing::rows(existing ? QJsonArray{QJsonObject{{"id", "a-1"}}} : QJsonArray{});
        if (path.endsWith("/applications") && !insertError.isEmpty())
            return testing::refusal(409, "23503", insertError);
        return testing::rows({}, 201);
    };
}

// The applied-ids future is declared before host, so it is constructed first and can give its
// override to the host's constructor. It is also destroyed after the host.
struct SheetHost {
    ControlledFuture<QSet<QString>> appliedIds;
    DashboardScreenHost host;
    AppBottomSheet* sheet = nullptr;
    WorkerJobDetailSheet* content = nullptr;

    // applyOutcomes passes an empty userId for the signed-out case, which expects the sign-in
    // toast.
    explicit SheetHost(const QJsonObject& row, int width = 1280, const QString& userId = QStringLiteral("user-1"))
        : host({appliedIds.overrideOf(workerAppliedJobIdsProvider)}, QStringLiteral("/worker/jobs"), width, 820, userId)
    {
        auto* page = host.show<QWidget>();
        // openWorkerJobDetailSheet returns the sheet wrapper; the WorkerJobDetailSheet inside it
        // is found by type for the assertions.
        sheet = openWorkerJobDetailSheet(page, row);
        content = sheet->findChild<WorkerJobDetailSheet*>();
    }
    AppButton* button() const { return content->applyButton(); }
};

}  // namespace

class TestWorkerJobDetailSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void whatTheSheetShows_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("description");
        QTest::newRow("everything") << job() << QStringList{"Full-time", "On-site", "\u20AC1500"}
                                    << QStringList{"Location", "Address", "Industry"} << true;
        // The address equals the location, so only one Location row is left. The closed state adds
        // a Closed chip ahead of the others.
        QTest::newRow("closed, the address as the location")
            << job({{"job_status", "closed"}, {"address", "Prishtina, Kosovo"}})
            << QStringList{"Closed", "Full-time", "On-site", "\u20AC1500"} << QStringList{"Location", "Industry"}
            << true;
        // With no description and no category, both the description block and the Industry row are
        // gone.
        QTest::newRow("from the applications screen: no description")
            << job({{"description", kNone}, {"category", kNone}}) << QStringList{"Full-time", "On-site", "\u20AC1500"}
            << QStringList{"Location", "Address"} << false;
        // A salary of 0 still gives the chip "€0", while the blank work mode and the null type
        // give no chips.
        QTest::newRow("salary 0, blank mode, no type")
            << job({{"salary", 0}, {"remote", "   "}, {"employment_type", QJsonValue::Null}}) << QStringList{"\u20AC0"}
            << QStringList{"Location", "Address", "Industry"} << true;
        // An empty location and a missing address remove both place rows; a missing salary removes
        // its chip.
        QTest::newRow("no salary, no place") << job({{"salary", kNone}, {"location", ""}, {"address", kNone}})
                                             << QStringList{"Full-time", "On-site"} << QStringList{"Industry"} << true;
    }
    // In every case the first two visible texts are the title and then the company name.
    void whatTheSheetShows()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, chips);
        QFETCH(QStringList, rows);
        QFETCH(bool, description);
        ManualClock clock;
        SheetHost s(row);
        QCOMPARE(s.content->chipLabels(), chips);
        QCOMPARE(s.content->infoLabels(), rows);
        // descriptionText() is null exactly when the row has no description.
        QCOMPARE(s.content->descriptionText() != nullptr, description);
        const QStringList texts = testing::visibleTexts(s.content);
        QCOMPARE(texts.value(0), QStringLiteral("Structural Welder"));
        QCOMPARE(texts.value(1), QStringLiteral("Dardania Build"));
        QCOMPARE(texts.contains("Job Description"), description);
    }

    // A type or work mode of one word longer than the window: the sheet keeps the window's width.
    void aWordWiderThanTheWindowInAChip_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("type") << QStringLiteral("employment_type");
        QTest::newRow("work mode") << QStringLiteral("remote");
    }
    // A 3000-character word goes into a 420-wide window. The chip must keep the whole text, yet
    // the content's minimum width must not exceed 420, so one long chip cannot push the sheet
    // wider than the window.
    void aWordWiderThanTheWindowInAChip()
    {
        QFETCH(QString, field);
        ManualClock clock;
        const QString word(3000, QLatin1Char('W'));
        SheetHost s(job({{field, word}}), 420);
        QVERIFY(s.content->chipLabels().contains(word));
        // On failure the message prints the actual minimum width.
        QVERIFY2(s.content->minimumSizeHint().width() <= 420,
                 qPrintable(QString::number(s.content->minimumSizeHint().width())));
    }

    void theButtonFollowsTheJobAndTheWatchedIds_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("appliedBefore");
        QTest::addColumn<QString>("loading");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("open, not applied") << job() << false << "Apply Now"
                                           << "Apply Now" << true;
        QTest::newRow("open, applied") << job() << true << "Apply Now"
                                       << "Applied" << false;
        QTest::newRow("closed, applied") << job({{"job_status", "closed"}}) << true << "Closed"
                                         << "Closed" << false;
        QTest::newRow("closed, not applied") << job({{"job_status", "closed"}}) << false << "Closed"
                                             << "Closed" << false;
    }
    // Before the ids resolve, the button shows only the job's own state: "Apply Now" and enabled
    // for an open job, "Closed" and disabled for a closed one. Once the ids resolve, it reads
    // "Applied" only for an open job whose id is in the set.
    void theButtonFollowsTheJobAndTheWatchedIds()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, appliedBefore);
        QFETCH(QString, loading);
        QFETCH(QString, loaded);
        QFETCH(bool, enabled);
        ManualClock clock;
        SheetHost s(row);
        QCOMPARE(s.button()->label(), loading);
        QCOMPARE(s.button()->isEnabled(), loading == QLatin1String("Apply Now"));
        // The not-applied case resolves with {"other"} rather than an empty set, so a set without
        // this job must also leave the button as it was.
        s.appliedIds.resolve(appliedBefore ? QSet<QString>{kJob} : QSet<QString>{"other"});
        QTRY_COMPARE(s.button()->label(), loaded);
        QCOMPARE(s.button()->isEnabled(), enabled);
        // Enabled buttons use the primary variant and disabled ones the secondary.
        QCOMPARE(int(s.button()->variant()), int(enabled ? AppButtonVariant::primary : AppButtonVariant::secondary));
        // A failed load of the ids counts as none.
        s.appliedIds.pending();
        s.appliedIds.fail(QStringLiteral("offline"));
        // The future was reset and set to fail before the invalidation, so the re-read ends in an
        // error. The label must fall back to what the job's state alone gives.
        s.host.container().invalidate(workerAppliedJobIdsProvider);
        QTRY_VERIFY(s.host.container().read(workerAppliedJobIdsProvider).hasError());
        QCOMPARE(s.button()->label(), row.value("job_status") == QLatin1String("closed") ? "Closed" : "Apply Now");
    }

    void idsLoadedBeforeTheSheetOpens()
    {
        ManualClock clock;
        ControlledFuture<QSet<QString>> appliedIds;
        // The future is resolved before the host exists, so the sheet opens with the ids already
        // loaded.
        appliedIds.resolve({kJob});
        DashboardScreenHost host({appliedIds.overrideOf(workerAppliedJobIdsProvider)}, QStringLiteral("/worker/jobs"));
        auto* page = host.show<QWidget>();
        AppBottomSheet* sheet = openWorkerJobDetailSheet(page, job());
        auto* content = sheet->findChild<WorkerJobDetailSheet*>();
        QTRY_COMPARE(content->applyButton()->label(), QStringLiteral("Applied"));
        // Opened again after the first has gone: the ids are read anew.
        QPointer<AppBottomSheet> first = sheet;
        // A QPointer only turns null once the widget is deleted, so the second sheet opens after
        // the first is really gone.
        AppBottomSheet::dismissAll(host.window.get());
        QTRY_VERIFY(first.isNull());
        sheet = openWorkerJobDetailSheet(page, job());
        content = sheet->findChild<WorkerJobDetailSheet*>();
        QTRY_COMPARE(content->applyButton()->label(), QStringLiteral("Applied"));
    }

    void applyOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("insertError");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("button");
        QTest::newRow("applied") << job() << true << false << ""
                                 << "Application sent"
                                 << "Applied";
        QTest::newRow("applied before") << job() << true << true << ""
                                        << "You already applied to this job"
                                        << "Applied";
        // Removing company_id makes the apply stop before any request is sent.
        QTest::newRow("no company id") << job({{"company_id", kNone}}) << true << false << ""
                                       << "This job is missing required data"
                                       << "Apply Now";
        // The backend refuses the insert with a foreign-key message; the sheet must turn that into
        // "no longer available" and leave the button ready to apply again.
        QTest::newRow("refused insert") << job() << true << false
                                        << "insert or update on table \"applications\" violates foreign key constraint"
                                        << "This job is no longer available"
                                        << "Apply Now";
        QTest::newRow("signed out") << job() << false << false << ""
                                    << "Please sign in to apply"
                                    << "Apply Now";
    }
    void applyOutcomes()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, signedIn);
        QFETCH(bool, existing);
        QFETCH(QString, insertError);
        QFETCH(QString, toast);
        QFETCH(QString, button);
        ManualClock clock;
        SheetHost s(row, 1280, signedIn ? QStringLiteral("user-1") : QString());
        // With no applied ids, every case starts from an enabled "Apply Now".
        s.appliedIds.resolve({});
        s.host.gate.transport->handler = applyBackend(existing, insertError);
        Latch latch;
        // The latch holds each transport request until it is opened, so the busy state can be
        // checked before any answer comes.
        s.host.gate.transport->gate = &latch;
        // Without a company or a session the apply ends before asking anything.
        const bool asks = row.contains("company_id") && signedIn;
        s.button()->click();
        if (asks) {
            // The second click comes while the sheet is busy; the POST count of at most one below
            // shows it sent nothing more.
            QVERIFY(s.content->isBusy());
            QVERIFY(s.button()->isLoading());
            s.button()->click();  // ignored while busy
        }
        latch.open();
        // Exactly one toast is expected, so neither the ignored click nor a second outcome may add
        // another.
        QTRY_COMPARE(s.host.toastMessages(), QStringList{toast});
        // The toast shows over the sheet, not under its scrim.
        clock.advance(std::max(AppToaster::kEnterMs, AppBottomSheet::kEnterMs));
        QVERIFY(testing::toastShowsOnTop(s.host.toaster->toasts().first()));
        if (toast == QLatin1String("Application sent"))
            testing::saveToastShot(s.host.window.get(), QStringLiteral("toast-over-job-sheet"));
        QCOMPARE(s.button()->label(), button);
        QVERIFY(!s.button()->isLoading());
        QCOMPARE(s.button()->isEnabled(), button == QLatin1String("Apply Now"));
        // An earlier application is found by the GET, so no POST follows it. Without company or
        // session, nothing is sent at all.
        QCOMPARE(s.host.requests("POST", "applications").size(), !existing && asks ? 1 : 0);
        if (!asks)
            QVERIFY(s.host.gate.transport->requests.isEmpty());
    }

    // After a successful apply, the reload of the ids is held pending. The button must stay
    // "Applied" rather than fall back to its state before the ids loaded.
    void appliedStaysWhileTheIdsReload()
    {
        ManualClock clock;
        SheetHost s(job());
        s.appliedIds.resolve({});
        s.host.gate.transport->handler = applyBackend(false);
        s.appliedIds.pending();  // the reload after the apply waits
        s.button()->click();
        QTRY_COMPARE(s.host.toastMessages(), QStringList{"Application sent"});
        // The provider is still loading here, so the "Applied" label can only come from the apply
        // result itself.
        QVERIFY(s.host.container().read(workerAppliedJobIdsProvider).isLoading());
        QCOMPARE(s.button()->label(), QStringLiteral("Applied"));
    }

    // The sheet is dismissed while the POST waits at the latch. The insert still goes out, but its
    // result must show no toast.
    void noToastOnceTheSheetHasClosed()
    {
        ManualClock clock;
        SheetHost s(job());
        s.appliedIds.resolve({});
        s.host.gate.transport->handler = applyBackend(false);
        Latch latch;
        s.host.gate.transport->gate = &latch;
        QPointer<AppBottomSheet> sheet = s.sheet;
        s.button()->click();
        sheet->dismiss();
        latch.open();
        QTRY_COMPARE(s.host.requests("POST", "applications").size(), 1);
        // Advancing the clock lets the dismissal finish, so the sheet is deleted.
        clock.advance(1000);
        QTRY_VERIFY(sheet.isNull());
        // The short wait lets any queued events run before checking that no toast appeared.
        QTest::qWait(20);
        QVERIFY(s.host.toastMessages().isEmpty());
    }
};

QTEST_MAIN(TestWorkerJobDetailSheet)
#include "tst_worker_job_detail_sheet.moc"
