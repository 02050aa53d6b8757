// The worker's jobs tab on overridden job providers: the search debounce on a manual clock, the
// filter sheet and the badge, the pages built on demand and kept, and the faces of the two lists.

#include "clock/manual_clock.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_list.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_saved_job_list.h"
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
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "worker_jobs_fakes.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Builds two default rows, lets prepare change them, and appends the extra overrides after the
// fakes' own. show() returns the screen directly, so screen is set on construction.
struct JobsHost {
    WorkerJobsFakes fakes;
    std::unique_ptr<DashboardScreenHost> host;
    WorkerJobsScreen* screen = nullptr;

    explicit JobsHost(std::function<void(WorkerJobsFakes&)> prepare = {}, std::vector<state::Override> extra = {})
    {
        fakes.jobs.rows = {jobRow("j1", "Structural Welder"), jobRow("j2", "Site Foreman")};
        if (prepare)
            prepare(fakes);
        // Extras are appended after the fakes' overrides, e.g. a ControlledFuture standing in for
        // the filter options provider.
        std::vector<state::Override> overrides = fakes.overrides();
        for (state::Override& o : extra)
            overrides.push_back(std::move(o));
        host = std::make_unique<DashboardScreenHost>(std::move(overrides), QStringLiteral("/worker/jobs"));
        screen = host->show<WorkerJobsScreen>();
    }

    // Sends real key clicks. Text set in code searches nothing, as textSetInCodeSearchesNothing
    // shows.
    void type(const QString& text) { QTest::keyClicks(screen->searchField()->lineEdit(), text); }
    void clickTab(int index) { testing::clickTab(screen->tabBar(), index); }
    // 300 ms on the clock lets the sheet open. This returns null if no sheet appeared.
    WorkerJobsFilterSheet* openFilters(ManualClock& clock)
    {
        QTest::mouseClick(screen->filterButton()->button(), Qt::LeftButton);
        clock.advance(300);
        return host->window->findChild<WorkerJobsFilterSheet*>();
    }
    // The searches the all-jobs list was built for, in order ("" for none).
    QStringList searches() const
    {
        QStringList out;
        for (const WorkerJobFilter& f : fakes.jobs.built)
            out << f.searchText();
        return out;
    }
};

void pick(AppChoiceGroup* group, const QString& option)
{
    QTest::mouseClick(group->pill(option), Qt::LeftButton);
}

}  // namespace

class TestWorkerJobsScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // The defaults: one header action (the bell), three tabs with the first chosen, and no badge
    // or active filters.
    void layoutOfTheTab()
    {
        ManualClock clock;
        JobsHost h;
        QCOMPARE(h.screen->header()->titleText()->text(), QStringLiteral("Jobs"));
        QCOMPARE(h.screen->header()->actions().size(), 1);
        QVERIFY(qobject_cast<NotificationBellAction*>(h.screen->header()->actions().first()));
        QCOMPARE(h.screen->tabBar()->tabs(), (QStringList{"All Jobs", "Saved", "Map"}));
        QCOMPARE(h.screen->tabBar()->selectedIndex(), 0);
        QCOMPARE(h.screen->searchField()->hint(), QStringLiteral("Search jobs..."));
        QCOMPARE(h.screen->searchField()->textInputAction(), AppTextInputAction::search);
        QCOMPARE(h.screen->filterButton()->badgeText(), QString());
        QCOMPARE(h.screen->activeFilterCount(), 0);
    }

    // The header, the tabs and the hint in the language the screen is built in, and in the one
    // chosen afterwards.
    void theTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("built in Turkish") << "tr"
                                          << "tr";
        QTest::newRow("Turkish chosen afterwards") << "en"
                                                   << "tr";
        QTest::newRow("English chosen afterwards") << "tr"
                                                   << "en";
    }
    void theTextsFollowTheLanguage()
    {
        QFETCH(QString, built);
        QFETCH(QString, chosen);
        ManualClock clock;
        // The language is set before the host is built and switched afterwards, so the texts must
        // follow a change of language and not only the one in force when they were built.
        AppLocalizations::setCurrent(AppLocale(built));
        JobsHost h;
        AppLocalizations::setCurrent(AppLocale(chosen));
        const QString title = h.screen->header()->titleText()->text();
        const QStringList tabs = h.screen->tabBar()->tabs();
        const QString hint = h.screen->searchField()->hint();
        // English is restored before any QCOMPARE, because a failing compare returns early and
        // would leave Turkish set for the tests after it.
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
        const bool turkish = chosen == QLatin1String("tr");
        QCOMPARE(title, turkish ? QString::fromUtf8("İş İlanları") : QStringLiteral("Jobs"));
        const QStringList expectedTabs = turkish
            ? QStringList{QString::fromUtf8("Tüm İlanlar"), QStringLiteral("Kaydedilenler"), QStringLiteral("Harita")}
            : QStringList{QStringLiteral("All Jobs"), QStringLiteral("Saved"), QStringLiteral("Map")};
        QCOMPARE(tabs, expectedTabs);
        QCOMPARE(hint, turkish ? QString::fromUtf8("İş ara...") : QStringLiteral("Search jobs..."));
    }

    void fastTypingSearchesOnceForTheLastText()
    {
        ManualClock clock;
        JobsHost h;
        // The first build, with no search, shows as "".
        QCOMPARE(h.searches(), QStringList{""});
        h.type(QStringLiteral("dev"));
        // The debounce counts 500 ms from the last keystroke. Typing at 0 and 300 ms, then waiting
        // 499 ms, reaches 799 ms and builds nothing. One more millisecond reaches 300 + 500 = 800
        // ms, which gives a single search for the whole text.
        clock.advance(300);
        h.type(QStringLiteral("eloper"));
        clock.advance(499);
        QCOMPARE(h.searches(), QStringList{""});
        QVERIFY(!h.screen->filter().search);
        clock.advance(1);
        QCOMPARE(h.searches(), (QStringList{"", "developer"}));
        QCOMPARE(h.screen->filter().search, std::optional<QString>(QStringLiteral("developer")));
        // Once it has fired, the timer does not fire again with the same text.
        clock.advance(2000);
        QCOMPARE(h.searches(), (QStringList{"", "developer"}));
    }

    void theSearchIsStoredAsTypedAndClearingDropsIt()
    {
        ManualClock clock;
        JobsHost h;
        // The leading and trailing spaces are kept as typed.
        h.type(QStringLiteral(" cook "));
        clock.advance(500);
        QCOMPARE(h.screen->filter().searchText(), QStringLiteral(" cook "));
        // Select-all and Backspace empty the field. After the debounce, search becomes unset
        // rather than an empty string.
        h.screen->searchField()->lineEdit()->selectAll();
        QTest::keyClick(h.screen->searchField()->lineEdit(), Qt::Key_Backspace);
        clock.advance(500);
        QVERIFY(!h.screen->filter().search);
        // The filter without a search was cached: its rows show without a new build.
        QCOMPARE(h.searches(), (QStringList{"", " cook "}));
        auto* list = qobject_cast<WorkerJobList*>(h.screen->pages()->page(0));
        QCOMPARE(list->face(), WorkerJobListPane::Face::list);
        QCOMPARE(list->filter(), WorkerJobFilter{});
    }

    void textSetInCodeSearchesNothing()
    {
        ManualClock clock;
        JobsHost h;
        // setText does not count as typing, so even 1000 ms later no search is made.
        h.screen->searchField()->setText(QStringLiteral("welder"));
        clock.advance(1000);
        QCOMPARE(h.searches(), QStringList{""});
        QVERIFY(!h.screen->filter().search);
    }

    void aTimerDueAfterTheScreenClosedChangesNothing()
    {
        ManualClock clock;
        JobsHost h;
        h.type(QStringLiteral("dev"));
        // The screen is deleted while the debounce is pending. The due timer must not build a
        // search; h.screen is not used after this.
        delete h.screen;
        clock.advance(1000);
        QCOMPARE(h.searches(), QStringList{""});
    }

    void filterSheetOffersTheDefaultsWhileOptionsLoad()
    {
        ManualClock clock;
        // The options future is never resolved, so the provider stays loading while the sheet is
        // open.
        ControlledFuture<WorkerJobFilterOptions> options;
        JobsHost h({}, {options.overrideOf(workerJobFilterOptionsProvider)});
        WorkerJobsFilterSheet* sheet = h.openFilters(clock);
        QVERIFY(sheet);
        // The defaults offer only "All" for categories, five employment types and three work
        // modes.
        const WorkerJobFilterOptions defaults = defaultWorkerJobFilterOptions();
        QCOMPARE(defaults.categories, QStringList{"All"});
        QStringList employment;
        for (const auto& option : sheet->employmentTypeGroup()->options())
            employment << option.label;
        QCOMPARE(employment, (QStringList{"All", "Full-time", "Part-time", "Contract", "Freelance"}));
        QCOMPARE(sheet->categoryGroup()->options().size(), 1);
        QCOMPARE(sheet->workModeGroup()->options().size(), 3);
        QCOMPARE(sheet->choice(), WorkerJobsFilterChoice{});
    }

    // The options read before stay offered while they are read again, and after a read that
    // fails; the defaults only stand in while there never was a value.
    void filterSheetKeepsTheLastOptionsOverAReload_data()
    {
        QTest::addColumn<bool>("loadedFirst");
        QTest::addColumn<QString>("reload");  // "" none, "pending", "failed"
        QTest::addColumn<bool>("offersLoaded");
        QTest::newRow("loaded") << true << "" << true;
        QTest::newRow("reloading") << true << "pending" << true;
        QTest::newRow("a reload failed") << true << "failed" << true;
        QTest::newRow("the first read failed") << false << "failed" << false;
    }
    void filterSheetKeepsTheLastOptionsOverAReload()
    {
        QFETCH(bool, loadedFirst);
        QFETCH(QString, reload);
        QFETCH(bool, offersLoaded);
        ManualClock clock;
        ControlledFuture<WorkerJobFilterOptions> options;
        JobsHost h({}, {options.overrideOf(workerJobFilterOptionsProvider)});
        state::ProviderContainer& container = h.host->container();
        // Each group begins with "All", like the defaults, but has different items, so the two
        // sets can be told apart.
        const WorkerJobFilterOptions loaded{{"All", "Welding", "Logistics"}, {"All", "Seasonal"}, {"All", "Hybrid"}};
        if (loadedFirst) {
            // Resolves the first read, waits for the data, and sets up a new unresolved result for
            // any read that follows.
            options.resolve(loaded);
            QTRY_VERIFY(container.read(workerJobFilterOptionsProvider).hasData());
            options.pending();
            // Only the reload rows invalidate, and that reload stays loading until it is failed or
            // left pending.
            if (!reload.isEmpty())
                container.invalidate(workerJobFilterOptionsProvider);
            QTRY_VERIFY(reload.isEmpty() || container.read(workerJobFilterOptionsProvider).isLoading());
        }
        if (reload == QLatin1String("failed")) {
            // In the last row, this failure is the first and only read, so the defaults are
            // expected.
            options.fail(QStringLiteral("offline"));
            QTRY_VERIFY(container.read(workerJobFilterOptionsProvider).hasError());
        }

        WorkerJobsFilterSheet* sheet = h.openFilters(clock);
        QVERIFY(sheet);
        const WorkerJobFilterOptions expected = offersLoaded ? loaded : defaultWorkerJobFilterOptions();
        const auto labels = [](AppChoiceGroup* group) {
            QStringList out;
            for (const auto& option : group->options())
                out << option.label;
            return out;
        };
        QCOMPARE(labels(sheet->categoryGroup()), expected.categories);
        QCOMPARE(labels(sheet->employmentTypeGroup()), expected.employmentTypes);
        QCOMPARE(labels(sheet->workModeGroup()), expected.workModes);
    }

    // "Reset" and "Apply Filters" share the sheet's width in two equal halves 12 apart.
    void filterSheetButtonsShareTheWidth()
    {
        ManualClock clock;
        JobsHost h;
        WorkerJobsFilterSheet* sheet = h.openFilters(clock);
        // The widths may differ by 1 px when the space does not split evenly.
        const QRect reset = sheet->resetButton()->geometry();
        const QRect apply = sheet->applyButton()->geometry();
        QVERIFY(std::abs(reset.width() - apply.width()) <= 1);
        // QRect::right() is left + width − 1, hence the extra 1. For example, reset at 0..193 and
        // apply starting at 206 gives 206 − 193 − 1 = 12.
        QCOMPARE(apply.left() - reset.right() - 1, 12);
        const QWidget* row = sheet->resetButton()->parentWidget();
        // Together the two buttons span the whole row.
        QCOMPARE(reset.left(), 0);
        QCOMPARE(apply.right(), row->width() - 1);
    }

    void resetThenDismissChangesNothing()
    {
        ManualClock clock;
        JobsHost h;
        WorkerJobsFilterSheet* sheet = h.openFilters(clock);
        pick(sheet->categoryGroup(), QStringLiteral("Construction"));
        QCOMPARE(sheet->choice().category, QStringLiteral("Construction"));
        // Tapping the chosen option keeps it chosen.
        pick(sheet->categoryGroup(), QStringLiteral("Construction"));
        QCOMPARE(sheet->choice().category, QStringLiteral("Construction"));
        QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
        QCOMPARE(sheet->choice(), WorkerJobsFilterChoice{});
        // Reset clears the choice but leaves the sheet open.
        QVERIFY(sheet->isVisible());
        pick(sheet->workModeGroup(), QStringLiteral("Remote"));
        // The pick made after the reset is dropped when the sheet is closed without Apply.
        QTest::mouseClick(AppBottomSheet::of(sheet)->closeButton(), Qt::LeftButton);
        // 400 ms covers the close animation. QTRY waits for the sheet to be deleted.
        clock.advance(400);
        QTRY_VERIFY(!h.host->window->findChild<WorkerJobsFilterSheet*>());
        QCOMPARE(h.screen->filter(), WorkerJobFilter{});
        QCOMPARE(h.screen->filterButton()->badgeText(), QString());
        // Only the initial build happened, so dismissing rebuilt nothing.
        QCOMPARE(h.fakes.jobs.built.size(), 1);
    }

    void applyFiltersSetsTheBadgeAndRebindsThePages()
    {
        ManualClock clock;
        JobsHost h;
        // The saved tab is opened first so that both list pages exist and both must pick up the
        // new filter.
        h.clickTab(1);
        clock.advance(400);
        WorkerJobsFilterSheet* sheet = h.openFilters(clock);
        pick(sheet->categoryGroup(), QStringLiteral("Transport"));
        pick(sheet->workModeGroup(), QStringLiteral("On-site"));
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        clock.advance(400);
        // The badge counts the non-default choices: category plus work mode makes "2".
        QTRY_COMPARE(h.screen->filterButton()->badgeText(), QStringLiteral("2"));
        QCOMPARE(h.screen->activeFilterCount(), 2);
        WorkerJobFilter expected;
        expected.category = QStringLiteral("Transport");
        expected.workMode = QStringLiteral("On-site");
        QCOMPARE(h.screen->filter(), expected);
        QCOMPARE(qobject_cast<WorkerJobListPane*>(h.screen->pages()->page(0))->filter(), expected);
        QCOMPARE(qobject_cast<WorkerJobListPane*>(h.screen->pages()->page(1))->filter(), expected);
        // Both fakes were last built with the applied filter.
        QCOMPARE(h.fakes.jobs.built.last(), expected);
        QCOMPARE(h.fakes.savedJobs.built.last(), expected);

        // Reset and apply clears every filter; the first filter's rows were cached.
        sheet = h.openFilters(clock);
        QCOMPARE(sheet->choice().category, QStringLiteral("Transport"));
        QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        clock.advance(400);
        QTRY_COMPARE(h.screen->filterButton()->badgeText(), QString());
        QVERIFY(!h.screen->filterButton()->badge()->isVisible());
        QCOMPARE(h.screen->filter(), WorkerJobFilter{});
        // There is still no third build: the initial default filter plus Transport makes two, and
        // the reset filter's rows come from the cache.
        QCOMPARE(h.fakes.jobs.built.size(), 2);
        QCOMPARE(qobject_cast<WorkerJobListPane*>(h.screen->pages()->page(0))->face(), WorkerJobListPane::Face::list);
    }

    // The tabs in the screen's focus chain: Tab reaches them, Space selects the focused one and
    // the page area follows, as after a tap.
    void theTabsSwitchPagesFromTheKeyboard()
    {
        ManualClock clock;
        JobsHost h;
        // The window must be active for focus changes and key events to reach the tabs.
        QApplication::setActiveWindow(h.host->window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.host->window.get()));
        GlassTabBar* tabs = h.screen->tabBar();
        tabs->tab(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs->tab(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tabs->tab(1));
        // Space selects the tab at once; the saved page is checked after the 400 ms slide.
        QTest::keyClick(tabs->tab(1), Qt::Key_Space);
        QCOMPARE(h.screen->selectedPage(), 1);
        QCOMPARE(tabs->selectedIndex(), 1);
        clock.advance(400);
        QVERIFY(qobject_cast<WorkerSavedJobList*>(h.screen->pages()->page(1)));
        QVERIFY(h.screen->pages()->page(1)->isVisible());
    }

    void pagesAreBuiltOnDemandAndKept()
    {
        ManualClock clock;
        JobsHost h;
        SlidingPageArea* pages = h.screen->pages();
        // A QPointer goes null if the page is destroyed, which makes it possible to prove that the
        // same page is kept.
        QPointer<QWidget> all = pages->page(0);
        QVERIFY(qobject_cast<WorkerJobList*>(all));
        QVERIFY(!pages->page(1));
        QVERIFY(!pages->page(2));
        QTRY_COMPARE(qobject_cast<WorkerJobList*>(all)->face(), WorkerJobListPane::Face::list);
        qobject_cast<WorkerJobList*>(all)->scrollArea()->resize(400, 80);

        h.clickTab(2);
        QCOMPARE(h.screen->selectedPage(), 2);
        QCOMPARE(h.screen->tabBar()->selectedIndex(), 2);
        // The page area slides for 400 ms of manual clock after the tap.
        QVERIFY(pages->isSliding());
        clock.advance(400);
        QVERIFY(!pages->isSliding());
        QVERIFY(qobject_cast<WorkerJobMapView*>(pages->page(2)));
        // Going straight from tab 0 to tab 2 does not build the saved page in between.
        QVERIFY(!pages->page(1));
        QVERIFY(pages->page(2)->isVisible());

        h.clickTab(0);
        clock.advance(400);
        // The same all-jobs page comes back, and it makes no new build.
        QCOMPARE(pages->page(0), all.data());
        QVERIFY(all->isVisible());
        QCOMPARE(h.fakes.jobs.built.size(), 1);

        h.clickTab(1);
        clock.advance(400);
        QVERIFY(qobject_cast<WorkerSavedJobList*>(pages->page(1)));
    }

    void listFaces_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("face");
        QTest::addColumn<QString>("message");
        // The face is passed as an int so the column can hold the enum values.
        QTest::newRow("no jobs") << false << QString() << int(WorkerJobListPane::Face::empty) << "No jobs found";
        QTest::newRow("no saved jobs") << true << QString() << int(WorkerJobListPane::Face::empty) << "No saved jobs";
        // The error text is shown wrapped as "Error: Exception: <text>".
        QTest::newRow("jobs failed") << false << "timeout" << int(WorkerJobListPane::Face::error)
                                     << "Error: Exception: timeout";
        QTest::newRow("saved failed") << true << "timeout" << int(WorkerJobListPane::Face::error)
                                      << "Error: Exception: timeout";
    }
    void listFaces()
    {
        QFETCH(bool, saved);
        QFETCH(QString, error);
        QFETCH(int, face);
        QFETCH(QString, message);
        ManualClock clock;
        // Captures by reference. hold() keeps the family's result pending, so the pane first shows
        // its skeleton.
        JobsHost h([&](WorkerJobsFakes& f) {
            FakeJobFamily& family = saved ? f.savedJobs : f.jobs;
            family.rows = {};
            if (!error.isEmpty())
                family.error = error;
            family.hold();
        });
        // The saved page is only built once its tab is chosen, so the test opens it before reading
        // page(1).
        if (saved) {
            h.clickTab(1);
            clock.advance(400);
        }
        auto* list = qobject_cast<WorkerJobListPane*>(h.screen->pages()->page(saved ? 1 : 0));
        QCOMPARE(list->face(), WorkerJobListPane::Face::skeleton);
        // The skeleton face shows five placeholder cards.
        QCOMPARE(list->findChildren<WorkerJobCardSkeleton*>().size(), 5);
        (saved ? h.fakes.savedJobs : h.fakes.jobs).release();
        QTRY_COMPARE(int(list->face()), face);
        QCOMPARE(list->messageText()->text(), message);
        QVERIFY(list->messageText()->isVisible());
    }

    void cardsCarryTheSavedAndAppliedMarks()
    {
        ManualClock clock;
        JobsHost h([](WorkerJobsFakes& f) {
            // j1 is applied and j2 is saved; the saved list adds a closed j9.
            f.savedIds = {"j2"};
            f.appliedIds = {"j1"};
            f.savedJobs.rows
                = {jobRow("j2", "Site Foreman"), jobRow("j9", "Concrete Worker", "Prizren", std::nullopt, "closed")};
        });
        auto* all = qobject_cast<WorkerJobList*>(h.screen->pages()->page(0));
        QTRY_COMPARE(all->face(), WorkerJobListPane::Face::list);
        // The keys follow the row order the fake returned.
        QCOMPARE(all->list()->keys(), (QStringList{"j1", "j2"}));
        auto* first = qobject_cast<WorkerJobCard*>(all->list()->tile("j1"));
        auto* second = qobject_cast<WorkerJobCard*>(all->list()->tile("j2"));
        QVERIFY(!first->showsSaved());
        // j1, which is not saved, shows "View Details"; j2, which is saved, shows "View & Apply".
        QCOMPARE(first->detailsButton()->label(), QStringLiteral("View Details"));
        QVERIFY(second->showsSaved());
        QCOMPARE(second->detailsButton()->label(), QStringLiteral("View & Apply"));
        // Cards on the all-jobs list are not in saved mode.
        QVERIFY(!first->savedMode());

        h.clickTab(1);
        clock.advance(400);
        auto* saved = qobject_cast<WorkerSavedJobList*>(h.screen->pages()->page(1));
        QTRY_COMPARE(saved->face(), WorkerJobListPane::Face::list);
        QCOMPARE(saved->list()->keys(), (QStringList{"j2", "j9"}));
        auto* closed = qobject_cast<WorkerJobCard*>(saved->list()->tile("j9"));
        // On the saved list, the card is in saved mode and marked both saved and closed.
        QVERIFY(closed->savedMode());
        QVERIFY(closed->showsSaved());
        QVERIFY(closed->isClosed());
    }
};

QTEST_MAIN(TestWorkerJobsScreen)
#include "tst_worker_jobs_screen.moc"
