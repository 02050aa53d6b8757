// The company's talent screen on a fake backend that keeps the saved workers it is sent: the
// search row and its searches, the filter sheet, the worker tiles (texts, skills, sizes, actions)
// and the bookmark against stale saved flags, a toggle that ends after its page was left, and the
// faces of the worker pages.

#include "clock/manual_clock.h"
#include "core/error/error_message.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/screens/company/company_talent_screen.h"
#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_filter_sheet.h"
#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "talent_backend_fake.h"

#include <QJsonDocument>

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <cmath>

using namespace talvine;
using supabase::HttpRequest;
using supabase::HttpResponse;
using testing::clickTab;
using testing::ControlledFuture;
using testing::DashboardScreenHost;
using testing::TalentBackend;
using testing::worker;

Q_DECLARE_METATYPE(talvine::CompanyWorkerTile::Layout)

namespace {

// A tile's toggle decided by the test: it waits for `answer`, then answers `result` or, when
// there is none, fails.
QCoro::Task<ToggleSavedWorkerResult> heldToggle(std::shared_ptr<Latch> answer,
                                                std::optional<ToggleSavedWorkerResult> result)
{
    // Suspends until the test opens the latch, so the test can inspect the tile while its toggle
    // is in flight.
    co_await answer->wait();
    // With no result given, the toggle fails with an AppException whose message is "offline"; the
    // failure rows expect exactly that text back.
    if (!result)
        throw AppException(QStringLiteral("offline"));
    co_return *result;
}

// Bundles a fake backend, the screen host and the shown screen. Construct it first, then call
// show(), because the page and tile helpers read `screen`.
struct Talent {
    std::shared_ptr<TalentBackend> backend = std::make_shared<TalentBackend>();
    DashboardScreenHost host;
    CompanyTalentScreen* screen = nullptr;

    explicit Talent(QList<QJsonObject> workers, QSet<QString> stored = {}, int width = 1280,
                    std::vector<state::Override> overrides = {})
        : host(std::move(overrides), QStringLiteral("/company/talent"), width)
    {
        backend->workers = std::move(workers);
        backend->stored = std::move(stored);
        // The handler captures its own shared pointer to the backend rather than `this`, so it
        // never depends on where the Talent object lives.
        std::shared_ptr<TalentBackend> b = backend;
        host.gate.transport->handler = [b](const HttpRequest& r) { return b->answer(r); };
    }
    CompanyTalentScreen* show()
    {
        screen = host.show<CompanyTalentScreen>();
        return screen;
    }
    // Null while the Applicants tab is showing, since that page is not a worker page; tile()
    // checks for this before it looks a worker up.
    CompanyTalentDiscoverContent* page() const { return screen->workerPage(); }
    CompanyWorkerTile* tile(const QString& id) const { return page() ? page()->tile(id) : nullptr; }
    // Keys carry the page's prefix, so the same worker is "discover-w1" on Discover and "saved-w1"
    // on Saved.
    QStringList tileKeys() const { return page()->grid()->keys(); }
    // Clicks the tab, then runs the clock past the slide with a 20 ms margin so the new page is in
    // place.
    void tab(int index, ManualClock& clock)
    {
        clickTab(screen->tabBar(), index);
        clock.advance(SlidingPageArea::kSlideMs + 20);
    }
    bool showsGrid() const { return page() && page()->face() == CompanyTalentDiscoverContent::Face::grid; }
};

// Only w1 has a full profile; w2 and w3 carry just a profession.
QList<QJsonObject> threeWorkers()
{
    return {worker("w1", "Arta Krasniqi",
                   {{"profession", "Welder"},
                    {"city", "Prishtina"},
                    {"country", "Kosovo"},
                    {"skills", "MIG welding, TIG welding, blueprint reading"}}),
            worker("w2", "Blerim Gashi", {{"profession", "Truck Driver"}}),
            worker("w3", "Mira Hoxha", {{"profession", "Nurse"}})};
}

// Clicks the filter button and waits out the sheet's entry animation. Returns null if no sheet
// appeared, so callers verify the result.
CompanyTalentFilterSheet* openSheet(Talent& t, ManualClock& clock)
{
    QTest::mouseClick(t.screen->filterButton()->button(), Qt::LeftButton);
    clock.advance(AppBottomSheet::kEnterMs + 20);
    return t.host.window->findChild<CompanyTalentFilterSheet*>();
}

}  // namespace

class TestCompanyTalentScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // The gate holds the first search, so the page can be checked on its skeleton face with six
    // placeholder tiles. Clearing the gate after opening it lets later requests pass.
    void headerTabsAndTheDiscoverGrid()
    {
        ManualClock clock;
        Talent t(threeWorkers(), {"w2"});
        Latch gate;
        t.host.gate.transport->gate = &gate;
        t.show();
        QCOMPARE(t.screen->header()->titleText()->text(), QStringLiteral("Talent"));
        QCOMPARE(t.screen->header()->actions().size(), 1);
        QVERIFY(qobject_cast<NotificationBellAction*>(t.screen->header()->actions().first()));
        QCOMPARE(t.screen->tabBar()->tabs(), (QStringList{"Discover", "Saved", "Applicants"}));
        QCOMPARE(t.screen->searchField()->hint(), QStringLiteral("Search workers..."));
        QCOMPARE(t.screen->filterButton()->objectName(), QStringLiteral("company-talent-filter-button"));
        QCOMPARE(t.page()->face(), CompanyTalentDiscoverContent::Face::skeleton);
        QCOMPARE(t.page()->findChildren<WorkerTileSkeleton*>().size(), 6);
        gate.open();
        t.host.gate.transport->gate = nullptr;
        QTRY_VERIFY(t.showsGrid());
        // Tiles appear in the order the backend returns the workers.
        QCOMPARE(t.tileKeys(), (QStringList{"discover-w1", "discover-w2", "discover-w3"}));
        // Retried because the saved flags come from a separate read of the saved ids, which can
        // land after the grid is built.
        QTRY_VERIFY(t.tile("w2")->isSaved());
        QVERIFY(!t.tile("w1")->isSaved());
        QCOMPARE(t.page()->grid()->columns(), 2);
        // Two columns at the tiles' ratio.
        const QRect first = t.tile("w1")->geometry();
        QCOMPARE(t.tile("w2")->geometry().top(), first.top());
        // Tile height is its width divided by 0.74, rounded; a 296-wide tile is 400 high.
        QCOMPARE(first.height(), qRound(first.width() / 0.74));

        // Saved lists the stored workers; its tiles are keyed for the page.
        t.tab(1, clock);
        QCOMPARE(t.screen->selectedTab(), 1);
        QVERIFY(t.page()->savedOnly());
        QTRY_VERIFY(t.showsGrid());
        QCOMPARE(t.tileKeys(), QStringList{"saved-w2"});
        // The Saved page sends the same search with savedOnly true in the request body.
        QCOMPARE(t.backend->searches.last().value("savedOnly").toBool(), true);
    }

    // On Applicants the search row collapses to zero height over kSearchRowMs. Coming back
    // restores its height, and the rebuilt worker page takes up the text typed before leaving.
    void theSearchRowHidesOnApplicantsAndKeepsItsText()
    {
        ManualClock clock;
        Talent t(threeWorkers());
        t.show();
        const int shown = t.screen->searchRow()->height();
        QVERIFY(shown > 0);
        QTest::keyClicks(t.screen->searchField()->lineEdit(), "we");
        t.tab(2, clock);
        clock.advance(CompanyTalentScreen::kSearchRowMs);
        QCOMPARE(t.screen->searchRow()->height(), 0);
        // Applicants is not a worker page, so the screen reports no worker page there.
        QVERIFY(!t.screen->workerPage());
        QVERIFY(qobject_cast<CompanyTalentApplicantsContent*>(t.screen->pages()->page(2)));
        // The worker page went with the slide.
        QVERIFY(!t.screen->pages()->page(0));
        t.tab(0, clock);
        clock.advance(CompanyTalentScreen::kSearchRowMs);
        QCOMPARE(t.screen->searchRow()->height(), shown);
        // The field kept its text while hidden, and the new worker page's filter carries it, so
        // the screen hands its filter on to each page it builds.
        QCOMPARE(t.screen->searchField()->text(), QStringLiteral("we"));
        QCOMPARE(t.page()->filter().search(), QStringLiteral("we"));
    }

    void eachGridScrollsBackWhereItWasLeft()
    {
        ManualClock clock;
        QList<QJsonObject> many;
        // Twelve workers, eight of them saved, make both grids tall enough to scroll to offsets of
        // 600 and 300.
        for (int i = 0; i < 12; ++i)
            many.append(worker(QStringLiteral("w%1").arg(i), QStringLiteral("Worker %1").arg(i)));
        Talent t(many, {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8"});
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QScrollBar* bar = t.page()->scrollArea()->verticalScrollBar();
        // Retried because the scroll range only grows once the grid has laid out its tiles.
        QTRY_VERIFY(bar->maximum() > 600);
        bar->setValue(600);
        t.tab(1, clock);
        QTRY_VERIFY(t.showsGrid());
        QScrollBar* saved = t.page()->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(saved->maximum() > 300);
        saved->setValue(300);

        // Built anew, each page is back at its own offset.
        t.tab(0, clock);
        QTRY_VERIFY(t.showsGrid());
        // Each page is destroyed when left, so this offset comes back from state kept outside the
        // page, one offset per page.
        QTRY_COMPARE(t.page()->scrollArea()->verticalScrollBar()->value(), 600);
        t.tab(1, clock);
        QTRY_VERIFY(t.showsGrid());
        QTRY_COMPARE(t.page()->scrollArea()->verticalScrollBar()->value(), 300);
    }

    void everyKeystrokeSearchesAndEachSearchStaysCached()
    {
        ManualClock clock;
        Talent t(threeWorkers());
        t.show();
        QTRY_VERIFY(t.showsGrid());
        // Showing the screen runs exactly one search, with an empty text.
        QCOMPARE(t.backend->searches.size(), 1);
        QTest::keyClicks(t.screen->searchField()->lineEdit(), "weld ");
        // Each of the five keystrokes in "weld " changes the filter and sends one search, for 1 +
        // 5 = 6 in all.
        QTRY_COMPARE(t.backend->searches.size(), 6);
        QStringList sent;
        for (const QJsonObject& body : t.backend->searches)
            sent << body.value("filters").toObject().value("search").toString();
        // The request trims; the filter (and so the cache key) keeps the text as typed.
        QCOMPARE(sent, (QStringList{"", "w", "we", "wel", "weld", "weld"}));
        QCOMPARE(t.screen->filter().search(), QStringLiteral("weld "));
        // Selecting everything and deleting it clears the field in a single edit, so the filter
        // goes straight back to an empty search.
        t.screen->searchField()->lineEdit()->selectAll();
        QTest::keyClick(t.screen->searchField()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(t.screen->filter().search(), QString());
        QVERIFY(t.showsGrid());
        QCOMPARE(t.tileKeys().size(), 3);
        // The empty search is the cached first one, so clearing sends no new request and the three
        // tiles come back from the cache.
        QCOMPARE(t.backend->searches.size(), 6);
    }

    // Each letter in "steps" is one action on the sheet. The label is "Apply" with no edits, or
    // "Apply (n)" with n active criteria.
    void theSheetEditsItsOwnCopy_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("count");
        // g: gender Female, d: profession Driver, e: experience Senior, a: availability Immediate,
        // r: Remote, c: country Kosovo, y: city Peja, R: Reset All.
        QTest::newRow("nothing chosen") << ""
                                        << "Apply" << 0;
        QTest::newRow("female and driver") << "gd"
                                           << "Apply (2)" << 2;
        QTest::newRow("every criterion") << "gdeacyr"
                                         << "Apply (7)" << 7;
        // Employment types toggle, so a second click on Remote unchooses it.
        QTest::newRow("remote twice leaves it unchosen") << "rr"
                                                         << "Apply" << 0;
        QTest::newRow("reset clears all") << "gdcyrR"
                                          << "Apply" << 0;
        // Reset drops the first two choices, so only the experience chosen after it counts.
        QTest::newRow("reset, then choose again") << "gdRe"
                                                  << "Apply (1)" << 1;
    }
    // The sheet's pills as drawn: an unselected one on the high surface container colour in both
    // brightnesses (0.80 of it in light, 0.54 in dark), a selected one tinted with the primary.
    void theSheetPillsTakeTheirColours_data()
    {
        QTest::addColumn<Brightness>("brightness");
        QTest::addColumn<qreal>("alpha");
        // 0.80 alpha is 204 out of 255; 0.54 is about 138.
        QTest::newRow("light") << Brightness::light << 0.80;
        QTest::newRow("dark") << Brightness::dark << 0.54;
    }
    void theSheetPillsTakeTheirColours()
    {
        QFETCH(Brightness, brightness);
        QFETCH(qreal, alpha);
        AppTheme::apply(brightness);
        ManualClock clock;
        QWidget window;
        auto* sheet = new CompanyTalentFilterSheet(
            CompanyTalentFilter(), [](CompanyTalentFilter) {}, [] {}, &window);
        window.resize(640, 900);
        sheet->resize(640, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const AppColorScheme& scheme = AppTheme::of(brightness).colorScheme;
        // Rendering with DrawChildren alone and no window background onto a transparent image
        // captures only what the pill paints itself.
        const auto fillOf = [](QWidget* pill) {
            QImage picture(pill->size(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            pill->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            // Above the label, clear of the border.
            return picture.pixelColor(pill->width() / 2, 4);
        };
        // Colour channels may drift by the given tolerance, but alpha must stay within 3 of 255.
        const auto near = [](const QColor& a, const QColor& b, int tolerance) {
            return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
                && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= 3;
        };
        AppChoiceGroup* gender = sheet->genderChoices();
        QColor expected = scheme.surfaceContainerHigh;
        expected.setAlphaF(alpha);
        const QColor unselected = fillOf(gender->pill("Female"));
        QVERIFY2(near(unselected, expected, 3),
                 qPrintable(unselected.name(QColor::HexArgb) + " for " + expected.name(QColor::HexArgb)));
        // A selected pill is the primary colour at 0.22 alpha in dark and 0.14 in light. The
        // looser tolerance of 12 below allows for the tinted fill.
        expected = scheme.primary;
        expected.setAlphaF(brightness == Brightness::dark ? 0.22 : 0.14);
        // "Any" is the gender selected when the sheet opens on a default filter.
        const QColor selected = fillOf(gender->pill("Any"));
        QVERIFY2(near(selected, expected, 12),
                 qPrintable(selected.name(QColor::HexArgb) + " for " + expected.name(QColor::HexArgb)));
        // The theme is global, so it goes back to light for the tests that follow.
        AppTheme::apply(Brightness::light);
    }

    void theSheetEditsItsOwnCopy()
    {
        QFETCH(QString, steps);
        QFETCH(QString, label);
        QFETCH(int, count);
        ManualClock clock;
        // The sheet starts from a filter holding only the search "chef". The apply check below
        // shows the sheet hands that search back unchanged.
        const CompanyTalentFilter start = CompanyTalentFilter().copyWith({.search = "chef"});
        std::optional<CompanyTalentFilter> applied;
        bool cancelled = false;
        QWidget window;
        // The sheet is built directly, outside any screen, with callbacks that record an apply or
        // a cancel.
        auto* sheet = new CompanyTalentFilterSheet(
            start, [&](CompanyTalentFilter f) { applied = f; }, [&] { cancelled = true; }, &window);
        window.resize(640, 900);
        sheet->resize(640, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(sheet->genderChoices()->selected(), QStringList{"Any"});
        QCOMPARE(sheet->experienceChoices()->selected(), QStringList{"Any Experience"});
        QCOMPARE(sheet->availabilityChoices()->selected(), QStringList{"Any Time"});
        QVERIFY(sheet->employmentChoices()->selected().isEmpty());
        // Option counts: gender has 3, experience 6, availability 6 and employment 7.
        QCOMPARE(sheet->genderChoices()->options().size(), 3);
        QCOMPARE(sheet->experienceChoices()->options().size(), 6);
        QCOMPARE(sheet->availabilityChoices()->options().size(), 6);
        QCOMPARE(sheet->employmentChoices()->options().size(), 7);
        QCOMPARE(sheet->professionField()->hint(), QStringLiteral("e.g. Driver"));
        QCOMPARE(sheet->countryField()->hint(), QStringLiteral("Any"));

        const auto click = [](AppChoiceGroup* group, const char* option) {
            QTest::mouseClick(group->pill(QString::fromLatin1(option)), Qt::LeftButton);
        };
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'g':
                click(sheet->genderChoices(), "Female");
                break;
            case 'd':
                QTest::keyClicks(sheet->professionField()->lineEdit(), "Driver");
                break;
            case 'e':
                click(sheet->experienceChoices(), "Senior");
                break;
            case 'a':
                click(sheet->availabilityChoices(), "Immediate");
                break;
            case 'r':
                click(sheet->employmentChoices(), "Remote");
                break;
            case 'c':
                QTest::keyClicks(sheet->countryField()->lineEdit(), "Kosovo");
                break;
            case 'y':
                QTest::keyClicks(sheet->cityField()->lineEdit(), "Peja");
                break;
            case 'R':
                QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
                break;
            }
        }
        QCOMPARE(sheet->applyButton()->label(), label);
        QCOMPARE(sheet->editedFilter().activeFilterCount(), count);
        // Reset also clears the text fields and puts gender back on "Any", not only the count.
        if (steps.endsWith('R')) {
            QVERIFY(sheet->professionField()->text().isEmpty());
            QVERIFY(sheet->cityField()->text().isEmpty());
            QCOMPARE(sheet->genderChoices()->selected(), QStringList{"Any"});
        }
        // Apply hands back exactly the sheet's edited copy and never calls the cancel callback.
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        QVERIFY(applied);
        QCOMPARE(applied->search(), QStringLiteral("chef"));
        QCOMPARE(applied->activeFilterCount(), count);
        QCOMPARE(*applied, sheet->editedFilter());
        QVERIFY(!cancelled);
    }

    void theScreenTakesTheFilterOnlyFromApply()
    {
        ManualClock clock;
        Talent t(threeWorkers());
        t.show();
        QTRY_VERIFY(t.showsGrid());
        // One typed letter puts a search in the screen's filter, so the checks below can show that
        // neither cancel nor apply drops it.
        QTest::keyClicks(t.screen->searchField()->lineEdit(), "a");
        const CompanyTalentFilter typed = t.screen->filter();

        // Cancel: nothing changes.
        CompanyTalentFilterSheet* sheet = openSheet(t, clock);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->genderChoices()->pill("Female"), Qt::LeftButton);
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        clock.advance(AppBottomSheet::kExitMs + 20);
        QTRY_VERIFY(!t.host.window->findChild<CompanyTalentFilterSheet*>());
        // Edits made in a cancelled sheet never reach the screen, and the badge stays empty.
        QCOMPARE(t.screen->filter(), typed);
        QCOMPARE(t.screen->filterButton()->badgeText(), QString());

        // Apply: the criteria with the typed search, on both worker pages.
        sheet = openSheet(t, clock);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->genderChoices()->pill("Female"), Qt::LeftButton);
        QTest::keyClicks(sheet->professionField()->lineEdit(), "Driver");
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        clock.advance(AppBottomSheet::kExitMs + 20);
        QTRY_COMPARE(t.screen->filter().gender(), QStringLiteral("Female"));
        QCOMPARE(t.screen->filter().profession(), QStringLiteral("Driver"));
        QCOMPARE(t.screen->filter().search(), QStringLiteral("a"));
        QCOMPARE(t.screen->searchField()->text(), QStringLiteral("a"));
        // The badge shows the active count: gender and profession make "2".
        QCOMPARE(t.screen->filterButton()->badgeText(), QStringLiteral("2"));
        QCOMPARE(t.page()->filter(), t.screen->filter());
        // The last search sent carries the applied criteria, with gender lower-cased.
        const QJsonObject sent = t.backend->searches.last().value("filters").toObject();
        QCOMPARE(sent.value("gender").toString(), QStringLiteral("female"));
        QCOMPARE(sent.value("profession").toString(), QStringLiteral("Driver"));
        t.tab(1, clock);
        // The Saved page, built after the apply, gets the same filter.
        QCOMPARE(t.page()->filter(), t.screen->filter());
    }

    void skills_data()
    {
        QTest::addColumn<QJsonValue>("skills");
        QTest::addColumn<QStringList>("parsed");
        // Skills are split on commas, semicolons and line breaks, and each part is trimmed. Empty
        // parts and exact repeats after the first are dropped.
        QTest::newRow("absent") << QJsonValue() << QStringList{};
        QTest::newRow("blank") << QJsonValue("  ") << QStringList{};
        QTest::newRow("repeats after their first")
            << QJsonValue("Welding, Welding;Forklift, Driving") << QStringList{"Welding", "Forklift", "Driving"};
        // A bar is not a separator, so "a|b" stays as one skill.
        QTest::newRow("the bar does not split") << QJsonValue("a|b") << QStringList{"a|b"};
        QTest::newRow("line breaks and empty parts")
            << QJsonValue("\n; Cooking ,,\nBaking\n") << QStringList{"Cooking", "Baking"};
        // Repeats are matched case-sensitively, so "pastry" and "Pastry" are both kept.
        QTest::newRow("case counts") << QJsonValue("pastry, Pastry") << QStringList{"pastry", "Pastry"};
        // A number is turned into its text, while an array has no text form and gives no skills.
        QTest::newRow("a number") << QJsonValue(42) << QStringList{"42"};
        QTest::newRow("a list has no text form") << QJsonValue(QJsonArray{"a", "b"}) << QStringList{};
    }
    void skills()
    {
        QFETCH(QJsonValue, skills);
        QFETCH(QStringList, parsed);
        QCOMPARE(CompanyWorkerTile::parseSkills(skills), parsed);
    }

    void tileTexts_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("profession");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("skills");
        // The parse gives three skills here, but the tile's labels hold only the first two.
        QTest::newRow("full") << worker("w1", "Arta",
                                        {{"profession", "Welder"},
                                         {"city", "Prishtina"},
                                         {"country", "Kosovo"},
                                         {"skills", "Welding, Welding;Forklift, Driving"}})
                              << "Arta"
                              << "WELDER"
                              << "Prishtina, Kosovo" << QStringList{"Welding", "Forklift"};
        // With no profession, the role stands in for it, with underscores turned to spaces and the
        // text upper-cased. With no city, the place is just the country.
        QTest::newRow("the role stands in for the profession")
            << worker("w1", "Dren", {{"role", "night_shift"}, {"country", "Albania"}}) << "Dren"
            << "NIGHT SHIFT"
            << "Albania" << QStringList{};
        // A worker with only an id shows "Unknown" as its name, and its empty profession and place
        // labels are hidden.
        QTest::newRow("nothing but an id") << QJsonObject{{"id", "w1"}} << "Unknown"
                                           << ""
                                           << "" << QStringList{};
    }
    void tileTexts()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, name);
        QFETCH(QString, profession);
        QFETCH(QString, location);
        QFETCH(QStringList, skills);
        // The tile is neither parented nor shown, so isVisibleTo checks visibility relative to the
        // tile itself.
        CompanyWorkerTile tile(item, false, {});
        QCOMPARE(tile.nameText()->text(), name);
        QCOMPARE(tile.professionText()->text(), profession);
        QCOMPARE(tile.professionText()->isVisibleTo(&tile), !profession.isEmpty());
        QCOMPARE(tile.locationText()->text(), location);
        QCOMPARE(tile.locationText()->isVisibleTo(&tile), !location.isEmpty());
        QCOMPARE(tile.skillLabels(), skills);
        QCOMPARE(tile.avatar()->name(), name);
    }

    void tileSizes_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<CompanyWorkerTile::Layout>("layout");
        QTest::addColumn<int>("avatar");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("bookmark");
        // A narrow window (under 600) picks regular or compact by tile size: 160 wide or 200 high
        // both give compact. A desktop window always gives desktop, even at 160 wide.
        QTest::newRow("narrow window, regular tile")
            << 420 << QSize(190, 257) << CompanyWorkerTile::Layout::regular << 64 << 34 << 30;
        QTest::newRow("narrow window, 160 wide")
            << 420 << QSize(160, 216) << CompanyWorkerTile::Layout::compact << 52 << 30 << 30;
        QTest::newRow("narrow window, short")
            << 420 << QSize(200, 200) << CompanyWorkerTile::Layout::compact << 52 << 30 << 30;
        QTest::newRow("desktop window, 160 wide")
            << 1280 << QSize(160, 216) << CompanyWorkerTile::Layout::desktop << 80 << 44 << 44;
    }
    void tileSizes()
    {
        QFETCH(int, window);
        QFETCH(QSize, size);
        QFETCH(CompanyWorkerTile::Layout, layout);
        QFETCH(int, avatar);
        QFETCH(int, buttons);
        QFETCH(int, bookmark);
        // layoutFor is checked on its own first, with the window-is-wide flag taken as width ≥
        // 600.
        QCOMPARE(CompanyWorkerTile::layoutFor(size, window >= 600), layout);
        QWidget host;
        host.resize(window, 800);
        auto* tile = new CompanyWorkerTile(threeWorkers().first(), false, {}, &host);
        // The geometry is set before showing, so the tile lays out once at the row's size.
        tile->setGeometry(QRect(QPoint(10, 10), size));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(tile->currentLayout(), layout);
        QCOMPARE(tile->avatar()->avatarSize(), avatar);
        QCOMPARE(tile->profileButton()->height(), buttons);
        QCOMPARE(tile->messageButton()->height(), buttons);
        QCOMPARE(tile->saveButton()->size(), QSize(bookmark, bookmark));
        // The place shows whole when it fits (desktop sizes in 160 do not: it is cut), centred.
        const int placeWidth = tile->locationText()->width();
        // At 160 wide the desktop sizes cannot fit the place, so its label is elided, narrower
        // than its size hint but not empty.
        if (layout == CompanyWorkerTile::Layout::desktop)
            QVERIFY(placeWidth > 0 && placeWidth < tile->locationText()->sizeHint().width());
        else
            QCOMPARE(placeWidth, tile->locationText()->sizeHint().width());
        const QRect place(tile->locationText()->parentWidget()->mapTo(tile, QPoint(0, 0)),
                          tile->locationText()->parentWidget()->size());
        // The place's container must sit centred in the tile, within one pixel.
        QVERIFY(std::abs(place.center().x() - size.width() / 2) <= 1);
        // The bookmark stands in the top-right corner, inside the card's spacing.
        const int padding = layout == CompanyWorkerTile::Layout::desktop ? 16 : 8;
        QCOMPARE(tile->saveButton()->geometry().topRight(), QPoint(size.width() - padding - 1, padding));
    }

    // A tile runs its own toggle: the bookmark flips at once and stays busy; the answer is told
    // (for the page's message) and the bookmark settles on what was stored, or goes back when
    // nothing was. A tile gone before the answer tells nothing.
    void aTileTellsItsToggleAndSettles_data()
    {
        // shownSaved is the bookmark's state before the click, and settlesSaved is its state after
        // the answer.
        QTest::addColumn<bool>("shownSaved");
        QTest::addColumn<int>("answer");  // a ToggleSavedWorkerResult, or -1 for a failure
        QTest::addColumn<bool>("tileGoesFirst");
        QTest::addColumn<bool>("settlesSaved");
        using R = ToggleSavedWorkerResult;
        QTest::newRow("saved") << false << int(R::saved) << false << true;
        QTest::newRow("removed") << true << int(R::removed) << false << false;
        // The click on a saved bookmark means remove, but the store answered "saved", so the
        // bookmark stays saved.
        QTest::newRow("stored saved, whatever the click meant") << true << int(R::saved) << false << true;
        // A refusal, being signed out or a failure all put the bookmark back on its state before
        // the click.
        QTest::newRow("refused: back") << false << int(R::forbidden) << false << false;
        QTest::newRow("signed out: back") << true << int(R::unauthenticated) << false << true;
        QTest::newRow("failed: back") << true << -1 << false << true;
        QTest::newRow("the tile went first") << false << int(R::saved) << true << false;
    }
    void aTileTellsItsToggleAndSettles()
    {
        QFETCH(bool, shownSaved);
        QFETCH(int, answer);
        QFETCH(bool, tileGoesFirst);
        QFETCH(bool, settlesSaved);
        auto latch = std::make_shared<Latch>();
        const std::optional<ToggleSavedWorkerResult> result
            = answer < 0 ? std::nullopt : std::optional(ToggleSavedWorkerResult(answer));
        QList<ToggleSavedWorkerResult> told;
        QStringList failures;
        // QPointer so the tile can be deleted mid-toggle while the test still holds a handle that
        // goes null.
        QPointer<CompanyWorkerTile> tile = new CompanyWorkerTile(
            worker("w1", "Arta"), shownSaved,
            {.openProfile = {},
             .message = {},
             .toggleSaved = [latch, result](QJsonObject) { return heldToggle(latch, result); },
             .toggled = [&told](ToggleSavedWorkerResult r) { told.append(r); },
             .toggleFailed = [&failures](const std::exception_ptr& e) { failures.append(errorMessageOf(e)); }});
        tile->resize(190, 257);
        tile->show();
        QTest::mouseClick(tile->saveButton(), Qt::LeftButton);
        QVERIFY(tile->isBusy());
        QCOMPARE(tile->isSaved(), !shownSaved);
        // Deleting the tile before the latch opens shows that a toggle resuming after its tile is
        // gone calls neither callback.
        if (tileGoesFirst)
            delete tile.data();
        latch->open();
        if (tileGoesFirst) {
            // One event pass lets the suspended toggle resume; nothing must be told or reported.
            QCoreApplication::processEvents();
            QVERIFY(told.isEmpty());
            QVERIFY(failures.isEmpty());
            return;
        }
        QTRY_VERIFY(!tile->isBusy());
        QCOMPARE(told, result ? QList<ToggleSavedWorkerResult>{*result} : QList<ToggleSavedWorkerResult>{});
        QCOMPARE(failures, result ? QStringList{} : QStringList{"offline"});
        QCOMPARE(tile->isSaved(), settlesSaved);
        // Once settled, the tile is no longer busy and its bookmark can be clicked again.
        QCOMPARE(tile->saveButton()->isEnabled(), true);
        delete tile.data();
    }

    // A stale flag: the grid's saved ids disagree with the stored rows. The bookmark shows what
    // the toggle stored, whatever the click meant, and the toast says the same.
    void theBookmarkShowsWhatWasStored_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<QString>("toast");
        QTest::newRow("shown unsaved, stored saved") << false << true << "Removed from saved workers";
        QTest::newRow("shown saved, stored unsaved") << true << false << "Worker saved";
        QTest::newRow("in step, save") << false << false << "Worker saved";
        QTest::newRow("in step, remove") << true << true << "Removed from saved workers";
    }
    void theBookmarkShowsWhatWasStored()
    {
        QFETCH(bool, flag);
        QFETCH(bool, storedBefore);
        QFETCH(QString, toast);
        ManualClock clock;
        // flag is what the grid believes. storedBefore, set after the grid shows, is what the
        // backend actually holds, so the two can disagree.
        Talent t(threeWorkers(), flag ? QSet<QString>{"w1"} : QSet<QString>{});
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QTRY_COMPARE(t.tile("w1")->isSaved(), flag);
        // Someone else changed the bookmark meanwhile.
        t.backend->stored = storedBefore ? QSet<QString>{"w1"} : QSet<QString>{};
        // Recorded before the click, so the check below can require exactly one reload after the
        // toggle.
        const int searches = int(t.backend->searches.size());

        QTest::mouseClick(t.tile("w1")->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(t.host.toastMessages().contains(toast));
        // The toggle flips the stored row, not the shown flag, so the result is always the
        // opposite of storedBefore, and the toast follows it.
        const bool stored = !storedBefore;
        QCOMPARE(t.backend->stored.contains("w1"), stored);
        QCOMPARE(t.tile("w1")->isSaved(), stored);
        // The saved ids and the search reload; the fresh flag agrees and takes over.
        QTRY_COMPARE(t.backend->searches.size(), searches + 1);
        // The tile's override from the toggle's answer is dropped once the reloaded saved ids
        // agree with it.
        QTRY_VERIFY(!t.tile("w1")->savedOverride());
        QCOMPARE(t.tile("w1")->isSaved(), stored);
        QVERIFY(!t.tile("w1")->isBusy());
    }

    void refusalsPutTheBookmarkBack_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a worker account") << "worker"
                                          << "Only company accounts can save workers";
        QTest::newRow("no role") << ""
                                 << "Only company accounts can save workers";
    }
    // A non-company role, or no role at all, gets a refusal. The gate holds the toggle so its
    // immediate flip and busy state can be seen before the answer.
    void refusalsPutTheBookmarkBack()
    {
        QFETCH(QString, role);
        QFETCH(QString, toast);
        ManualClock clock;
        Talent t(threeWorkers());
        t.backend->role = role;
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QTRY_VERIFY(t.tile("w1")->saveButton()->isEnabled());
        Latch gate;
        t.host.gate.transport->gate = &gate;
        QTest::mouseClick(t.tile("w1")->saveButton(), Qt::LeftButton);
        QVERIFY(t.tile("w1")->isSaved());  // flips at once
        QVERIFY(t.tile("w1")->isBusy());
        gate.open();
        t.host.gate.transport->gate = nullptr;
        QTRY_VERIFY(t.host.toastMessages().contains(toast));
        // After the refusal the bookmark returns to unsaved and nothing was stored.
        QVERIFY(!t.tile("w1")->isSaved());
        QVERIFY(t.backend->stored.isEmpty());
    }

    // While the first read of the saved ids runs every bookmark shows not saved, carries its
    // key and works: the toggle stores what the backend says and the bookmark shows that; the
    // ids read at last take over.
    void theBookmarksWorkWhileTheSavedIdsAreFirstRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not stored: saved") << "w2" << false << "Worker saved";
        QTest::newRow("stored: removed") << "w1" << true << "Removed from saved workers";
    }
    void theBookmarksWorkWhileTheSavedIdsAreFirstRead()
    {
        QFETCH(QString, id);
        QFETCH(bool, storedBefore);
        QFETCH(QString, toast);
        ManualClock clock;
        // This future is never resolved until the end, so the saved-ids provider stays loading
        // while the grid is already shown.
        ControlledFuture<QSet<QString>> savedIds;
        Talent t(threeWorkers(), {"w1"}, 1280, {savedIds.overrideOf(savedWorkerIdsProvider)});
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QVERIFY(t.host.container().read(savedWorkerIdsProvider).isLoading());
        for (const char* worker : {"w1", "w2", "w3"}) {
            CompanyWorkerTile* tile = t.tile(worker);
            QVERIFY(!tile->isSaved());
            QVERIFY(tile->saveButton()->isEnabled());
            const QString key = QString::fromLatin1(worker);
            // Each action button carries an object name keyed by the worker id, findable from the
            // page even before the saved ids have loaded.
            QCOMPARE(t.page()->findChild<AppClickable*>("company-worker-save-" + key), tile->saveButton());
            QCOMPARE(t.page()->findChild<AppClickable*>("company-worker-profile-" + key), tile->profileButton());
            QCOMPARE(t.page()->findChild<AppClickable*>("company-worker-message-" + key), tile->messageButton());
        }

        QTest::mouseClick(t.tile(id)->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(t.host.toastMessages().contains(toast));
        QTRY_VERIFY(!t.tile(id)->isBusy());
        QCOMPARE(t.backend->stored.contains(id), !storedBefore);
        QCOMPARE(t.tile(id)->isSaved(), !storedBefore);
        // The toggle's result is shown through the tile's own override, without waiting on the
        // still-loading ids.
        QVERIFY(t.host.container().read(savedWorkerIdsProvider).isLoading());

        // Resolving with the backend's current set makes the fresh flags agree, so the overrides
        // give way. w3 was never touched and reads unsaved.
        savedIds.resolve(t.backend->stored);
        QTRY_VERIFY(t.host.container().read(savedWorkerIdsProvider).hasData());
        QTRY_VERIFY(!t.tile(id)->savedOverride());
        QCOMPARE(t.tile(id)->isSaved(), !storedBefore);
        QCOMPARE(t.tile("w3")->isSaved(), false);
    }

    void aBackendFailureIsDescribedAndPutBack()
    {
        ManualClock clock;
        Talent t(threeWorkers());
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QTRY_VERIFY(t.tile("w1")->saveButton()->isEnabled());
        std::shared_ptr<TalentBackend> b = t.backend;
        // Only the insert into saved_workers is refused, with a 403 and code 42501; every other
        // request still reaches the fake.
        t.host.gate.transport->handler = [b](const HttpRequest& r) {
            if (r.method == "POST" && r.url.path() == QLatin1String("/rest/v1/saved_workers"))
                return testing::refusal(403, "42501",
                                        "new row violates row-level security policy for table \"saved_workers\"");
            return b->answer(r);
        };
        QTest::mouseClick(t.tile("w1")->saveButton(), Qt::LeftButton);
        // The refusal is turned into a permission message for the toast.
        QTRY_VERIFY(t.host.toastMessages().contains("You do not have permission to save this worker"));
        QVERIFY(!t.tile("w1")->isSaved());
        // A refusal leaves no override behind, so the bookmark falls back to the unsaved flag.
        QVERIFY(!t.tile("w1")->savedOverride());
    }

    // The saved workers cannot be read: the page says so with "Retry"; every tile starts from
    // unsaved and its bookmark works from what its own toggle stored, also while the ids are read
    // again; a read that succeeds takes over.
    void aFailedReadOfTheSavedIdsOffersRetry()
    {
        ManualClock clock;
        Talent t(threeWorkers(), {"w1"});
        // The saved-ids read fails while searches still work, so the grid shows and the page adds
        // a failure line with a Retry button.
        t.backend->failSavedIds = true;
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QTRY_VERIFY(t.host.container().read(savedWorkerIdsProvider).hasError());
        QTRY_VERIFY(t.page()->savedFailure()->isVisibleTo(t.page()));
        QVERIFY(testing::visibleTexts(t.page()->savedFailure()).contains("Your saved workers could not be loaded"));
        // With no ids, even the stored w1 starts out shown as unsaved, and its bookmark still
        // works.
        for (const char* id : {"w1", "w2"}) {
            QVERIFY(!t.tile(id)->isSaved());
            QVERIFY(t.tile(id)->saveButton()->isEnabled());
        }

        // w1 was stored: the toggle removes it and the bookmark shows that.
        QTest::mouseClick(t.tile("w1")->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(t.host.toastMessages().contains("Removed from saved workers"));
        QTRY_VERIFY(!t.tile("w1")->isBusy());
        QVERIFY(!t.tile("w1")->isSaved());
        QVERIFY(!t.backend->stored.contains("w1"));

        // w2 is saved, and shown saved from the toggle's answer while the ids still fail.
        QTest::mouseClick(t.tile("w2")->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(t.host.toastMessages().contains("Worker saved"));
        QTRY_VERIFY(!t.tile("w2")->isBusy());
        // The ids read still fails here, so w2 shows saved only through its own toggle's answer.
        QTRY_VERIFY(t.host.container().read(savedWorkerIdsProvider).hasError());
        QVERIFY(t.tile("w2")->isSaved());
        QVERIFY(t.tile("w2")->saveButton()->isEnabled());
        QVERIFY(t.backend->stored.contains("w2"));

        // Retry, now that the read works: the line goes and the ids take over.
        t.backend->failSavedIds = false;
        // The next read succeeds, so the failure line hides and the read ids replace w2's
        // override.
        QTest::mouseClick(t.page()->savedRetryButton(), Qt::LeftButton);
        QTRY_VERIFY(t.host.container().read(savedWorkerIdsProvider).hasValue());
        QTRY_VERIFY(!t.page()->savedFailure()->isVisibleTo(t.page()));
        QTRY_VERIFY(!t.tile("w2")->savedOverride());
        QVERIFY(t.tile("w2")->isSaved());
        QVERIFY(!t.tile("w1")->isSaved());
    }

    // The bookmark was removed elsewhere between the toggle's look-up and its delete: the delete
    // reaches no row, which reads as a failure, and the page reloads to show what is stored.
    void anUnsaveWhoseRowWasAlreadyGone()
    {
        ManualClock clock;
        Talent t(threeWorkers(), {"w1"});
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QTRY_VERIFY(t.tile("w1")->isSaved());
        std::shared_ptr<TalentBackend> b = t.backend;
        // The delete clears the store but answers with no rows, as if the row had already gone
        // before the request.
        t.host.gate.transport->handler = [b](const HttpRequest& r) {
            if (r.method == "DELETE" && r.url.path() == QLatin1String("/rest/v1/saved_workers")) {
                b->stored.clear();
                return testing::rows({});
            }
            return b->answer(r);
        };
        // Reads of saved_workers are counted before the click. The toggle's own look-up adds one,
        // so more than reads + 1 shows that a reload followed.
        const int reads = int(t.host.requests("GET", "saved_workers").size());
        QTest::mouseClick(t.tile("w1")->saveButton(), Qt::LeftButton);
        // The delete reaching no row is treated as a failure, and exactly one toast reports it.
        QTRY_COMPARE(t.host.toastMessages(), QStringList{"Could not update saved workers"});
        QTRY_VERIFY(t.host.requests("GET", "saved_workers").size() > reads + 1);
        QTRY_VERIFY(!t.tile("w1")->isSaved());
        QTRY_VERIFY(!t.tile("w1")->savedOverride());
        QVERIFY(!t.tile("w1")->isBusy());
    }

    void aToggleEndingAfterItsPageWasLeftStillReloads()
    {
        ManualClock clock;
        Talent t(threeWorkers());
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QTRY_VERIFY(t.tile("w2")->saveButton()->isEnabled());
        // The toggle's requests wait at the gate.
        Latch gate;
        // Parks the toggle's requests so the page can be left while the write is still pending.
        t.host.gate.transport->gate = &gate;
        QTest::mouseClick(t.tile("w2")->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(gate.hasWaiters());
        const int searches = int(t.backend->searches.size());

        // Away to Applicants: the Discover page goes; then the write is answered.
        t.tab(2, clock);
        QVERIFY(!t.screen->pages()->page(0));
        // The Discover search's provider: the default filter with the flag false.
        const auto& discover = companyTalentWorkersProvider({CompanyTalentFilter(), false});
        // The provider entry outlives its page, so the cache is still there when the write lands.
        QVERIFY(t.host.container().exists(discover));  // cached after its page went
        gate.open();
        t.host.gate.transport->gate = nullptr;
        QTRY_VERIFY(t.backend->stored.contains("w2"));
        // Once the write lands, the Discover search's entry is dropped from the container rather
        // than left stale.
        QTRY_VERIFY(!t.host.container().exists(discover));
        // No toast: the page that started the toggle is gone.
        QVERIFY(t.host.toastMessages().isEmpty());

        // Saved shows the worker: the searches were invalidated, not answered from the cache.
        t.tab(1, clock);
        QTRY_VERIFY(t.showsGrid());
        QCOMPARE(t.tileKeys(), QStringList{"saved-w2"});
        t.tab(0, clock);
        QTRY_VERIFY(t.showsGrid());
        QTRY_VERIFY(t.tile("w2")->isSaved());
        // At least two new searches, one for Saved and one for Discover, show that both were
        // fetched again, not read from the cache.
        QVERIFY(t.backend->searches.size() >= searches + 2);
    }

    void aTileWithoutAnIdOnlyAsksToSignInAgain()
    {
        ManualClock clock;
        // A worker with an empty id still gets a tile, keyed "discover-" with nothing after the
        // prefix.
        Talent t({worker("", "Nobody"), threeWorkers().first()});
        t.show();
        QTRY_VERIFY(t.showsGrid());
        QCOMPARE(t.tileKeys(), (QStringList{"discover-", "discover-w1"}));
        auto* tile = qobject_cast<CompanyWorkerTile*>(t.page()->grid()->tile("discover-"));
        QVERIFY(tile);
        QVERIFY(!tile->isSaved());
        // Without an id, profile and message are disabled, and clicking them leaves the route
        // where it was.
        for (AppClickable* action : {tile->profileButton(), tile->messageButton()})
            QVERIFY(!action->isEnabled());
        const QString before = t.host.router->currentLocation();
        QTest::mouseClick(tile->profileButton(), Qt::LeftButton);
        QTest::mouseClick(tile->messageButton(), Qt::LeftButton);
        QCOMPARE(t.host.router->currentLocation(), before);
        // Its save toggle answers, and it stays not saved.
        QVERIFY(tile->saveButton()->isEnabled());
        QTest::mouseClick(tile->saveButton(), Qt::LeftButton);
        // Its toggle still runs but answers with a sign-in message, and the tile stays unsaved.
        QTRY_VERIFY(t.host.toastMessages().contains("Please sign in again"));
        QTRY_VERIFY(!tile->isBusy());
        QVERIFY(!tile->isSaved());
    }

    void profileAndMessageOpenTheirAddresses_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("avatar");
        QTest::addColumn<std::optional<QString>>("updated");
        // The id contains a space, and the name has spaces around it plus characters that need
        // encoding in a query. The checks below show they reach the routes intact, with the name
        // and avatar trimmed.
        QTest::newRow("a name to encode")
            << worker("w 7", " Ana & Bo #1+ ",
                      {{"avatar_url", " https://x.test/a.png "}, {"updated_at", "2024-05-03T09:15:00+00:00"}})
            << "Ana & Bo #1+" << std::optional<QString>("https://x.test/a.png")
            << std::optional<QString>("2024-05-03T09:15:00+00:00");
        // The profile contract gives a nameless profile its fallback name.
        QTest::newRow("no name") << QJsonObject{{"id", "w 7"}, {"full_name", "  "}} << "User"
                                 << std::optional<QString>() << std::optional<QString>();
    }
    void profileAndMessageOpenTheirAddresses()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, avatar);
        QFETCH(std::optional<QString>, updated);
        ManualClock clock;
        Talent t({item});
        t.show();
        QTRY_VERIFY(t.showsGrid());
        CompanyWorkerTile* tile = t.tile("w 7");
        QVERIFY(tile);
        QTest::mouseClick(tile->profileButton(), Qt::LeftButton);
        // Profile opens the worker route with the raw id as its path parameter.
        QTRY_COMPARE(t.host.router->matchedPath(), QStringLiteral("/company/workers/:workerId"));
        QCOMPARE(t.host.router->currentState().pathParameter("workerId"), QStringLiteral("w 7"));
        // Pops back to the talent screen so the same tile can then open the chat.
        t.host.router->pop();
        QTRY_COMPARE(t.host.router->matchedLocation(), QStringLiteral("/company/talent"));
        QTest::mouseClick(tile->messageButton(), Qt::LeftButton);
        QTRY_COMPARE(t.host.router->matchedPath(), QStringLiteral("/chat/:otherUserId"));
        const router::RouterState state = t.host.router->currentState();
        QCOMPARE(state.pathParameter("otherUserId"), QStringLiteral("w 7"));
        // Chat gets the trimmed name. The avatar and updated-at parameters are present only when
        // the worker has them.
        QCOMPARE(state.queryParameter("name"), std::optional<QString>(name));
        QCOMPARE(state.queryParameter("avatarUrl"), avatar);
        QCOMPARE(state.queryParameter("updatedAt"), updated);
    }

    // Each row gives the text shown for an empty or failed worker page. The refusal text comes
    // from the fake's failed search.
    void workerPageFaces_data()
    {
        QTest::addColumn<bool>("savedOnly");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::newRow("discover, nobody") << false << false << "No workers found";
        QTest::newRow("saved, nobody") << true << false << "No saved workers yet";
        QTest::newRow("refused") << false << true << "Error: Company role required";
    }
    void workerPageFaces()
    {
        QFETCH(bool, savedOnly);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        ManualClock clock;
        // For the Saved row, workers exist but none is stored, so only the Saved page is empty.
        Talent t(savedOnly ? threeWorkers() : QList<QJsonObject>{});
        t.backend->failSearch = fails;
        t.show();
        if (savedOnly)
            t.tab(1, clock);
        QTRY_COMPARE(t.page()->face(),
                     fails ? CompanyTalentDiscoverContent::Face::error : CompanyTalentDiscoverContent::Face::empty);
        // The message label is both filled and visible on the empty and error faces.
        QCOMPARE(t.page()->messageText()->text(), message);
        QVERIFY(t.page()->messageText()->isVisible());
    }
};

QTEST_MAIN(TestCompanyTalentScreen)
#include "tst_company_talent_screen.moc"
