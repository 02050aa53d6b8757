// The two home screens on overridden providers: what each shows before the first result, with
// data, with nothing, after a failure and while reloading; how their cards read a row.

#include "clock/manual_clock.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/company/company_home_screen.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"
#include "features/dashboard/presentation/widgets/application_accent_bar.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/dashboard/dashboard_stat_card.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/status/application_status_badge.h"

#include <QJsonArray>
#include <QTest>

using namespace talvine;
using testing::ControlledFuture;
using testing::DashboardScreenHost;

using Profile = std::optional<QJsonObject>;
using Rows = QList<QJsonObject>;

namespace {

// Drives the worker and company home screens through futures the test holds in place of their
// providers, and checks each face the shared layout can show: skeletons before any result, the
// keyed list with data, the empty and alert faces, the fallback name for a missing profile, and
// content kept across a reload. WorkerHome and CompanyHome each build a DashboardScreenHost from
// three overrides and show one screen. EitherHome holds exactly one of them, so a parameterised
// row can run the same body on either side. Each test resolves or fails futures, then waits with
// QTRY for the face to change before reading texts, counts, badges and accent bars off the
// widgets. The application helper builds a row whose status or jobs key is left out entirely when
// passed an undefined value, which is not the same as a null value.
QJsonObject application(const QString& id, const QJsonValue& status, const QJsonValue& job)
{
    QJsonObject row{{"id", id}};
    if (!status.isUndefined())
        row.insert("status", status);
    if (!job.isUndefined())
        row.insert("jobs", job);
    return row;
}

// Joins each stat card's value and label with a space, so resolving (2, 1) on the worker side
// gives "2 Applications" and "1 Interviews". While only skeletons are shown the list is empty,
// which is why one test waits for a size of 2 and another expects no cards.
QStringList statValues(DashboardHomeLayout* home)
{
    QStringList values;
    for (DashboardStatCard* card : home->overview()->statsRow()->findChildren<DashboardStatCard*>())
        values << card->valueText()->text() + QLatin1Char(' ') + card->labelText()->text();
    return values;
}

// The widget under the section title changes type with the face, a KeyedTileList for the list and
// an AppAlert for the alert, so callers cast it only after checking the face.
QWidget* content(DashboardHomeLayout* home)
{
    return home->overview()->content();
}

// The worker home with its three providers held by the test.
struct WorkerHome {
    // The futures are declared before host, and members are destroyed in reverse order, so the
    // host and its screen go before the futures its overrides refer to.
    ControlledFuture<Profile> profile;
    ControlledFuture<WorkerStats> stats;
    ControlledFuture<Rows> recent;
    std::unique_ptr<DashboardScreenHost> host;
    WorkerHomeScreen* screen = nullptr;

    // The default width of 1280 gives the desktop layout; the card-size test passes 420 to get the
    // narrow one.
    explicit WorkerHome(int width = 1280)
    {
        // Profile, worker statistics and recent applications all read from this object's futures;
        // the host opens at "/worker".
        host = std::make_unique<DashboardScreenHost>(
            std::vector<state::Override>{profile.overrideOf(userProfileProvider), stats.overrideOf(workerStatsProvider),
                                         recent.overrideOf(recentApplicationsProvider)},
            QStringLiteral("/worker"), width);
        screen = host->show<WorkerHomeScreen>();
    }
    DashboardHomeLayout* home() const { return screen->home(); }
};

// Same shape as WorkerHome, but with company statistics and recent applicants, opened at
// "/company", and with no width parameter.
struct CompanyHome {
    ControlledFuture<Profile> profile;
    ControlledFuture<CompanyStats> stats;
    ControlledFuture<Rows> recent;
    std::unique_ptr<DashboardScreenHost> host;
    CompanyHomeScreen* screen = nullptr;

