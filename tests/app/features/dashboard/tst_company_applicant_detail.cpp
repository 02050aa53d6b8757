// The applicant detail: the reply's normalisation (documents above all), the error texts, the
// screen's faces (the error kept while "Retry" runs), what the data face shows, which documents
// open and how, and the value presentation it shares with the worker profile.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_applicant_detail_controller.h"
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "log_capture.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"

#include <QJsonDocument>
#include <QTest>

using namespace talvine;
using supabase::HttpRequest;
using testing::DashboardScreenHost;

namespace {

const QString kApp = QStringLiteral("0b000000-0000-4000-8000-000000000001");

// An empty `profile` falls back to the whole demo profile; a non-empty one replaces it rather than
// merging. The demo skills mix ';' and '|' separators, and the status "Interviewing" is what the
// data face shows as "Interview".
QJsonObject reply(QJsonArray documents = {}, QJsonObject profile = {})
{
    if (profile.isEmpty())
        profile = QJsonObject{{"id", "a0000000-0000-4000-8000-000000000001"},
                              {"full_name", "Arta Krasniqi"},
                              {"email", "arta@demo.test"},
                              {"profession", "Line Cook"},
                              {"city", "Prishtina"},
                              {"country", "Kosovo"},
                              {"skills", "welding; forklift | first aid"},
                              {"salary_expectation", 4500},
                              {"availability", "Immediately"}};
    return QJsonObject{{"application",
                        QJsonObject{{"id", kApp},
                                    {"status", "Interviewing"},
                                    {"created_at", "2024-03-05T08:04:00Z"},
                                    {"jobs", QJsonObject{{"title", "Sous Chef"}}}}},
                       {"worker_profile", profile},
                       {"documents", documents}};
}

// An answer whose body is plain text.
supabase::HttpResponse textAnswer(int status, const QByteArray& body)
{
    supabase::HttpResponse r = supabase::testing::status(status);
    r.body = body;
    r.headers = {{"Content-Type", "text/plain"}};
    return r;
}

// Starts at /company. show() builds the screen with the container first and the id after it, and
// calls() counts only the detail function's requests.
struct DetailHost {
    DashboardScreenHost host{{}, QStringLiteral("/company")};
    CompanyApplicantDetailScreen* screen = nullptr;

    void serve(const std::function<supabase::HttpResponse(const HttpRequest&)>& answer)
    {
        host.gate.transport->handler = answer;
    }
    void show(const QString& id = kApp) { screen = host.show<CompanyApplicantDetailScreen>(id); }
    QList<HttpRequest> calls() const
    {
        return host.gate.transport->requestsTo("/functions/v1/company-applicant-detail");
    }
};

// Maps each info row's label to its value; if a label repeats, the last row found wins because
// QMap::insert replaces.
QMap<QString, QString> infoRows(QWidget* root)
{
    QMap<QString, QString> rows;
    for (ProfileInfoRow* row : root->findChildren<ProfileInfoRow*>())
        rows.insert(row->label(), row->value());
    return rows;
}

}  // namespace

