// The sentences of the dashboard's error toasts and save toggle, the job filter as a family key
// and the UUID test that keeps malformed ids away from the backend.
#include "core/error/app_exception.h"
#include "core/utils/uuid_text.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"

#include "supabase/function_exception.h"
#include "supabase/postgrest_exception.h"

#include <QTest>

#include <stdexcept>

using namespace talvine;

// These declarations let the filter and toggle result serve as QTest data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(talvine::WorkerJobFilter)
Q_DECLARE_METATYPE(talvine::ToggleSavedWorkerResult)

namespace {

enum class Describer { application, withdraw, savedJob, savedWorker };
enum class ErrorKind { rest, app, other, function };

// Every REST error carries the same code 23505 and status 409. The different sentences in the rows
// therefore come from the message text alone.
std::exception_ptr makeError(ErrorKind kind, const QString& message)
{
    switch (kind) {
    case ErrorKind::rest:
        return std::make_exception_ptr(supabase::PostgrestException(message, "23505", "", "", 409));
    case ErrorKind::app:
        return std::make_exception_ptr(AppException(message));
    case ErrorKind::function:
        return std::make_exception_ptr(
            supabase::FunctionException(message, 500, QJsonValue(), QString(), false, QByteArray()));
    // Both "other" and any unlisted value fall through to a plain runtime_error.
    case ErrorKind::other:
        break;
    }
    return std::make_exception_ptr(std::runtime_error(message.toStdString()));
}

// Both savedWorker and any value outside the enum reach describeSavedWorkerError.
QString describe(Describer describer, const std::exception_ptr& error)
{
    switch (describer) {
    case Describer::application:
        return describeJobApplicationError(error);
    case Describer::withdraw:
        return describeWithdrawApplicationError(error);
    case Describer::savedJob:
        return describeSavedJobError(error);
    case Describer::savedWorker:
        break;
    }
    return describeSavedWorkerError(error);
}

// Builds a filter from a search and a work mode that defaults to "All". Every other field keeps
// its default, so rows differ only where they say.
WorkerJobFilter filter(std::optional<QString> search, QString workMode = QStringLiteral("All"))
{
    WorkerJobFilter f;
    f.search = std::move(search);
    f.workMode = std::move(workMode);
    return f;
}

}  // namespace

