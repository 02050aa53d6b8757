// The company's view of a worker: the reply's normalisation and error texts, the screen's faces
// (the error kept while "Retry" runs) and its "Message" address, the detail view's sections,
// pills and tab switch, the documents and portfolio tabs with their readers, and the gallery.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_worker_profile_controller.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"
#include "features/dashboard/presentation/widgets/company/portfolio_gallery_screen.h"
#include "features/dashboard/presentation/widgets/company/portfolio_photo_tile.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "imagecache/cached_network_image.h"
#include "log_capture.h"
#include "shared/models/profile_contract.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_text.h"

#include <QJsonDocument>
#include <QTest>

using namespace talvine;
using supabase::HttpRequest;
using testing::DashboardScreenHost;

namespace {

const QString kWorker = QStringLiteral("a0000000-0000-4000-8000-000000000001");

QJsonObject workerRow()
{
    return QJsonObject{
        {"id", kWorker},
        {"full_name", "Arta Krasniqi"},
        {"email", "arta@demo.test"},
        {"profession", "Line Cook"},
        {"city", "Prishtina"},
        {"country", "Kosovo"},
        {"gender", "MALE"},
        {"availability", "Full-time"},
        {"experience_level", "3-5 years"},
        {"employment_type", QJsonArray{"Full-time", "Seasonal", "Part-time"}},
        {"skills", "grill; pastry | sauces"},
        {"salary_expectation", 2500},
        {"portfolio",
         QJsonObject{{"headline", "Grill and pastry for busy kitchens"},
                     {"about", "Ten seasons on the coast."},
                     {"gallery", QJsonArray{"https://img.test/a.png", "https://img.test/b.jpg", "file:///c.png"}},
                     {"links", "https://a.test | https://b.test; ftp://c.test"},
                     {"projects",
                      QJsonArray{QJsonObject{{"title", "Menu"},
                                             {"files", QJsonArray{QJsonObject{{"url", "https://f.test/menu.PDF"}}}}},
                                 "not a project"}}}}};
}

// Returns the first descendant with that object name, or nullptr; bareProfile relies on the
// nullptr to show that a header line was never built.
QWidget* findNamed(QWidget* root, const QString& name)
{
    return root->findChild<QWidget*>(name);
}

// Maps each info row's label to its value; if two rows share a label, QMap::insert keeps the one
// found last.
QMap<QString, QString> infoRows(QWidget* root)
{
    QMap<QString, QString> rows;
    for (ProfileInfoRow* row : root->findChildren<ProfileInfoRow*>())
        rows.insert(row->label(), row->value());
    return rows;
}

// Same as infoRows for chip rows. A label with no chip row reads back as an empty list through
// QMap::value, which looks the same as a row with no items.
QMap<QString, QStringList> chipRows(QWidget* root)
{
    QMap<QString, QStringList> rows;
    for (ProfileChipRow* row : root->findChildren<ProfileChipRow*>())
        rows.insert(row->label(), row->items());
    return rows;
}

// Builds one comparable line per row named `name`: the title, then ": status" only when the status
// is non-empty, then ": kind" whenever a kind label exists. Every row must have an itemTitle
// child, because it is dereferenced without a check.
QStringList rowTexts(QWidget* root, const QString& name)
{
    QStringList out;
    for (QWidget* row : root->findChildren<QWidget*>(name)) {
        QString line = row->findChild<AppText*>("itemTitle")->text();
        if (auto* status = row->findChild<AppText*>("itemStatus"); status && !status->text().isEmpty())
            line += ": " + status->text();
        if (auto* kind = row->findChild<AppText*>("itemKind"))
            line += ": " + kind->text();
        out << line;
    }
    return out;
}

// Shows a detail view for a normalised row and documents, and counts "Message" presses through the
// callback. The clock is declared before the host, so it is built first and destroyed last, and
// the view's animations run on it.
struct ViewHost {
    ManualClock clock;
    DashboardScreenHost host{{}, QStringLiteral("/company")};
    CompanyWorkerProfileDetailView* view = nullptr;
    int messages = 0;

