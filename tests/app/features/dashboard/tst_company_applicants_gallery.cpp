// Renders the company's applicant and worker screens in light and dark at 1280 and 420 wide to
// PNG files under the build tree (TALVINE_GALLERY_DIR/screens): the applicants page in its
// states and with the status menu open, the applicant detail and the worker profile in theirs
// (both tabs), and the portfolio gallery.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"
#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"
#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"
#include "features/dashboard/presentation/widgets/company/portfolio_gallery_screen.h"
#include "gallery_page.h"
#include "shared/widgets/layout/keyed_tile_list.h"

#include <QDir>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;
using supabase::HttpRequest;
using Rows = QList<QJsonObject>;

namespace {

// For each screen row, which sets the width, suffix and brightness, renders every screen into a
// fresh DashboardScreenHost, moves a ManualClock so animations reach their end, and saves the
// window as a PNG. The applicants page gets its rows through ControlledFuture overrides of the two
// list providers, settled into each gallery state. The two detail screens read through the host's
// transport instead: its handler answers from functions(), and a Latch set as its gate holds every
// request so the loading state can be captured. cleanupTestCase sets the light theme again once
// the rows have finished.
Rows applicants()
{
    Rows rows = testing::demoApplicants({{"Elif Yilmaz", "interview", "Sous Chef"},
                                         {"Arta Krasniqi", "applied", "Sous Chef"},
                                         {"Blerim Gashi", "offer", "Delivery Driver"},
                                         {"Jonas Weber", "rejected", "Electrician"}});
    // A row with only an id and a status shows how a tile renders without a name or a job.
    rows.append(QJsonObject{{"id", "0b000000-0000-4000-8000-000000000009"}, {"status", "applied"}});
    return rows;
}

// Fills every profile field the screens show, plus a portfolio with one project holding one file
// and a list of links.
QJsonObject workerProfile()
{
    const QJsonObject file{{"url", "https://files.test/menu.pdf"}, {"name", "Menu (PDF)"}};
    const QJsonObject project{{"title", "Tasting menu 2024"},
                              {"description", "Seven courses from the Aegean coast."},
                              {"link", "https://elif-cooks.example/menu-2024"},
                              {"files", QJsonArray{file}}};
    const QJsonObject portfolio{{"headline", "Modern Anatolian kitchen"},
                                {"about", "Menus built around seasonal produce."},
                                {"links", QJsonArray{"https://elif-cooks.example", "file:///etc/hosts"}},
                                {"projects", QJsonArray{project}}};
    return QJsonObject{{"id", "a0000000-0000-4000-8000-000000000003"},
                       {"full_name", "Elif Yilmaz"},
                       {"email", "elif.yilmaz@demo.talvine.local"},
                       {"phone", "+90 532 555 0133"},
                       {"profession", "Chef"},
                       {"city", "Istanbul"},
                       {"country", "Turkey"},
                       {"gender", "female"},
                       {"availability", "Flexible"},
                       {"experience_level", "Lead"},
                       {"employment_type", QJsonArray{"Full-time", "Part-time"}},
                       {"skills", "Turkish cuisine, pastry, kitchen management"},
                       {"languages", QJsonArray{"Turkish", "English"}},
                       {"salary_expectation", 1800},
                       {"location_pref", "Hybrid"},
                       {"work_auth_status", "Turkish citizen"},
                       {"portfolio", portfolio}};
}

// Three documents given by legacy_url, so the document list shows several rows in one view.
QJsonArray documents()
{
    return QJsonArray{QJsonObject{{"label", "CV / Resume"}, {"legacy_url", "https://files.test/cv.pdf"}},
                      QJsonObject{{"label", "School Diploma"}, {"legacy_url", "https://files.test/diploma.pdf"}},
                      QJsonObject{{"label", "Passport"}, {"legacy_url", "javascript:alert(1)"}}};
}

// Answers the two detail functions with data, or refuses them.
std::function<supabase::HttpResponse(const HttpRequest&)> functions(bool fail)
{
    // With fail, every request gets a 404 carrying the refusal text; otherwise the path decides
    // which function is answered.
    return [fail](const HttpRequest& r) {
        if (fail)
            return supabase::testing::jsonResponse(404, QJsonObject{{"error", "Application not found"}});
        // The applicant-detail function also returns the application, with its status, date and
        // job title.
        if (r.url.path().endsWith("company-applicant-detail"))
            return supabase::testing::jsonResponse(
                200,
                QJsonObject{{"application",
                             QJsonObject{{"status", "interview"},
                                         {"created_at", "2024-05-03T09:15:00Z"},
                                         {"jobs", QJsonObject{{"title", "Sous Chef"}}}}},
                            {"worker_profile", workerProfile()},
                            {"documents", documents()}});
        // Any other path is taken as the worker-profile function and gets the profile and
        // documents alone.
        return supabase::testing::jsonResponse(
            200, QJsonObject{{"worker_profile", workerProfile()}, {"documents", documents()}});
    };
}

}  // namespace