class TestDashboardDescribers : public QObject {
    Q_OBJECT
private slots:
    void sentences_data()
    {
        // Describer and ErrorKind are stored as ints because they are not registered metatypes.
        // sentences() casts them back.
        QTest::addColumn<int>("describer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentence");
        const auto row
            = [](const char* name, Describer d, ErrorKind k, const QString& message, const QString& sentence) {
                  QTest::newRow(name) << int(d) << int(k) << message << sentence;
              };
        using D = Describer;
        using K = ErrorKind;
        const QString already = QStringLiteral("You already applied to this job");
        // Matching ignores case, as "DUPLICATE KEY" shows. A duplicate wins over the word "users",
        // so "duplicate row in users" still gives the already-applied sentence.
        row("apply: duplicate key in any case", D::application, K::rest,
            "DUPLICATE KEY value violates unique constraint \"applications_user_id_job_id_key\"", already);
        row("apply: already exists", D::application, K::rest, "Row already exists", already);
        row("apply: duplicate alone", D::application, K::rest, "Duplicate application", already);
        row("apply: duplicate wins over users", D::application, K::rest, "duplicate row in users", already);
        row("apply: row-level security", D::application, K::rest,
            "new row violates row-level security policy for table \"applications\"",
            "You do not have permission to apply to this job");
        row("apply: permission denied", D::application, K::rest, "permission denied for table applications",
            "You do not have permission to apply to this job");
        row("apply: foreign key", D::application, K::rest,
            "insert or update on table \"applications\" violates foreign key constraint",
            "This job is no longer available");
        row("apply: users", D::application, K::rest, "Key is not present in table Users",
            "Your profile is not ready yet. Please sign in again and retry");
        // An unmatched message is trimmed, lower-cased and given a capital first letter: "
        // Network TIMEOUT  " becomes "Network timeout". A blank message gives the fallback
        // instead.
        row("apply: other message lower-cased, first letter up", D::application, K::rest, "  Network TIMEOUT  ",
            "Network timeout");
        row("apply: empty message", D::application, K::rest, "   ", "Could not submit application");
        row("apply: any error by its text form", D::application, K::other, "socket closed", "Socket closed");
        // A non-REST error is described by its text form. For AppException that form starts with
        // "Exception: " and goes through the same lower-casing, so "Reply" becomes "reply".
        row("apply: app error text form", D::application, K::app, "Reply was not valid",
            "Exception: reply was not valid");
        row("withdraw: row-level security", D::withdraw, K::rest, "violates ROW-LEVEL security",
            "You do not have permission to withdraw this application");
        // Withdraw has no duplicate sentence, so "duplicate key" only gets the generic rewrite.
        row("withdraw: duplicate is not its word", D::withdraw, K::rest, "duplicate key", "Duplicate key");
        row("withdraw: empty", D::withdraw, K::other, "", "Could not withdraw application");
        row("save job: permission denied", D::savedJob, K::rest, "Permission denied for table saved_jobs",
            "You do not have permission to save this job");
        row("save job: other", D::savedJob, K::rest, "Server Error", "Server error");
        row("save job: empty", D::savedJob, K::rest, "", "Could not update saved status");
        row("save worker: row-level security", D::savedWorker, K::rest, "new row violates row-level security policy",
            "You do not have permission to save this worker");
        row("save worker: duplicate key", D::savedWorker, K::rest, "Duplicate Key Value",
            "This worker is already saved");
        row("save worker: already exists", D::savedWorker, K::rest, "bookmark already exists",
            "This worker is already saved");
        row("save worker: foreign key", D::savedWorker, K::rest, "violates foreign key constraint",
            "This worker profile is no longer available");
        row("save worker: other", D::savedWorker, K::rest, "Network Timeout", "Network timeout");
        row("save worker: empty", D::savedWorker, K::rest, "  ", "Could not update saved workers");
        // The saved-worker describer reads only REST errors. A runtime_error or FunctionException
        // gets the fallback even when its text would match.
        row("save worker: not a REST error", D::savedWorker, K::other, "duplicate key",
            "Could not update saved workers");
        row("save worker: function error", D::savedWorker, K::function, "permission denied",
            "Could not update saved workers");
    }
    void sentences()
    {
        QFETCH(int, describer);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, sentence);
        QCOMPARE(describe(Describer(describer), makeError(ErrorKind(kind), message)), sentence);
    }

    void noErrorGivesTheFallback()
    {
        // An empty exception_ptr also gives each describer's fallback.
        QCOMPARE(describeJobApplicationError({}), QStringLiteral("Could not submit application"));
        QCOMPARE(describeSavedWorkerError({}), QStringLiteral("Could not update saved workers"));
    }

    void toggleMessages_data()
    {
        QTest::addColumn<ToggleSavedWorkerResult>("result");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("text");
        // Only saved and removed report success; the two refusals carry false.
        QTest::newRow("saved") << ToggleSavedWorkerResult::saved << true << "Worker saved";
        QTest::newRow("removed") << ToggleSavedWorkerResult::removed << true << "Removed from saved workers";
        QTest::newRow("unauthenticated") << ToggleSavedWorkerResult::unauthenticated << false << "Please sign in again";
        QTest::newRow("forbidden") << ToggleSavedWorkerResult::forbidden << false
                                   << "Only company accounts can save workers";
    }
    void toggleMessages()
    {
        QFETCH(ToggleSavedWorkerResult, result);
        QFETCH(bool, success);
        QFETCH(QString, text);
        QCOMPARE(toggleSavedWorkerMessage(result), (ToggleSavedWorkerMessage{success, text}));
    }

    void jobFilterKeys_data()
    {
        QTest::addColumn<WorkerJobFilter>("a");
        QTest::addColumn<WorkerJobFilter>("b");
        QTest::addColumn<bool>("equal");
        // An empty QString search equals no search, but blanks are not trimmed and case is kept.
        // Any difference in work mode also makes the keys unequal.
        QTest::newRow("empty search is no search") << filter(QString()) << filter(std::nullopt) << true;
        QTest::newRow("a search of spaces is a search")
            << filter(QStringLiteral("  ")) << filter(std::nullopt) << false;
        QTest::newRow("search texts as written")
            << filter(QStringLiteral("Qt")) << filter(QStringLiteral("qt")) << false;
        QTest::newRow("work mode") << filter(std::nullopt, QStringLiteral("Remote")) << filter(std::nullopt) << false;
    }
    void jobFilterKeys()
    {
        QFETCH(WorkerJobFilter, a);
        QFETCH(WorkerJobFilter, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        if (equal) {
            // Equal filters must hash alike with the same seed, or hash-keyed lookups could treat
            // equal keys as two entries.
            QCOMPARE(qHash(a, 3), qHash(b, 3));
            // Equal keys select one provider instance.
            QCOMPARE(&workerJobsProvider(a), &workerJobsProvider(b));
        } else {
            // Unequal filters must give distinct provider instances, so each filter keeps its own
            // list.
            QVERIFY(&workerJobsProvider(a) != &workerJobsProvider(b));
        }
    }

    void uuidTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("uuid");
        // Accepts the 8-4-4-4-12 hex form in either letter case, with no braces or whitespace
        // around it.
        QTest::newRow("row id") << "b0000000-0000-4000-8000-000000000001" << true;
        QTest::newRow("upper case") << "B0000000-0000-4000-8000-00000000000A" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("braces") << "{b0000000-0000-4000-8000-000000000001}" << false;
        QTest::newRow("padded") << " b0000000-0000-4000-8000-000000000001" << false;
        QTest::newRow("not hex") << "g0000000-0000-4000-8000-000000000001" << false;
        // This text is 36 characters long like a valid id, so the hyphens are checked by position
        // and not just by length.
        QTest::newRow("hyphen misplaced") << "b00000000-000-4000-8000-000000000001" << false;
        // A PostgREST filter fragment must fail the test before it can reach a query.
        QTest::newRow("filter text") << "1,id.neq.0),or(id.is.null" << false;
    }
    void uuidTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, uuid);
        QCOMPARE(isUuidText(text), uuid);
    }
};

// No application object is created here, since these checks need no event loop, unlike the backend
// test's QTEST_GUILESS_MAIN.
QTEST_APPLESS_MAIN(TestDashboardDescribers)
#include "tst_dashboard_describers.moc"