    CompanyHome()
    {
        host = std::make_unique<DashboardScreenHost>(
            std::vector<state::Override>{profile.overrideOf(userProfileProvider),
                                         stats.overrideOf(companyStatsProvider),
                                         recent.overrideOf(recentApplicantsProvider)},
            QStringLiteral("/company"));
        screen = host->show<CompanyHomeScreen>();
    }
    DashboardHomeLayout* home() const { return screen->home(); }
};

// The worker's or the company's home, for what both do alike.
struct EitherHome {
    // Exactly one of these is set by the constructor, and every accessor below tests company first
    // and otherwise dereferences worker.
    std::unique_ptr<WorkerHome> worker;
    std::unique_ptr<CompanyHome> company;

    explicit EitherHome(bool isCompany)
    {
        if (isCompany)
            company = std::make_unique<CompanyHome>();
        else
            worker = std::make_unique<WorkerHome>();
    }
    DashboardHomeLayout* home() const { return company ? company->home() : worker->home(); }
    DashboardScreenHost& host() const { return company ? *company->host : *worker->host; }
    ControlledFuture<Profile>& profile() const { return company ? company->profile : worker->profile; }
    ControlledFuture<Rows>& recent() const { return company ? company->recent : worker->recent; }
    // Both counts, or the statistics' failure.
    void resolveStats(int first, int second) const
    {
        if (company)
            company->stats.resolve({first, second});
        else
            worker->stats.resolve({first, second});
    }
    void failStats(const QString& error) const
    {
        if (company)
            company->stats.fail(error);
        else
            worker->stats.fail(error);
    }
    // Reads the provider's state from the host's container rather than from the future, so it is
    // true only once the failure has reached the screen's state.
    bool statsFailed() const
    {
        return company ? host().container().read(companyStatsProvider).hasError()
                       : host().container().read(workerStatsProvider).hasError();
    }
};

}  // namespace

class TestDashboardHomes : public QObject {
    Q_OBJECT
private slots:
    // Every test runs under the light theme, which the exact accent-bar colours are compared in.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void workerHomeFromSkeletonToDataAndThroughAReload()
    {
        ManualClock clock;
        WorkerHome w;
        DashboardHomeLayout* home = w.home();
        // Before any future settles, the layout already shows the greeting, the fallback name and
        // the section title, with two statistic skeletons and three application-card skeletons.
        QCOMPARE(home->overview()->greetingText()->text(), QStringLiteral("Welcome back,"));
        QCOMPARE(home->overview()->nameText()->text(), QStringLiteral("there"));
        QVERIFY(home->showsStatisticSkeletons());
        QCOMPARE(home->overview()->statsRow()->findChildren<DashboardStatCardSkeleton*>().size(), 2);
        QCOMPARE(home->face(), DashboardHomeLayout::Face::skeleton);
        QCOMPARE(content(home)->findChildren<ApplicationCardSkeleton*>().size(), 3);
        QCOMPARE(home->overview()->titleText()->text(), QStringLiteral("Recent Applications"));

        // Each of the three futures is settled separately; QTRY waits until the layout has
        // switched to the list face.
        w.profile.resolve(QJsonObject{{"full_name", "Arta Krasniqi"}});
        w.stats.resolve({2, 1});
        w.recent.resolve(
            {application("a1", "applied", QJsonObject{{"title", "Sous Chef"}, {"company_name", "Bosphorus Hotels"}}),
             application("a2", "interview",
                         QJsonObject{{"title", "Structural Welder"}, {"company_name", "Dardania Build"}})});
        QTRY_COMPARE(home->face(), DashboardHomeLayout::Face::list);
        QCOMPARE(home->overview()->nameText()->text(), QStringLiteral("Arta Krasniqi"));
        QCOMPARE(statValues(home), (QStringList{"2 Applications", "1 Interviews"}));
        auto* list = qobject_cast<KeyedTileList*>(content(home));
        QVERIFY(list);
        QCOMPARE(list->keys(), (QStringList{"a1", "a2"}));
        QCOMPARE(testing::visibleTexts(list),
                 (QStringList{"Sous Chef", "Bosphorus Hotels", "Structural Welder", "Dardania Build"}));
        // A QPointer becomes null if its tile is destroyed, so the later identity check also
        // catches a tile that was rebuilt rather than reused.
        QPointer<QWidget> first = list->tiles().first();

        // A reload keeps what was shown until its result; the kept tiles are updated in place.
        w.stats.pending();
        w.recent.pending();
        w.host->container().invalidate(workerStatsProvider);
        w.host->container().invalidate(recentApplicationsProvider);
        // Straight after invalidation the face and the counts still show the previous result.
        QCOMPARE(home->face(), DashboardHomeLayout::Face::list);
        QCOMPARE(statValues(home), (QStringList{"2 Applications", "1 Interviews"}));
        w.stats.resolve({3, 1});
        // The new result puts a3 first and keeps a1. The a1 tile, now at index 1, must be the same
        // widget as before, and the content must still be the same list object.
        w.recent.resolve({application("a3", "applied", QJsonObject{{"title", "Dispatcher"}}),
                          application("a1", "applied", QJsonObject{{"title", "Sous Chef"}})});
        QTRY_COMPARE(statValues(home), (QStringList{"3 Applications", "1 Interviews"}));
        QTRY_COMPARE(list->keys(), (QStringList{"a3", "a1"}));
        QCOMPARE(list->tiles().at(1), first.data());
        QCOMPARE(content(home), list);
    }

