#pragma once

#include "clock/clock_timer.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "shared/widgets/app/async_action.h"

#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppScreenHeader;
class AppTextField;
class GlassTabBar;
class SlidingPageArea;
class WorkerJobsFilterButton;

// The worker's Jobs tab, in the interface language: a search with its debounce, three filter choices behind the filter
// button and three pages for the current filter, all jobs, the saved jobs and the job map,
// changed only by the tab bar. A page is built the first time it is shown and kept; a new
// filter goes to every page built so far.
class WorkerJobsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 500;

    explicit WorkerJobsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    // The filter the pages show: the three choices and the search text stored by the debounce.
    WorkerJobFilter filter() const;
    // How many of the three choices are not "All".
    int activeFilterCount() const;
    int selectedPage() const { return m_page; }

    AppScreenHeader* header() const { return m_header; }
    GlassTabBar* tabBar() const { return m_tabs; }
    AppTextField* searchField() const { return m_search; }
    WorkerJobsFilterButton* filterButton() const { return m_filterButton; }
    SlidingPageArea* pages() const { return m_pages; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void onSearchChanged(const QString& text);
    void onTabSelected(int index);
    void openFilterSheet();
    void applyFilter();

    state::ProviderContainer& m_container;
    QString m_searchText;
    ClockTimer m_debounce;
    QString m_category = QStringLiteral("All");
    QString m_employmentType = QStringLiteral("All");
    QString m_workMode = QStringLiteral("All");
    int m_page = 0;
    AsyncAction m_filterSheet{this, lcDashboard};

    AppScreenHeader* m_header;
    GlassTabBar* m_tabs;
    AppTextField* m_search;
    WorkerJobsFilterButton* m_filterButton;
    SlidingPageArea* m_pages;
};

}  // namespace talvine