class TestCompanyApplicantDetail : public QObject {
    Q_OBJECT
private slots:
    // Applied once, before any test, so every widget is built with the light theme.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void documentsAreNormalised()
    {
        const QList<QJsonObject> documents = normalizeWorkerDocuments(QJsonArray{
            QJsonValue(),
            QJsonObject{},
            "not an object",
            QJsonObject{
                {"type", "cv"}, {"label", " CV "}, {"signed_url", " https://s.test/cv.pdf "}, {"legacy_url", ""}},
            QJsonObject{{"legacy_url", "https://l.test/p.pdf"}, {"available", "false"}},
            QJsonObject{{"label", "Passport"}, {"signed_url", "https://s.test/p.pdf"}, {"available", false}},
            QJsonObject{{"label", "Nothing"}, {"available", true}},
        });
        // Of the seven entries, the null, the empty object and the string are dropped, and the
        // four objects with content keep their order.
        QCOMPARE(documents.size(), 4);
        QCOMPARE(documents[0].value("type").toString(), QStringLiteral("cv"));  // other keys stay
        QCOMPARE(documents[0].value("label").toString(), QStringLiteral("CV"));
        QCOMPARE(documents[0].value("view_url").toString(), QStringLiteral("https://s.test/cv.pdf"));
        // A blank legacy address stays as an explicit null rather than being removed.
        QVERIFY(documents[0].value("legacy_url").isNull());
        QCOMPARE(documents[0].value("available"), QJsonValue(true));
        QCOMPARE(documents[1].value("label").toString(), QStringLiteral("Document"));
        QCOMPARE(documents[1].value("view_url").toString(), QStringLiteral("https://l.test/p.pdf"));
        // Only a JSON boolean false makes a document unavailable; the string "false" does not.
        QCOMPARE(documents[1].value("available"), QJsonValue(true));  // only the boolean false counts
        QCOMPARE(documents[2].value("available"), QJsonValue(false));
        // With no address, view_url is null and the document is unavailable, even though the input
        // says available true.
        QVERIFY(documents[3].value("view_url").isNull());
        QCOMPARE(documents[3].value("available"), QJsonValue(false));
        // A documents member that is an object instead of an array gives no documents.
        QVERIFY(normalizeWorkerDocuments(QJsonObject{{"0", 1}}).isEmpty());
    }

    // Only an available document with an http or https address and a host opens.
    void openableDocuments_data()
    {
        QTest::addColumn<QJsonObject>("document");
        QTest::addColumn<bool>("openable");
        // This row and the next have no available member, so they rely on the normaliser setting
        // it to true.
        QTest::newRow("signed") << QJsonObject{{"signed_url", "https://s.test/cv.pdf"}} << true;
        QTest::newRow("legacy http") << QJsonObject{{"legacy_url", "http://l.test/cv"}} << true;
        // An address without a scheme is refused even when it is marked available.
        QTest::newRow("bare host and path")
            << QJsonObject{{"legacy_url", "cdn.test/cv.pdf"}, {"available", true}} << false;
        QTest::newRow("not available") << QJsonObject{{"signed_url", "https://s.test/cv.pdf"}, {"available", false}}
                                       << false;
        QTest::newRow("javascript") << QJsonObject{{"legacy_url", "javascript:alert(1)"}} << false;
        QTest::newRow("file") << QJsonObject{{"legacy_url", "file:///etc/passwd"}} << false;
        QTest::newRow("app link") << QJsonObject{{"legacy_url", "talvine://login-callback"}} << false;
        // "https:cv.pdf" parses with a scheme but no host, so it is refused.
        QTest::newRow("scheme without host") << QJsonObject{{"legacy_url", "https:cv.pdf"}} << false;
    }
    void openableDocuments()
    {
        QFETCH(QJsonObject, document);
        QFETCH(bool, openable);
        const QJsonObject normalised = normalizeWorkerDocuments(QJsonArray{document}).value(0);
        QCOMPARE(openableDocumentUrl(normalised).has_value(), openable);
    }

