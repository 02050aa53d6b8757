/*
 * Runs the worker's Jobs tab: a tab bar, a search field, a filter button and a sliding area of
 * three lazily built pages (all jobs, saved jobs, map). The three filter choices and the settled
 * search text live on the screen, and filter() folds them into one WorkerJobFilter. Search edits
 * go through a timer, and filter-sheet picks go through an async action; both end in applyFilter,
 * which refreshes the button's count and hands the new filter to each page. Pages built later read
 * filter() in their factory, so they start with the current filter.
 */
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"

#include "clock/clock.h"
#include "core/localization/app_localizations.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_list.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "features/dashboard/presentation/widgets/worker/worker_saved_job_list.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "state/provider_container.h"

#include <QEvent>

namespace talvine {

namespace {

// Choices are compared with this exact string, so it must match the "All" defaults the header
// gives the three choice fields.
const QString kAll = QStringLiteral("All");

}  // namespace

WorkerJobsScreen::WorkerJobsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("WorkerJobsScreen"));
    using namespace layout;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_header = AppScreenHeader::nested(l10n.jobs());
    // The bell action shares the screen's container for its own state.
    m_header->addAction(new NotificationBellAction(m_container));

    m_tabs = new GlassTabBar({l10n.allJobs(), l10n.saved(), l10n.map()}, m_page);
    connect(m_tabs, &GlassTabBar::selected, this, &WorkerJobsScreen::onTabSelected);

    m_search = new AppTextField(AppFieldStyle::Preset::search);
    m_search->setObjectName(QStringLiteral("workerJobsSearch"));
    m_search->setHint(l10n.searchJobs());
    m_search->setTextInputAction(AppTextInputAction::search);
    m_search->setTextCapitalization(AppTextCapitalization::none);
    connect(m_search, &AppTextField::textEdited, this, &WorkerJobsScreen::onSearchChanged);

    // At construction every choice is still "All", so the button starts with a count of 0.
    m_filterButton = new WorkerJobsFilterButton(activeFilterCount());
    connect(m_filterButton, &WorkerJobsFilterButton::pressed, this, &WorkerJobsScreen::openFilterSheet);

    // The page factories capture a pointer to the container, because a lambda cannot capture the
    // reference member by value.
    state::ProviderContainer* scope = &m_container;
    // Each factory runs only when its page is first shown and calls filter() at that moment, so a
    // late page picks up whatever filter is current.
    m_pages = new SlidingPageArea({
        [this, scope] { return new WorkerJobList(*scope, filter()); },
        [this, scope] { return new WorkerSavedJobList(*scope, filter()); },
        [this, scope] { return new WorkerJobMapView(*scope, filter()); },
    });

    const WorkerTabsStyle& s = workerTabsStyle().of(this);
    QWidget* page = column({m_tabs, gap(s.tabsGap),
                            row({fill(m_search), gap(s.searchGap), m_filterButton}, {.cross = Qt::AlignVCenter}),
                            gap(s.pagesGap), fill(m_pages)},
                           {.padding = s.screenPadding});
    setColumn(this, {m_header, fill(new DesktopContentWrapper(page))});

    // Kept alive while the tab shows: the sheet offers the current options, the pages mark
    // applied jobs.
    m_container.listen(workerAppliedJobIdsProvider, this, [](const auto&) {});
    // The empty callbacks only keep these providers subscribed for the screen's lifetime.
    m_container.listen(workerJobFilterOptionsProvider, this, [](const auto&) {});
}

void WorkerJobsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a language change is handled here. It retranslates the header, the tab labels and the
    // search hint; the pages and the filter button are left as they are.
    if (event->type() != QEvent::LanguageChange)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_header->setTitle(l10n.jobs());
    m_tabs->setTabs({l10n.allJobs(), l10n.saved(), l10n.map()});
    m_search->setHint(l10n.searchJobs());
}

WorkerJobFilter WorkerJobsScreen::filter() const
{
    WorkerJobFilter filter;
    filter.category = m_category;
    filter.employmentType = m_employmentType;
    // An empty search leaves the search field at its default instead of setting an empty term.
    if (!m_searchText.isEmpty())
        filter.search = m_searchText;
    filter.workMode = m_workMode;
    return filter;
}

int WorkerJobsScreen::activeFilterCount() const
{
    int count = 0;
    // For example, with category "Design" and the other two choices at "All", the count is 1.
    for (const QString* choice : {&m_category, &m_employmentType, &m_workMode})
        count += *choice != kAll ? 1 : 0;
    return count;
}

void WorkerJobsScreen::onSearchChanged(const QString& text)
{
    // Each edit stores a new timer in m_debounce. The text is captured by value and becomes
    // m_searchText only when the timer fires after kSearchDebounceMs (500 ms).
    m_debounce = Clock::instance().callAfter(kSearchDebounceMs, [this, text] {
        m_searchText = text;
        applyFilter();
    });
}

void WorkerJobsScreen::onTabSelected(int index)
{
    // The index is stored for selectedPage(), and the tab bar and the page area are kept on the
    // same index.
    m_page = index;
    m_tabs->setSelectedIndex(index);
    m_pages->setCurrentIndex(index);
}

void WorkerJobsScreen::openFilterSheet()
{
    // The defaults only while the options have no value; a reload or a failed one keeps the last.
    const WorkerJobFilterOptions offered
        = m_container.read(workerJobFilterOptionsProvider).valueOr(defaultWorkerJobFilterOptions());
    const WorkerJobsFilterChoice current{m_category, m_employmentType, m_workMode};
    m_filterSheet.run([this, offered, current] { return showWorkerJobsFilterSheet(this, offered, current); },
                      AsyncActionSteps<std::optional<WorkerJobsFilterChoice>>{
                          .done = [this](std::optional<WorkerJobsFilterChoice> picked) {
                              // A dismissed sheet yields no value and leaves the three choices
                              // unchanged.
                              if (!picked)
                                  return;
                              m_category = picked->category;
                              m_employmentType = picked->employmentType;
                              m_workMode = picked->workMode;
                              applyFilter();
                          }});
}

void WorkerJobsScreen::applyFilter()
{
    // The button count is refreshed first, so it matches the choices even if no page has been
    // built yet.
    m_filterButton->setActiveFilterCount(activeFilterCount());
    const WorkerJobFilter current = filter();
    for (int i = 0; i < m_pages->count(); ++i) {
        QWidget* page = m_pages->page(i);
        // Pages are matched by type: list panes and the map get the filter, and any other widget
        // (or a null page) is skipped.
        if (auto* list = qobject_cast<WorkerJobListPane*>(page))
            list->setFilter(current);
        else if (auto* map = qobject_cast<WorkerJobMapView*>(page))
            map->setFilter(current);
    }
}

}  // namespace talvine
