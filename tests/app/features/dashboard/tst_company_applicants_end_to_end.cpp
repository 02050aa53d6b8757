// The application root against the local backend, signed in as a demo company through the real
// flow: it opens an applicant's detail, opens the applicant's PDF CV in the document viewer,
// opens the worker's profile, switches to the portfolio and presses "Message", landing on the
// conversation with the worker's name intact.
#include "app_machine.h"

#include "core/routes/app_location.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/media/document_viewer_parts.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/media/pdf_pages.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_text.h"
#include "supabase/supabase_client.h"
#include "wait_for_task.h"

#include <QtTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Signs in through the login route, reads the application id straight from the backend with the
// company's own client, then drives the router, buttons and tab bar and checks what each screen
// shows. Screens load from the backend asynchronously, so every step waits with a QTRY macro for
// up to kTimeoutMs milliseconds instead of checking at once. kElif and kSousChef are the seeded
// worker and job ids, and the test relies on the seed linking them through one application. The
// detail screen, document viewer, profile screen and chat screen are each found through the app's
// current page or the root's children rather than kept from an earlier step.
constexpr int kTimeoutMs = 30000;
const QString kElif = QStringLiteral("a0000000-0000-4000-8000-000000000003");
const QString kSousChef = QStringLiteral("b0000000-0000-4000-8000-000000000014");

// isVisibleTo is checked against the window, so texts inside a hidden tab or a hidden widget are
// left out even though findChildren still returns them.
QStringList visibleTexts(const QWidget* root)
{
    QStringList texts;
    for (const AppText* text : root->findChildren<AppText*>()) {
        if (text->isVisibleTo(root->window()))
            texts << text->text();
    }
    return texts;
}

// Finds the document row whose label matches and returns that row's view button; nullptr when no
// row matches, which the caller checks.
AppButton* viewButtonOf(QWidget* screen, const QString& label)
{
    for (QWidget* row : screen->findChildren<QWidget*>("applicantDocumentRow")) {
        if (row->findChild<AppText*>("documentLabel")->text() == label)
            return row->findChild<AppButton*>("documentViewButton");
    }
    return nullptr;
}

}  // namespace

class TestCompanyApplicantsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // The PDF view comes from the PDF module of this build tree.
    void initTestCase() { QCoreApplication::addLibraryPath(QStringLiteral(TALVINE_MODULE_DIR)); }
    void aCompanyReviewsAnApplicant();
};

void TestCompanyApplicantsEndToEnd::aCompanyReviewsAnApplicant()
{
    // The machine has to reach /login before signIn is called, and sign-in counts as done only
    // once the location is /company.
    AppMachine company(true);
    company.start();
    QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/login"), kTimeoutMs);
    company.signIn(demo::companyBosphorus.email);
    QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/company"), kTimeoutMs);

    // single() requires exactly one application for this job and worker; the row's data holds its
    // id.
    const QJsonValue found = waitForTask(company.backend->client->from("applications")
                                             .select("id")
                                             .eq("job_id", kSousChef)
                                             .eq("user_id", kElif)
                                             .single()
                                             .execute())
                                 .data;
    const QString applicationId = found.toObject().value("id").toString();
    // An empty id means the seeded application was not found, and the detail route would not open.
    QVERIFY(!applicationId.isEmpty());

    // The applicant's detail, over the company's workspace.
    company.app->router()->push(buildAppLocation({"company", "applicants", applicationId}));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CompanyApplicantDetailScreen*>(company.app->currentPage()), kTimeoutMs);
    auto* detail = qobject_cast<CompanyApplicantDetailScreen*>(company.app->currentPage());
    // The face turns to data once the detail has loaded; only then are the texts meaningful.
    QTRY_COMPARE_WITH_TIMEOUT(detail->face(), CompanyApplicantDetailScreen::Face::data, kTimeoutMs);
    QVERIFY(visibleTexts(detail).contains("Elif Yilmaz"));
    QVERIFY(visibleTexts(detail).contains("Applied for Sous Chef"));

    // Its CV opens in the viewer and the PDF shows.
    AppButton* view = viewButtonOf(detail, "CV / Resume");
    // A present, enabled button means the detail marked the CV as available.
    QVERIFY(view && view->isEnabled());
    view->click();
    // The viewer is looked up right after the click, so opening it must happen synchronously.
    auto* viewer = company.root->findChild<DocumentWebViewScreen*>();
    QVERIFY(viewer);
    QVERIFY(viewer->kind() == DocumentKind::pdf);
    // The label, and the local backend's host, which is plain http.
    QCOMPARE(viewer->header()->titleText()->text(),
             QStringLiteral("CV / Resume · Not secure · ") + QUrl(viewer->address()).host());
    // The content may not yet be a PDF view, and a PDF view starts out loading; the wait ends on
    // either ready or a failure.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<DocumentPdfView*>(viewer->content())
                                 && qobject_cast<DocumentPdfView*>(viewer->content())->state()
                                     != DocumentPdfView::State::loading,
                             kTimeoutMs);
    auto* pdf = qobject_cast<DocumentPdfView*>(viewer->content());
    // A failed load prints the viewer's error text with the failure.
    QVERIFY2(pdf->state() == DocumentPdfView::State::ready, qPrintable(pdf->errorText()));
    QVERIFY(pdf->pages()->pageCount() > 0);
    // Going back must remove the viewer from the root entirely, not just hide it.
    viewer->header()->backButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!company.root->findChild<DocumentWebViewScreen*>(), kTimeoutMs);

    // The worker's profile, its portfolio, and "Message".
    company.app->router()->push(buildAppLocation({"company", "workers", kElif}));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CompanyWorkerProfileScreen*>(company.app->currentPage()), kTimeoutMs);
    auto* profile = qobject_cast<CompanyWorkerProfileScreen*>(company.app->currentPage());
    QTRY_COMPARE_WITH_TIMEOUT(profile->face(), CompanyWorkerProfileScreen::Face::data, kTimeoutMs);
    CompanyWorkerProfileDetailView* body = profile->detailView();
    // The index is set on the bar and selected is emitted by hand; selectedTab then has to report
    // 1.
    body->tabBar()->setSelectedIndex(1);
    emit body->tabBar()->selected(1);
    QCOMPARE(body->selectedTab(), 1);
    // The portfolio tab must show and the documents tab must be hidden, which also lets
    // visibleTexts read only the portfolio.
    QTRY_VERIFY_WITH_TIMEOUT(body->portfolioTab()->isVisible() && !body->documentsTab()->isVisible(), kTimeoutMs);
    QVERIFY(visibleTexts(body->portfolioTab()).contains("Menus built around seasonal produce."));
    QVERIFY(visibleTexts(body->portfolioTab()).contains("Tasting menu 2024"));
    body->messageButton()->click();
    // The expected location fills the worker id into the chat route's placeholder.
    QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/chat/:otherUserId").replace(":otherUserId", kElif),
                              kTimeoutMs);
    // The worker's name reaches the chat route as its "name" query parameter.
    QCOMPARE(company.app->router()->currentState().queryParameter("name"), std::optional<QString>("Elif Yilmaz"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChatDetailScreen*>(company.app->currentPage()), kTimeoutMs);
    // Back returns to the profile.
    company.app->router()->pop();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CompanyWorkerProfileScreen*>(company.app->currentPage()), kTimeoutMs);
}

// QTEST_MAIN sets up the widget application that the screens need.
QTEST_MAIN(TestCompanyApplicantsEndToEnd)
#include "tst_company_applicants_end_to_end.moc"