    void recentSectionFaces_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<bool>("fails");
        // The face is stored as an int because the QTest column holds a plain type; the body casts
        // the face back before comparing.
        QTest::addColumn<int>("face");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("worker, no applications")
            << false << false << int(DashboardHomeLayout::Face::empty) << QStringList{"No applications yet"};
        // The alert shows the failure text with "Exception: " in front, so failing with "relation
        // does not exist" shows "Exception: relation does not exist".
        QTest::newRow("worker, failed") << false << true << int(DashboardHomeLayout::Face::alert)
                                        << QStringList{"Error loading applications",
                                                       "Exception: relation does not exist"};
        QTest::newRow("company, no applicants")
            << true << false << int(DashboardHomeLayout::Face::empty) << QStringList{"No applicants yet"};
        QTest::newRow("company, failed") << true << true << int(DashboardHomeLayout::Face::alert)
                                         << QStringList{"Error loading applicants",
                                                        "Exception: relation does not exist"};
    }
    void recentSectionFaces()
    {
        QFETCH(bool, company);
        QFETCH(bool, fails);
        QFETCH(int, face);
        QFETCH(QStringList, texts);
        ManualClock clock;
        const EitherHome either(company);
        DashboardHomeLayout* home = either.home();
        // Only the recent future is settled here; the profile and statistics stay pending, and the
        // section's face does not depend on them.
        if (fails)
            either.recent().fail(QStringLiteral("relation does not exist"));
        else
            either.recent().resolve({});
        QTRY_COMPARE(int(home->face()), face);
        QCOMPARE(testing::visibleTexts(content(home)), texts);
        if (fails)
            QCOMPARE(qobject_cast<AppAlert*>(content(home))->variant(), AppAlertVariant::destructive);
    }

    // A new language reaches every text of the home at once: the greeting, the statistics, the
    // section's title and what the section shows.
    void aNewLanguageReachesEveryText_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QStringList>("stats");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("alert");
        QTest::newRow("worker") << false << QString::fromUtf8("Tekrar hoş geldin,")
                                << QStringList{QString::fromUtf8("2 Başvurular"), QString::fromUtf8("1 Mülakatlar")}
                                << QString::fromUtf8("Son Başvurular")
                                << QString::fromUtf8("Başvurular yüklenirken hata oluştu");
        QTest::newRow("company") << true << QString::fromUtf8("Genel Bakış")
                                 << QStringList{QString::fromUtf8("2 Aktif İlanlar"), QString::fromUtf8("1 Adaylar")}
                                 << QString::fromUtf8("Son Başvuranlar")
                                 << QString::fromUtf8("Başvuranlar yüklenirken hata oluştu");
    }
    void aNewLanguageReachesEveryText()
    {
        QFETCH(bool, company);
        ManualClock clock;
        const EitherHome either(company);
        DashboardHomeLayout* home = either.home();
        // Resolving the statistics and failing the section puts every kind of text on screen at
        // once: the stat cards and the alert.
        either.resolveStats(2, 1);
        either.recent().fail(QStringLiteral("offline"));
        QTRY_COMPARE(home->face(), DashboardHomeLayout::Face::alert);
        // Waiting for two stat cards keeps the statistics capture from reading an empty list.
        QTRY_COMPARE(statValues(home).size(), 2);
        // The texts are read straight after switching locale with no wait, so the test only passes
        // if the change reaches every text at once. English is restored before comparing, and the
        // last check confirms that the title switches back.
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
        const QString greetingShown = home->overview()->greetingText()->text();
        const QStringList statsShown = statValues(home);
        const QString titleShown = home->overview()->titleText()->text();
        const QStringList sectionShown = testing::visibleTexts(content(home));
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
        QFETCH(QString, greeting);
        QFETCH(QStringList, stats);
        QFETCH(QString, title);
        QFETCH(QString, alert);
        QCOMPARE(greetingShown, greeting);
        QCOMPARE(statsShown, stats);
        QCOMPARE(titleShown, title);
        // Only the alert's first line is compared, because the second line carries the
        // untranslated error text.
        QCOMPARE(sectionShown.value(0), alert);
        QCOMPARE(home->overview()->titleText()->text(),
                 company ? QStringLiteral("Recent Applicants") : QStringLiteral("Recent Applications"));
    }

    // A failed profile, none, or one without a name greets the fallback; a failed statistics load
    // leaves the skeletons in place.
    void fallbacks_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<int>("profileCase");  // 0 none, 1 without a name, 2 failed
        QTest::addColumn<QString>("name");
        // Each side gets all three profile cases, and the expected name is always that side's
        // fallback.
        for (bool company : {false, true}) {
            const QString name = company ? QStringLiteral("Company") : QStringLiteral("there");
            const char* side = company ? "company" : "worker";
            QTest::addRow("%s, no profile", side) << company << 0 << name;
            QTest::addRow("%s, no name", side) << company << 1 << name;
            QTest::addRow("%s, failed", side) << company << 2 << name;
        }
    }
    void fallbacks()
    {
        QFETCH(bool, company);
        QFETCH(int, profileCase);
        QFETCH(QString, name);
        ManualClock clock;
        const EitherHome either(company);
        DashboardHomeLayout* home = either.home();
        // The statistics fail in every row, so every row also checks that skeletons stay after a
        // statistics failure.
        either.failStats(QStringLiteral("timeout"));
        if (profileCase == 0)
            either.profile().resolve(std::nullopt);
        else if (profileCase == 1)
            either.profile().resolve(QJsonObject{{"full_name", "  "}, {"email", "x@example.com"}});
        else
            either.profile().fail(QStringLiteral("offline"));
        // The fallback name is also shown while loading, so the test waits for both providers to
        // settle; otherwise the name check would pass before the case under test had any effect.
        QTRY_VERIFY(!either.host().container().read(userProfileProvider).isLoading());
        QTRY_VERIFY(either.statsFailed());
        QCOMPARE(home->overview()->nameText()->text(), name);
        QVERIFY(home->showsStatisticSkeletons());
        // After a statistics failure the skeletons stay and no stat card is built.
        QCOMPARE(home->overview()->statsRow()->findChildren<DashboardStatCard*>().size(), 0);
        QCOMPARE(home->overview()->greetingText()->text(),
                 company ? QStringLiteral("Overview") : QStringLiteral("Welcome back,"));
    }

    void recentApplicationCard_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("bar");
        const QJsonObject job{{"title", "Dispatcher"}, {"company_name", "Alpine Logistics"}};
        QTest::newRow("applied") << application("a", "applied", job) << QStringList{"Dispatcher", "Alpine Logistics"}
                                 << "Applied" << QColor(0xFF2F6BFF);
        // The badge reads "OFFER" as "Offer", but the bar gets its own colour, different from the
        // applied one.
        QTest::newRow("offer in capitals")
            << application("a", "OFFER", job) << QStringList{"Dispatcher", "Alpine Logistics"} << "Offer"
            << QColor(0xFF0E9F6E);
        QTest::newRow("rejected") << application("a", "rejected", job) << QStringList{"Dispatcher", "Alpine Logistics"}
                                  << "Rejected" << QColor(0xFFDC4C64);
        // The bar compares the stored word exactly; the badge reads it through the shared rules.
        QTest::newRow("interview with a space")
            << application("a", "Interview ", job) << QStringList{"Dispatcher", "Alpine Logistics"} << "Interview"
            << QColor(0xFF2F6BFF);
        // A row with no status key reads as Applied, with the applied colour.
        QTest::newRow("no status") << application("a", QJsonValue::Undefined, job)
                                   << QStringList{"Dispatcher", "Alpine Logistics"} << "Applied" << QColor(0xFF2F6BFF);
        // With no jobs object the card shows only "Unknown Job" and no company line.
        QTest::newRow("job gone") << application("a", "interview", QJsonValue::Undefined) << QStringList{"Unknown Job"}
                                  << "Interview" << QColor(0xFF6E5BFF);
        // An empty company name hides the company line, leaving only the title.
        QTest::newRow("company without a name")
            << application("a", "applied", QJsonObject{{"title", "Cook"}, {"company_name", ""}}) << QStringList{"Cook"}
            << "Applied" << QColor(0xFF2F6BFF);
    }
    void recentApplicationCard()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, texts);
        QFETCH(QString, badge);
        QFETCH(QColor, bar);
        ManualClock clock;
        WorkerHome w;
        // Only the recent future is settled; the list face appears even though the profile and
        // statistics are still pending.
        w.recent.resolve({row});
        QTRY_COMPARE(w.home()->face(), DashboardHomeLayout::Face::list);
        QWidget* card = qobject_cast<KeyedTileList*>(content(w.home()))->tiles().first();
        QCOMPARE(testing::visibleTexts(card), texts);
        QCOMPARE(card->findChild<ApplicationStatusBadge*>()->label(), badge);
        QCOMPARE(card->findChild<ApplicationAccentBar*>()->color(), bar);
    }

    void recentApplicationCardGrowsOnDesktop_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("bar");
        QTest::addColumn<qreal>("badgeScale");
        // At 1280 wide the bar is 8 by 68, the badge is scaled by 1.5 and the logo is 96 tall. At
        // 420 wide they are 4 by 40, 1.0 and 38.
        QTest::newRow("desktop") << 1280 << QSize(8, 68) << 1.5;
        QTest::newRow("narrow") << 420 << QSize(4, 40) << 1.0;
    }
    void recentApplicationCardGrowsOnDesktop()
    {
        QFETCH(int, width);
        QFETCH(QSize, bar);
        QFETCH(qreal, badgeScale);
        ManualClock clock;
        WorkerHome w(width);
        w.recent.resolve({application("a", "applied", QJsonObject{{"title", "Cook"}})});
        QTRY_COMPARE(w.home()->face(), DashboardHomeLayout::Face::list);
        QWidget* card = qobject_cast<KeyedTileList*>(content(w.home()))->tiles().first();
        QCOMPARE(card->findChild<ApplicationAccentBar*>()->size(), bar);
        QCOMPARE(card->findChild<ApplicationStatusBadge*>()->scale(), badgeScale);
        // The expected logo height switches at 600 wide, between the two rows' widths.
        QCOMPARE(w.home()->logo()->logoHeight(), width >= 600 ? 96.0 : 38.0);
    }

    void companyHomeShowsItsCountsAndApplicants()
    {
        ManualClock clock;
        CompanyHome c;
        DashboardHomeLayout* home = c.home();
        QCOMPARE(home->face(), DashboardHomeLayout::Face::skeleton);
        // Before any result the company side shows three applicant-row skeletons, and these
        // skeletons show no actions.
        const QList<ApplicantRowSkeleton*> bones = content(home)->findChildren<ApplicantRowSkeleton*>();
        QCOMPARE(bones.size(), 3);
        QVERIFY(!bones.first()->showActions());
        QCOMPARE(home->overview()->nameText()->text(), QStringLiteral("Company"));

        c.profile.resolve(QJsonObject{{"full_name", "Dardania Build"}});
        c.stats.resolve({7, 4});
        // The known row carries a nested users object with a name, an avatar URL and an update
        // time; the unknown row has an empty job title and no users object.
        QJsonObject known = application("p1", "interview", QJsonObject{{"title", "Structural Welder"}});
        known.insert("users",
                     QJsonObject{{"full_name", "Arta Krasniqi"},
                                 {"avatar_url", "https://cdn.example/a.png"},
                                 {"updated_at", "2024-05-01T10:00:00Z"}});
        const QJsonObject unknown = application("p2", "applied", QJsonObject{{"title", ""}});
        c.recent.resolve({known, unknown});
        QTRY_COMPARE(home->face(), DashboardHomeLayout::Face::list);
        QCOMPARE(home->overview()->greetingText()->text(), QStringLiteral("Overview"));
        QCOMPARE(home->overview()->nameText()->text(), QStringLiteral("Dardania Build"));
        QCOMPARE(statValues(home), (QStringList{"7 Active Jobs", "4 Candidates"}));

        const QList<QWidget*> tiles = qobject_cast<KeyedTileList*>(content(home))->tiles();
        QCOMPARE(tiles.size(), 2);
        auto* first = qobject_cast<ProfileListCard*>(tiles[0]);
        auto* second = qobject_cast<ProfileListCard*>(tiles[1]);
        // Company applicant cards are dense and not tappable; the click at the end confirms that a
        // click leaves the route unchanged.
        QCOMPARE(first->density(), ProfileListCardDensity::dense);
        QVERIFY(!first->isTappable());
        QCOMPARE(first->titleText()->text(), QStringLiteral("Arta Krasniqi"));
        // The subtitle is "Applied for " followed by the job title.
        QCOMPARE(first->subtitleText()->text(), QStringLiteral("Applied for Structural Welder"));
        QCOMPARE(qobject_cast<ApplicationStatusBadge*>(first->trailing())->label(), QStringLiteral("Interview"));
        // Only the row with an avatar URL yields a normalised URL; the row without a users object
        // yields none.
        QVERIFY(first->avatar()->normalizedUrl().has_value());
        QCOMPARE(second->titleText()->text(), QStringLiteral("Unknown"));
        // With an empty job title, either an empty subtitle or a hidden subtitle is accepted.
        QVERIFY(second->subtitleText()->text().isEmpty() || !second->subtitleText()->isVisibleTo(second));
        QVERIFY(!second->avatar()->normalizedUrl().has_value());
        QCOMPARE(qobject_cast<ApplicationStatusBadge*>(second->trailing())->label(), QStringLiteral("Applied"));

        // A tap changes nothing: applicants are reviewed elsewhere.
        const QString before = c.host->router->currentLocation();
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(c.host->router->currentLocation(), before);
    }
};

QTEST_MAIN(TestDashboardHomes)
#include "tst_dashboard_homes.moc"