    // The row goes through normalizeUserProfileRow here, just as a reply would, so each test sees
    // the view's input in its normalised form.
    explicit ViewHost(const QJsonObject& row = workerRow(), const QList<QJsonObject>& documents = {})
    {
        view = host.show<CompanyWorkerProfileDetailView>(normalizeUserProfileRow(row), documents,
                                                         std::function<void()>([this] { ++messages; }));
    }
    // 400 ms is long enough for the tab slide in tabSwitch to reach its resting place (x() == 0),
    // and for chip layout to finish.
    void settle() { clock.advance(400); }
};

}  // namespace

class TestCompanyWorkerProfile : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, so every widget is built against the light theme.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // Each row gives the id passed to the screen, the reply's status and body, the expected error
    // text, and how many function calls a single load makes.
    void faces_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("calls");
        // A blank id fails before any request, so no call is made and the message carries the
        // "Exception:" prefix.
        QTest::newRow("blank id") << " " << 200 << QJsonValue(QJsonObject{})
                                  << "Exception: Worker detail is missing a worker id" << 0;
        QTest::newRow("not found") << kWorker << 404 << QJsonValue(QJsonObject{{"error", "Worker not found"}})
                                   << "Worker not found" << 1;
        // A failing reply whose object has no "error" field falls back to the generic non-2xx
        // text; "message" is not read as error text.
        QTest::newRow("object without error text") << kWorker << 500 << QJsonValue(QJsonObject{{"message", "x"}})
                                                   << "Edge Function returned a non-2xx status code" << 1;
        // A 200 reply that is an array rather than an object is treated as invalid, not as a
        // function failure.
        QTest::newRow("array reply") << kWorker << 200 << QJsonValue(QJsonArray{})
                                     << "Exception: Worker detail response was not valid" << 1;
    }
    void faces()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        QFETCH(int, calls);
        ManualClock clock;
        LogCapture log;
        DashboardScreenHost host({}, QStringLiteral("/company"));
        // The handler captures status and body by value, so the retry gets exactly the same reply
        // as the first load.
        host.gate.transport->handler
            = [status, body](const HttpRequest&) { return supabase::testing::jsonResponse(status, body); };
        auto* screen = host.show<CompanyWorkerProfileScreen>(id);
        QCOMPARE(screen->header()->titleText()->text(), QStringLiteral("Profile"));
        QTRY_COMPARE(screen->face(), CompanyWorkerProfileScreen::Face::error);
        QCOMPARE(screen->errorText()->text(), message);
        // Re-queries the transport on each call, so the count read after "Retry" includes the new
        // request.
        const auto calls_
            = [&host] { return host.gate.transport->requestsTo("/functions/v1/company-worker-profile-detail"); };
        QCOMPARE(calls_().size(), calls);
        // A failing function is a warning with its details; a reply that is no object is not the
        // function's failure.
        QCOMPARE(log.contains("talvine.dashboard.workers", QtWarningMsg, "company-worker-profile-detail failed: "),
                 status != 200);
        // After "Retry" the count must double. For a blank id, 2 × 0 = 0, so a retry still sends
        // nothing and the error face comes back.
        screen->retryButton()->click();
        QTRY_COMPARE(calls_().size(), 2 * calls);
        QTRY_COMPARE(screen->face(), CompanyWorkerProfileScreen::Face::error);
    }

    // The id goes trimmed into the request; "Retry" keeps the error until the new result.
    void loadAndRetry()
    {
        ManualClock clock;
        DashboardScreenHost host({}, QStringLiteral("/company"));
        bool fail = true;
        // `fail` is captured by reference, so flipping it between loads changes the reply of the
        // next request without a new handler.
        host.gate.transport->handler = [&fail](const HttpRequest&) {
            if (fail)
                return supabase::testing::jsonResponse(404, QJsonObject{{"error", "Worker not found"}});
            return supabase::testing::jsonResponse(
                200,
                QJsonObject{
                    {"worker_profile", workerRow()},
                    {"documents",
                     QJsonArray{QJsonValue(), QJsonObject{}, QJsonObject{{"legacy_url", "https://d.test/cv.pdf"}}}}});
        };
        // The latch holds the first request open, so the skeleton face can be checked while the
        // load is in flight. The unique_ptr keeps the latch alive until the test ends.
        auto first = std::make_unique<Latch>();
        host.gate.transport->gate = first.get();
        // The id is padded with spaces. The body check below expects it trimmed, while the chat
        // route later expects it unchanged.
        auto* screen = host.show<CompanyWorkerProfileScreen>(" " + kWorker + " ");
        QCOMPARE(screen->face(), CompanyWorkerProfileScreen::Face::skeleton);
        QVERIFY(screen->findChild<CompanyWorkerProfileScreenSkeleton*>()->isVisible());
        first->open();
        QTRY_COMPARE(screen->face(), CompanyWorkerProfileScreen::Face::error);
        const QList<HttpRequest> sent = host.gate.transport->requestsTo("/functions/v1/company-worker-profile-detail");
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object(), QJsonObject({{"workerId", kWorker}}));
        // A second latch holds the retry's request. Together with the 20 ms wait, this shows that
        // the error face stays until the new result arrives, instead of going back to the
        // skeleton.
        Latch gate;
        host.gate.transport->gate = &gate;
        // Set only after the first reply is in, so the first load fails and the retry succeeds.
        fail = false;
        screen->retryButton()->click();
        QTest::qWait(20);
        QCOMPARE(screen->face(), CompanyWorkerProfileScreen::Face::error);
        gate.open();
        QTRY_COMPARE(screen->face(), CompanyWorkerProfileScreen::Face::data);
        QVERIFY(screen->detailView()->isVisible());
        // Of the three documents sent, the null entry and the empty object produce no row. The
        // entry with only a legacy_url is titled "Document" and is read as a PDF from its
        // extension.
        QCOMPARE(rowTexts(screen->detailView(), "workerDocumentRow"), QStringList{"Document: PDF • Tap to open"});
        // "Message" opens the conversation under the id as the route gave it, the name intact.
        screen->detailView()->messageButton()->click();
        QTRY_COMPARE(host.router->matchedPath(), QStringLiteral("/chat/:otherUserId"));
        // The path parameter keeps the surrounding spaces, so "Message" uses the route's id, not
        // the trimmed one sent to the function.
        QCOMPARE(host.router->currentState().pathParameter("otherUserId"), " " + kWorker + " ");
        QCOMPARE(host.router->currentState().queryParameter("name"), std::optional<QString>("Arta Krasniqi"));
    }

    // Each row gives a worker id and profile, and the exact chat address conversationAddress must
    // build.
    void conversationAddress_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("address");
        // The name is trimmed, then percent-encoded: the space becomes %20 and "&" becomes %26.
        QTest::newRow("name only") << "w1" << QJsonObject{{"full_name", " Ann & Co "}}
                                   << "/chat/w1?name=Ann%20%26%20Co";
        // A null name falls back to the text "Chat".
        QTest::newRow("no name") << "w1" << QJsonObject{{"full_name", QJsonValue()}} << "/chat/w1?name=Chat";
        // avatarUrl and updatedAt follow name in that order, each encoded; the URL's ":" and "/"
        // become %3A and %2F.
        QTest::newRow("all") << "w1"
                             << QJsonObject{{"full_name", "Ann"},
                                            {"avatar_url", "https://a.test/x.png"},
                                            {"updated_at", "2024"}}
                             << "/chat/w1?name=Ann&avatarUrl=https%3A%2F%2Fa.test%2Fx.png&updatedAt=2024";
        // With no worker id the address is empty, even though a name is present.
        QTest::newRow("no worker") << "" << QJsonObject{{"full_name", "Ann"}} << "";
    }
    void conversationAddress()
    {
        QFETCH(QString, id);
        QFETCH(QJsonObject, profile);
        QFETCH(QString, address);
        QCOMPARE(CompanyWorkerProfileScreen::conversationAddress(id, profile), address);
    }

    void headerAndSections()
    {
        ViewHost v;
        // The header shows the name, the profession, the portfolio headline and the place; city
        // and country are joined with " • ".
        QCOMPARE(qobject_cast<AppText*>(findNamed(v.view, "workerName"))->text(), QStringLiteral("Arta Krasniqi"));
        QCOMPARE(qobject_cast<AppText*>(findNamed(v.view, "workerProfession"))->text(), QStringLiteral("Line Cook"));
        QCOMPARE(qobject_cast<AppText*>(findNamed(v.view, "workerHeadline"))->text(),
                 QStringLiteral("Grill and pastry for busy kitchens"));
        QCOMPARE(qobject_cast<AppText*>(findNamed(v.view, "workerPlace"))->text(),
                 QStringLiteral("Prishtina • Kosovo"));
        // Pills are read in layout order: gender, availability, experience level, then any
        // employment types not already shown.
        QStringList pills;
        for (ProfileChip* chip : findNamed(v.view, "workerSummaryPills")->findChildren<ProfileChip*>())
            pills << chip->text();
        // Availability equals the first employment type: one pill, at its first place.
        QCOMPARE(pills, (QStringList{"Male", "Full-time", "3-5 years", "Seasonal"}));
        // Missing fields such as phone and location preference display as "-". The numeric salary
        // 2500 is shown as plain text.
        const QMap<QString, QString> rows = infoRows(v.view);
        QCOMPARE(rows.value("Gender"), QStringLiteral("Male"));
        QCOMPARE(rows.value("Expected Salary"), QStringLiteral("2500"));
        QCOMPARE(rows.value("Phone"), QStringLiteral("-"));
        QCOMPARE(rows.value("Location Preference"), QStringLiteral("-"));
        const QMap<QString, QStringList> chips = chipRows(v.view);
        QCOMPARE(chips.value("Employment"), (QStringList{"Full-time", "Seasonal", "Part-time"}));
        QCOMPARE(chips.value("Skills"), (QStringList{"grill", "pastry", "sauces"}));
        // With no languages, the chip list is empty while the info row of the same label shows
        // "-".
        QCOMPARE(chips.value("Languages"), QStringList{});
        QCOMPARE(rows.value("Languages"), QStringLiteral("-"));
        // The first section card in child order is "Experience & Work".
        QCOMPARE(v.view->findChildren<ProfileSectionCard*>().first()->title(), QStringLiteral("Experience & Work"));
        // The callback passed to ViewHost runs once per press. The button's object name is also
        // fixed, so other code can find it by that name.
        v.view->messageButton()->click();
        QCOMPARE(v.messages, 1);
        QCOMPARE(v.view->messageButton()->objectName(), QStringLiteral("company-worker-profile-message"));
    }

    // A worker's skill or summary of one word longer than the window: the view keeps its width.
    void aWordWiderThanTheWindowInAChip_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("skills") << QStringLiteral("skills");
        QTest::newRow("experience level, a summary pill") << QStringLiteral("experience_level");
    }
    // Puts a 3000-character single word into the chosen field and checks that its chip's width
    // stays within the view's width after layout settles.
    void aWordWiderThanTheWindowInAChip()
    {
        QFETCH(QString, field);
        QJsonObject row = workerRow();
        const QString word(3000, QLatin1Char('W'));
        row.insert(field, word);
        ViewHost v(row);
        v.settle();
        const auto chips = v.view->findChildren<ProfileChip*>();
        // The chip is found by its exact text, so the word must reach the chip whole, not split or
        // trimmed.
        const auto chip = std::find_if(chips.begin(), chips.end(), [&](ProfileChip* c) { return c->text() == word; });
        QVERIFY(chip != chips.end());
        QVERIFY2((*chip)->width() <= v.view->width(), qPrintable(QString::number((*chip)->width())));
    }

    void bareProfile()
    {
        // A row with only an id and a blank gender: the profession, headline, place and pills
        // widgets are not created at all, not merely left empty.
        ViewHost v(QJsonObject{{"id", "w"}, {"gender", "  "}});
        QVERIFY(!findNamed(v.view, "workerProfession"));
        QVERIFY(!findNamed(v.view, "workerHeadline"));
        QVERIFY(!findNamed(v.view, "workerPlace"));
        QVERIFY(!findNamed(v.view, "workerSummaryPills"));
        QCOMPARE(infoRows(v.view).value("Gender"), QStringLiteral("-"));
        QCOMPARE(infoRows(v.view).value("Expected Salary"), QStringLiteral("-"));
    }

    // displayGender trims its input and capitalises the known words "male" and "female" whatever
    // their case. Any other word is only trimmed, and blank input gives "-".
    void genders_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("capitals") << QJsonValue("MALE") << "Male";
        QTest::newRow("female") << QJsonValue(" female ") << "Female";
        QTest::newRow("other word") << QJsonValue(" non-binary ") << "non-binary";
        QTest::newRow("blank") << QJsonValue(" ") << "-";
    }
    void genders()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, shown);
        QCOMPARE(CompanyWorkerProfileDetailView::displayGender(value), shown);
    }

    // The tab switch: Documents first; Portfolio enters from the right and stays selected
    // through new data; the documents come back from the left.
    void tabSwitch()
    {
        ViewHost v;
        QCOMPARE(v.view->selectedTab(), 0);
        QVERIFY(v.view->documentsTab()->isVisible());
        QVERIFY(!v.view->portfolioTab()->isVisible());
        QCOMPARE(v.view->documentsTab()->objectName(), QStringLiteral("company-worker-documents-tab"));
        // Clicks the real tab bar at the centre of tab 1. childAt can return null where the bar
        // paints the tab itself, so the click then goes to the bar, with the point mapped into the
        // target's coordinates.
        GlassTabBar* tabs = v.view->tabBar();
        const QPoint at = tabs->tabRect(1).center().toPoint();
        QWidget* target = tabs->childAt(at) ? tabs->childAt(at) : tabs;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(tabs, at));
        QCOMPARE(v.view->selectedTab(), 1);
        // 60 ms into the slide, the incoming tab's parent is still offset and the outgoing tab is
        // still visible; both tabs are shown during the switch.
        v.clock.advance(60);
        // Mid-switch: the portfolio still to the right of its place, the documents leaving.
        QVERIFY(v.view->portfolioTab()->parentWidget()->x() > 0);
        QVERIFY(v.view->documentsTab()->isVisible());
        v.settle();
        QCOMPARE(v.view->portfolioTab()->parentWidget()->x(), 0);
        QVERIFY(v.view->portfolioTab()->isVisible());
        QVERIFY(!v.view->documentsTab()->isVisible());
        // New data does not reset the selection: the view and its tab bar both stay on Portfolio.
        v.view->setData(normalizeUserProfileRow(workerRow()), {});
        QCOMPARE(v.view->selectedTab(), 1);
        QCOMPARE(v.view->tabBar()->selectedIndex(), 1);
        QVERIFY(v.view->portfolioTab()->isVisible());
        // Going back to Documents slides in from the left, so its parent starts at a negative x.
        v.view->selectTab(0);
        v.clock.advance(60);
        QVERIFY(v.view->documentsTab()->parentWidget()->x() < 0);
        v.settle();
        QVERIFY(v.view->documentsTab()->isVisible());
    }

    // Each row gives raw document entries and the expected row texts, in order.
    void documentsTab_data()
    {
        QTest::addColumn<QJsonArray>("documents");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << QJsonArray{} << QStringList{};
        // The rows cover the cases that decide a document's kind and whether it can open.
        // Extensions are matched without case (JPG is an image), and a URL with no extension is
        // "File". A document with available false, a javascript: URL or a URL with no scheme is
        // shown as unavailable.
        QTest::newRow("kinds and refusals")
            << QJsonArray{QJsonObject{{"label", "CV"}, {"signed_url", "https://s.test/cv.pdf?token=1"}},
                          QJsonObject{{"label", "Photo"}, {"legacy_url", "https://s.test/me.JPG"}},
                          QJsonObject{{"label", "Page"}, {"legacy_url", "https://s.test/page"}},
                          QJsonObject{
                              {"label", "Passport"}, {"signed_url", "https://s.test/p.pdf"}, {"available", false}},
                          QJsonObject{{"label", "ID"}, {"legacy_url", "javascript:alert(1)"}},
                          QJsonObject{{"label", "Diploma"}, {"legacy_url", "cdn.test/diploma.pdf"}}}
            << QStringList{"CV: PDF • Tap to open",    "Photo: Image • Tap to open",
                           "Page: File • Tap to open", "Passport: Unavailable",
                           "ID: Unavailable",          "Diploma: Unavailable"};
    }
    // Normalises each document the way the test expects the screen to: view_url is signed_url, or
    // legacy_url when there is none, and available defaults to true.
    void documentsTab()
    {
        QFETCH(QJsonArray, documents);
        QFETCH(QStringList, rows);
        QList<QJsonObject> normalised;
        for (const QJsonValue& d : documents) {
            QJsonObject doc = d.toObject();
            const QString view = doc.value("signed_url").toString(doc.value("legacy_url").toString());
            doc.insert("view_url", view);
            if (!doc.contains("available"))
                doc.insert("available", true);
            normalised << doc;
        }
        ViewHost v(workerRow(), normalised);
        QCOMPARE(rowTexts(v.view->documentsTab(), "workerDocumentRow"), rows);
        // The empty-state text appears exactly when there are no rows.
        QCOMPARE(testing::visibleTexts(v.view->documentsTab()).contains("No uploaded documents yet"), rows.isEmpty());
        if (rows.isEmpty())
            return;
        // A PDF opens in the document viewer; a picture in the gallery titled with its label.
        auto list = v.view->documentsTab()->findChildren<AppClickable*>("workerDocumentRow");
        // The unavailable row is not clickable, and clicking it opens no viewer.
        QVERIFY(!list[3]->isClickable());
        list[3]->click();
        QVERIFY(!v.host.window->findChild<DocumentWebViewScreen*>());
        list[0]->click();
        auto* viewer = v.host.window->findChild<DocumentWebViewScreen*>();
        QVERIFY(viewer);
        // The viewer gets the signed URL with its query intact, and the PDF kind taken from the
        // path.
        QCOMPARE(viewer->address(), QStringLiteral("https://s.test/cv.pdf?token=1"));
        QVERIFY(viewer->kind() == DocumentKind::pdf);
        emit viewer->closeRequested();
        // An image document opens the gallery instead of the viewer. The title is the label plus
        // position and count: one photo gives "1/1".
        list[1]->click();
        auto* gallery = v.host.window->findChild<PortfolioGalleryScreen*>();
        QVERIFY(gallery);
        QCOMPARE(gallery->titleText(), QStringLiteral("Photo 1/1"));
    }

    void portfolioReaders()
    {
        // Wraps a plain object as the optional portfolio the readers take, so each case can pass
        // only the keys under test.
        const auto folio = [](const QJsonObject& p) { return std::optional<QJsonObject>(p); };
        // A portfolio that is a string and not an object reads as absent.
        QCOMPARE(portfolio::read(QJsonObject{{"portfolio", "text"}}), std::nullopt);
        // A present but empty gallery array yields no photos; the videos list is not used in its
        // place.
        QCOMPARE(
            portfolio::workPhotos(folio({{"gallery", QJsonArray{}}, {"videos", QJsonArray{"https://v.test/a.png"}}})),
            QStringList{});
        // When the gallery is null, the videos value, here a single string, is used instead.
        QCOMPARE(portfolio::workPhotos(folio({{"gallery", QJsonValue()}, {"videos", "https://v.test/a.png"}})),
                 QStringList{"https://v.test/a.png"});
        // The websites key is read as links, split on both "|" and ";".
        QCOMPARE(portfolio::links(folio({{"websites", "https://a.test | https://b.test; https://c.test"}})).size(), 3);
        QCOMPARE(portfolio::headline(folio({{"headline", "  "}})), std::nullopt);
        // Projects come from portfolio_items. The string entry and the object with none of the
        // known keys are dropped, which leaves 2 projects.
        const QList<PortfolioProject> projects = portfolio::projects(folio(
            {{"portfolio_items",
              QJsonArray{
                  "text", QJsonObject{{"other", 1}},
                  QJsonObject{{"files",
                               QJsonArray{QJsonObject{{"url", "https://f.test/a.pdf"}},
                                          QJsonObject{{"url", "/local/b.png"}}, QJsonObject{{"name", "no url"}}}}},
                  QJsonObject{{"name", "Terrace"}, {"content", "Built it"}, {"website", "https://t.test"}}}}}));
        QCOMPARE(projects.size(), 2);
        // The first project has no title. Its first file's URL serves as both its image and its
        // link, even though that file is a PDF.
        QCOMPARE(projects[0].title, std::nullopt);
        QCOMPARE(projects[0].imageUrl, std::optional<QString>("https://f.test/a.pdf"));
        QCOMPARE(projects[0].link, std::optional<QString>("https://f.test/a.pdf"));
        // A file's name is the URL's host, or the path itself when there is no host. A file entry
        // with no url is dropped.
        QCOMPARE(projects[0].files,
                 (QList<PortfolioFile>{{"f.test", "https://f.test/a.pdf"}, {"/local/b.png", "/local/b.png"}}));
        // name and content are read as the title and description.
        QCOMPARE(projects[1].title, std::optional<QString>("Terrace"));
        QCOMPARE(projects[1].description, std::optional<QString>("Built it"));
        // fileKindLabel ignores the query and the fragment, matches without case, and looks only
        // at the last extension, so ".pdf.zip" is "File".
        QCOMPARE(fileKindLabel("https://s.test/x.pdf?sig=1"), QStringLiteral("PDF"));
        QCOMPARE(fileKindLabel("https://s.test/x.HEIC#f"), QStringLiteral("Image"));
        QCOMPARE(fileKindLabel("https://s.test/x.pdf.zip"), QStringLiteral("File"));
    }

    void portfolioTab()
    {
        ViewHost v;
        v.view->selectTab(1);
        v.settle();
        QWidget* tab = v.view->portfolioTab();
        QStringList titles;
        for (AppText* t : tab->findChildren<AppText*>("portfolioBlockTitle"))
            titles << t->text();
        // The block titles appear in this order. "ATTACHED FILES (1)" counts the one file in the
        // one project that survives from workerRow.
        QCOMPARE(titles,
                 (QStringList{"ABOUT", "WORK PHOTOS", "CASE STUDIES / PROJECTS", "ATTACHED FILES (1)", "LINKS"}));
        QCOMPARE(qobject_cast<AppText*>(findNamed(tab, "company-worker-profile-about"))->text(),
                 QStringLiteral("Ten seasons on the coast."));
        QCOMPARE(tab->findChildren<QWidget*>("portfolioPhotoTile").size(), 3);
        QCOMPARE(tab->findChildren<QWidget*>("portfolioProjectCard").size(), 1);
        QCOMPARE(rowTexts(tab, "portfolioAttachmentRow"), QStringList{"f.test: PDF"});
        QCOMPARE(rowTexts(tab, "portfolioLinkRow"),
                 (QStringList{"https://a.test", "https://b.test", "ftp://c.test: Unavailable"}));
        auto* open = tab->findChild<AppButton*>("projectOpenButton");
        QCOMPARE(open->label(), QStringLiteral("Open"));
        // The project's image is its PDF, which opens in the viewer titled with the project.
        open->click();
        auto* viewer = v.host.window->findChild<DocumentWebViewScreen*>();
        QVERIFY(viewer);
        QCOMPARE(viewer->label(), QStringLiteral("Menu"));
        emit viewer->closeRequested();
        QTRY_VERIFY(!v.host.window->findChild<DocumentWebViewScreen*>());

        // A photo opens the gallery over all photos at its place.
        auto tiles = tab->findChildren<AppClickable*>("portfolioPhotoTile");
        // Tile 1 opens the gallery at position 2 of 3. Right moves forward and stops at the last
        // photo without wrapping (index stays 2); Left steps back; Escape closes it.
        tiles[1]->click();
        auto* gallery = v.host.window->findChild<PortfolioGalleryScreen*>();
        QVERIFY(gallery);
        QCOMPARE(gallery->titleText(), QStringLiteral("Work Photos 2/3"));
        QTest::keyClick(gallery, Qt::Key_Right);
        QCOMPARE(gallery->titleText(), QStringLiteral("Work Photos 3/3"));
        QTest::keyClick(gallery, Qt::Key_Right);
        QCOMPARE(gallery->currentIndex(), 2);
        QTest::keyClick(gallery, Qt::Key_Left);
        QCOMPARE(gallery->titleText(), QStringLiteral("Work Photos 2/3"));
        QTest::keyClick(gallery, Qt::Key_Escape);
        QTRY_VERIFY(!v.host.window->findChild<PortfolioGalleryScreen*>());
    }

    // A work photo's failure face has the tile's rounded corners: the tile leaves its corners
    // unpainted. (The picture itself is clipped the same way by the image view.)
    void photoTilesHaveRoundedCorners()
    {
        ViewHost v;
        // Nothing listens there: the load fails at once.
        PortfolioPhotoTile tile(QStringLiteral("http://127.0.0.1:1/work.png"), [](QWidget*) {});
        tile.resize(118, 100);
        tile.show();
        auto* image = tile.findChild<imagecache::CachedNetworkImage*>();
        QTRY_COMPARE_WITH_TIMEOUT(image->state(), imagecache::CachedNetworkImage::State::Failed, 20000);
        // The image view is given the tile's own corner radius, so the picture and the failure
        // face are clipped alike.
        QCOMPARE(image->cornerRadius(), PortfolioPhotoTile::kCornerRadius);
        // Rendered with DrawChildren only, onto a transparent image, so any pixel left unpainted
        // stays at alpha 0.
        QImage shot(tile.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // The corners stay transparent while the middle of each edge is opaque, which shows the
        // rounding falls inside the 118×100 tile.
        QCOMPARE(shot.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(shot.pixelColor(shot.width() - 1, 0).alpha(), 0);
        QCOMPARE(shot.pixelColor(0, shot.height() - 1).alpha(), 0);
        QCOMPARE(shot.pixelColor(shot.width() / 2, 0).alpha(), 255);
        QCOMPARE(shot.pixelColor(0, shot.height() / 2).alpha(), 255);
    }

    void emptyPortfolio()
    {
        QJsonObject row = workerRow();
        // Every part of this portfolio is empty after reading: no photos, the only project is a
        // string, and the only link is blank. The tab then shows only its empty-state text.
        row.insert("portfolio",
                   QJsonObject{{"gallery", QJsonArray{}}, {"projects", QJsonArray{"x"}}, {"links", QJsonArray{" "}}});
        ViewHost v(row);
        QCOMPARE(testing::visibleTexts(v.view->portfolioTab()).isEmpty(), true);  // not shown yet
        // The empty-state text can only be checked once the tab is selected and the slide has
        // settled, because the tab is hidden before then.
        v.view->selectTab(1);
        v.settle();
        QVERIFY(testing::visibleTexts(v.view->portfolioTab()).contains("No portfolio content yet"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot in order, calling each
// `_data` slot first to supply rows for the test of the same name.
QTEST_MAIN(TestCompanyWorkerProfile)
#include "tst_company_worker_profile.moc"