    void faces_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("calls");
        // An id of blanks fails before any request is sent, so calls is 0. Its status of 200 means
        // no warning is expected either.
        QTest::newRow("empty id") << "  " << 200 << QJsonValue(reply())
                                  << "Exception: Applicant detail is missing an application id" << 0;
        QTest::newRow("not found") << kApp << 404 << QJsonValue(QJsonObject{{"error", "Application not found"}})
                                   << "Application not found" << 1;
        // A string body marks a text answer: faces() strips the five-character "text:" prefix and
        // serves the rest as text/plain. The message shown is that text, trimmed.
        QTest::newRow("text details") << kApp << 403 << QJsonValue("text:  Only companies can read applicants  ")
                                      << "Only companies can read applicants" << 1;
        // An error member that is not a string falls back to the generic non-2xx message.
        QTest::newRow("error member not text") << kApp << 500 << QJsonValue(QJsonObject{{"error", 3}})
                                               << "Edge Function returned a non-2xx status code" << 1;
        // A 200 whose body is not an object fails with the invalid-response text. It logs no
        // warning, because the log check ties the warning to a non-200 status.
        QTest::newRow("array reply") << kApp << 200 << QJsonValue(QJsonArray{1})
                                     << "Exception: Applicant detail response was not valid" << 1;
    }
    void faces()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        QFETCH(int, calls);
        ManualClock clock;
        DetailHost d;
        LogCapture log;
        // Every request gets the same answer, so the retry meets the same failure.
        d.serve([status, body](const HttpRequest&) {
            if (body.isString())
                return textAnswer(status, body.toString().mid(5).toUtf8());
            return supabase::testing::jsonResponse(status, body);
        });
        d.show(id);
        // The header and its back button are there from the moment the screen is shown.
        QCOMPARE(d.screen->header()->titleText()->text(), QStringLiteral("Applicant Detail"));
        QVERIFY(d.screen->header()->backButton());
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::error);
        QCOMPARE(d.screen->errorText()->text(), message);
        QCOMPARE(d.calls().size(), calls);
        if (calls)
            QCOMPARE(QJsonDocument::fromJson(d.calls().first().body).object(), QJsonObject({{"applicationId", kApp}}));
        QCOMPARE(log.contains("talvine.dashboard.applicants", QtWarningMsg, "company-applicant-detail failed: "),
                 status != 200);
        // Retry must send exactly one more request (none for the blank id, since 0 * 2 is 0) and
        // settle on the same error text.
        d.screen->retryButton()->click();
        QTRY_COMPARE(d.calls().size(), calls * 2);
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::error);
        QCOMPARE(d.screen->errorText()->text(), message);
    }

    // "Retry" keeps the error on screen while the new load runs.
    void retryKeepsTheError()
    {
        ManualClock clock;
        DetailHost d;
        bool fail = true;
        d.serve([&fail](const HttpRequest&) {
            return fail ? supabase::testing::jsonResponse(404, QJsonObject{{"error", "Application not found"}})
                        : supabase::testing::jsonResponse(200, reply());
        });
        // The transport holds the first request at this latch, so the skeleton face can be checked
        // before any answer arrives.
        auto first = std::make_unique<Latch>();
        d.host.gate.transport->gate = first.get();
        d.show();
        QCOMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::skeleton);
        QVERIFY(d.screen->findChild<ApplicantDetailScreenSkeleton*>()->isVisible());
        first->open();
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::error);
        // A second latch holds the retry's request so the screen can be inspected while it is in
        // flight. `fail` is cleared first, so the retry succeeds once the latch opens.
        Latch gate;
        d.host.gate.transport->gate = &gate;
        fail = false;
        d.screen->retryButton()->click();
        // The retry's request has been sent but not answered, yet the error face stays with its
        // text visible instead of going back to the skeleton.
        QTRY_COMPARE(d.calls().size(), 2);
        QCOMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::error);
        QVERIFY(d.screen->errorText()->isVisible());
        gate.open();
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::data);
    }

    void dataFaceShowsTheApplication()
    {
        ManualClock clock;
        DetailHost d;
        d.serve([](const HttpRequest&) { return supabase::testing::jsonResponse(200, reply()); });
        d.show();
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::data);
        auto* header = d.screen->content()->findChild<ProfileListCard*>("applicantHeaderCard");
        QCOMPARE(header->titleText()->text(), QStringLiteral("Arta Krasniqi"));
        // The subtitle joins profession, city and country with bullets.
        QCOMPARE(header->subtitleText()->text(), QStringLiteral("Line Cook • Prishtina • Kosovo"));
        QCOMPARE(header->metaText()->text(), QStringLiteral("Applied for Sous Chef"));
        // The header card of the detail does not react to taps.
        QVERIFY(!header->isTappable());
        const QMap<QString, QString> rows = infoRows(d.screen->content());
        QCOMPARE(rows.value("Job"), QStringLiteral("Sous Chef"));
        QCOMPARE(rows.value("Status"), QStringLiteral("Interview"));
        // Compared against the formatter itself, because its output depends on the local time
        // zone.
        QCOMPARE(rows.value("Created At"), profiledisplay::formatTimestamp("2024-03-05T08:04:00Z"));
        QCOMPARE(rows.value("Email"), QStringLiteral("arta@demo.test"));
        // Fields the profile lacks show as "-".
        QCOMPARE(rows.value("Phone"), QStringLiteral("-"));
        // A whole-number salary shows without decimals.
        QCOMPARE(rows.value("Salary"), QStringLiteral("4500"));
        QCOMPARE(rows.value("Availability"), QStringLiteral("Immediately"));
        QCOMPARE(rows.value("Work Authorization"), QStringLiteral("-"));
        auto* skills = d.screen->content()->findChild<ProfileChipRow*>();
        // The skills text is split on both ';' and '|' into one chip per item.
        QCOMPARE(skills->items(), (QStringList{"welding", "forklift", "first aid"}));
        QCOMPARE(d.screen->content()->findChildren<ProfileChip*>().size(), 3);
        // An empty documents list shows the no-documents text.
        QVERIFY(testing::visibleTexts(d.screen).contains("No uploaded documents yet"));
    }

    void sparseProfile()
    {
        ManualClock clock;
        DetailHost d;
        // The profile has only an id and a dash for skills, and the application is replaced by one
        // with no id and no job.
        QJsonObject body = reply({}, QJsonObject{{"id", "x"}, {"skills", "-"}});
        body.insert("application", QJsonObject{{"status", "offer"}, {"created_at", "not a date"}});
        d.serve([body](const HttpRequest&) { return supabase::testing::jsonResponse(200, body); });
        d.show();
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::data);
        auto* header = d.screen->content()->findChild<ProfileListCard*>("applicantHeaderCard");
        // The profile contract names a profile without a name "User".
        QCOMPARE(header->titleText()->text(), QStringLiteral("User"));
        QVERIFY(!header->subtitleText()->isVisibleTo(header));
        QVERIFY(!header->metaText()->isVisibleTo(header));
        const QMap<QString, QString> rows = infoRows(d.screen->content());
        QCOMPARE(rows.value("Job"), QStringLiteral("-"));
        // A lone dash splits into no skills, so the Skills row shows "-".
        QCOMPARE(rows.value("Skills"), QStringLiteral("-"));
        // A timestamp that does not parse is shown as given.
        QCOMPARE(rows.value("Created At"), QStringLiteral("not a date"));
        QCOMPARE(rows.value("Salary"), QStringLiteral("-"));
    }

    void documentRows()
    {
        ManualClock clock;
        DetailHost d;
        // One row each: a signed address beside a legacy one, a legacy address without a scheme, a
        // javascript address, and a document with no label.
        const QJsonArray documents{
            QJsonObject{{"label", "CV / Resume"},
                        {"signed_url", "https://docs.test/cv"},
                        {"legacy_url", "https://old.test/cv"}},
            QJsonObject{{"label", "Passport"}, {"legacy_url", "cdn.test/passport.pdf"}, {"available", true}},
            QJsonObject{{"label", "ID Card"}, {"legacy_url", "javascript:alert(1)"}},
            QJsonObject{{"legacy_url", "https://docs.test/untitled"}},
        };
        d.serve([documents](const HttpRequest&) { return supabase::testing::jsonResponse(200, reply(documents)); });
        d.show();
        QTRY_COMPARE(d.screen->face(), CompanyApplicantDetailScreen::Face::data);
        const QList<QWidget*> rows = d.screen->content()->findChildren<QWidget*>("applicantDocumentRow");
        QCOMPARE(rows.size(), 4);
        QStringList shown;
        for (QWidget* row : rows) {
            shown << row->findChild<AppText*>("documentLabel")->text() + ": "
                    + row->findChild<AppText*>("documentState")->text() + ": "
                    + (row->findChild<AppButton*>("documentViewButton")->isEnabled() ? "View" : "-");
        }
        // Rows keep the reply's order. View is enabled only for an address that passes the
        // openable check, so Passport shows Unavailable even though it is marked available.
        QCOMPARE(shown,
                 (QStringList{"CV / Resume: Available: View", "Passport: Unavailable: -", "ID Card: Unavailable: -",
                              "Document: Available: View"}));

        // Started here, so the messages checked below come from the openings and not from the
        // load.
        LogCapture log;
        rows[0]->findChild<AppButton*>("documentViewButton")->click();
        auto* viewer = d.host.window->findChild<DocumentWebViewScreen*>();
        QVERIFY(viewer);
        // The signed address is chosen over the legacy one.
        QCOMPARE(viewer->address(), QStringLiteral("https://docs.test/cv"));
        // The label, and beside it the host the document comes from.
        QCOMPARE(viewer->header()->titleText()->text(), QStringLiteral("CV / Resume · docs.test"));
        QVERIFY(log.contains("talvine.dashboard.documents", QtInfoMsg,
                             "Opening document: label=CV / Resume chosen=signed"));
        // The log names the label and which address was chosen, never the host.
        for (const LoggedMessage& m : log.messages())
            QVERIFY(!m.text.contains("docs.test"));
        // Closing the viewer removes it from the window, so the next lookup finds only the new
        // one.
        emit viewer->closeRequested();
        QTRY_VERIFY(!d.host.window->findChild<DocumentWebViewScreen*>());

        // The unlabelled document opens its legacy address under the default label "Document".
        rows[3]->findChild<AppButton*>("documentViewButton")->click();
        viewer = d.host.window->findChild<DocumentWebViewScreen*>();
        QCOMPARE(viewer->header()->titleText()->text(), QStringLiteral("Document · docs.test"));
        QVERIFY(log.contains("talvine.dashboard.documents", QtInfoMsg, "label=Document chosen=legacy"));
    }

    void salaries_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("whole") << QJsonValue(4500) << "4500";
        // A fraction is shown with two decimals.
        QTest::newRow("fraction") << QJsonValue(4500.5) << "4500.50";
        // Text is trimmed and otherwise kept as written.
        QTest::newRow("text") << QJsonValue(" 4.500 EUR ") << "4.500 EUR";
        // Blank text counts as absent.
        QTest::newRow("blank text") << QJsonValue("  ") << "-";
        QTest::newRow("absent") << QJsonValue() << "-";
    }
    void salaries()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, label);
        QCOMPARE(profiledisplay::salaryLabel(value), label);
    }

    void displayValues_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("separators") << QJsonValue("welding; forklift | first aid")
                                    << QStringList{"welding", "forklift", "first aid"};
        // Runs of separators and new lines produce no empty items.
        QTest::newRow("runs and new lines") << QJsonValue("a,,;\nb|") << QStringList{"a", "b"};
        QTest::newRow("dash") << QJsonValue(" - ") << QStringList{};
        // From a list, strings are trimmed and numbers become text; empty strings and nulls are
        // dropped.
        QTest::newRow("list") << QJsonValue(QJsonArray{" x ", "", 3, QJsonValue()}) << QStringList{"x", "3"};
        QTest::newRow("duplicates stay") << QJsonValue("a, a") << QStringList{"a", "a"};
        QTest::newRow("absent") << QJsonValue() << QStringList{};
    }
    void displayValues()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, items);
        QCOMPARE(profiledisplay::splitDisplayValues(value), items);
    }

    void timestamps()
    {
        // The expected text is built from the same instant in local time, as the year then -MM-dd
        // HH:mm, so the test holds in any time zone.
        const QDateTime local = QDateTime(QDate(2024, 3, 5), QTime(8, 4), Qt::UTC).toLocalTime();
        QCOMPARE(profiledisplay::formatTimestamp("2024-03-05T08:04:00Z"),
                 QString::number(local.date().year()) + local.toString("-MM-dd HH:mm"));
        // Text that is not a timestamp comes back unchanged; an empty string gives "-".
        QCOMPARE(profiledisplay::formatTimestamp("yesterday"), QStringLiteral("yesterday"));
        QCOMPARE(profiledisplay::formatTimestamp(QString()), QStringLiteral("-"));
    }
};

// QTEST_MAIN creates the application object that the widget tests need, then runs every private
// slot in order.
QTEST_MAIN(TestCompanyApplicantDetail)
#include "tst_company_applicant_detail.moc"