class TestCompanyApplicantsGallery : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    // Adds the width and brightness rows that applyScreenRow reads back.
    void screens_data() { testing::addScreenRows(); }
    void screens()
    {
        const ScreenRow row = applyScreenRow();

        // The applicants page in its states, then with a row's menu open.
        for (GalleryState s : testing::kGalleryStates) {
            // A new clock and new futures for each state keep one state's values from leaking into
            // the next.
            ManualClock clock;
            ControlledFuture<Rows> list;
            ControlledFuture<Rows> recent;
            // The overrides swap both list providers for the controlled futures; the recent list
            // is never settled.
            DashboardScreenHost host(
                {list.overrideOf(companyApplicantsProvider), recent.overrideOf(recentApplicantsProvider)},
                QStringLiteral("/company/talent"), row.width, 820);
            auto* page = host.show<CompanyTalentApplicantsContent>();
            // Settles the list future so the page shows state s, drawing on the sample rows or an
            // empty list.
            testing::settleRead(list, s, applicants(), Rows{});
            // Lets queued events run so the page takes the settled value before the clock moves.
            QTest::qWait(0);
            // The 800 ms advance lets the page's transitions finish before the capture.
            clock.advance(800);
            saveScreen(host.window.get(),
                       QStringLiteral("company-applicants-%1-%2").arg(testing::stateName(s), row.suffix));
            if (s == GalleryState::data) {
                // Tiles exist only in the data state, which is why the menu is opened only there.
                auto* tile = qobject_cast<CompanyApplicantTile*>(page->list()->tiles().first());
                tile->showMenu();
                clock.advance(400);
                saveScreen(host.window.get(), QStringLiteral("company-applicants-menu-") + row.suffix);
            }
        }

        // The two detail screens: loading, data (and the portfolio tab), error.
        for (const char* screen : {"company-applicant-detail", "company-worker-profile"}) {
            for (const char* state : {"loading", "data", "error"}) {
                ManualClock clock;
                DashboardScreenHost host({}, QStringLiteral("/company"), row.width, 1400);
                // The latch is never released, so in the loading state every request waits and the
                // screen stays loading.
                Latch never;
                if (QLatin1String(state) == QLatin1String("loading"))
                    host.gate.transport->gate = &never;
                // Set in every state; the error state makes both functions refuse.
                host.gate.transport->handler = functions(QLatin1String(state) == QLatin1String("error"));
                QWidget* shown;
                if (QLatin1String(screen) == QLatin1String("company-applicant-detail"))
                    shown = host.show<CompanyApplicantDetailScreen>(
                        QStringLiteral("0b000000-0000-4000-8000-000000000001"));
                else
                    shown
                        = host.show<CompanyWorkerProfileScreen>(QStringLiteral("a0000000-0000-4000-8000-000000000003"));
                // Lets the screen send its request and take the answer before the clock advances.
                QTest::qWait(0);
                clock.advance(800);
                saveScreen(host.window.get(), QStringLiteral("%1-%2-%3").arg(screen, state, row.suffix));
                // The cast is null for the applicant detail screen, so only the worker profile
                // gets the extra portfolio capture.
                auto* profile = qobject_cast<CompanyWorkerProfileScreen*>(shown);
                if (profile && QLatin1String(state) == QLatin1String("data")) {
                    QVERIFY(profile->detailView());
                    // Index 1 is the portfolio tab.
                    profile->detailView()->selectTab(1);
                    clock.advance(400);
                    saveScreen(host.window.get(), QStringLiteral("company-worker-profile-portfolio-") + row.suffix);
                }
                // The gate is cleared before the loop iteration ends and never goes out of scope,
                // so the transport keeps no pointer to a dead latch.
                if (QLatin1String(state) == QLatin1String("loading"))
                    host.gate.transport->gate = nullptr;
            }
        }

        // The gallery over three photos, at the second.
        ManualClock clock;
        DashboardScreenHost host({}, QStringLiteral("/company"), row.width, 820);
        // A plain widget serves as the backdrop the gallery opens over.
        auto* backdrop = host.show<QWidget>();
        // Three photo addresses opened at index 1, the second photo.
        PortfolioGalleryScreen::open(backdrop, QStringLiteral("Work Photos"),
                                     {"https://img.test/a.png", "https://img.test/b.png", "file:///c.png"}, 1);
        clock.advance(400);
        saveScreen(host.window.get(), QStringLiteral("portfolio-gallery-") + row.suffix);
    }
};

QTEST_MAIN(TestCompanyApplicantsGallery)
#include "tst_company_applicants_gallery.moc"
