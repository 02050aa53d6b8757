#pragma once

#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/data/models/company_talent_models.h"
#include "shared/widgets/app/async_action.h"

#include <QHash>
#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AnimationController;
class AppScreenHeader;
class AppTextField;
class CompanyTalentDiscoverContent;
class GlassTabBar;
class SlidingPageArea;
class WorkerJobsFilterButton;

// The company's talent tab: Discover (every worker), Saved (the company's saved workers) and
// Applicants under a tab bar. The two worker pages share one filter, driven by the search field
// (every keystroke searches) and the filter sheet; the search row hides on the Applicants page.
// Pages are built when shown and go when left; the screen keeps each grid's scroll offset.
class CompanyTalentScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchRowMs = 280;

    explicit CompanyTalentScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    AppScreenHeader* header() const { return m_header; }
    GlassTabBar* tabBar() const { return m_tabs; }
    AppTextField* searchField() const { return m_search; }
    WorkerJobsFilterButton* filterButton() const { return m_filterButton; }
    // The search row's holder, whose height follows the row's reveal.
    QWidget* searchRow() const { return m_searchRow; }
    SlidingPageArea* pages() const { return m_pages; }
    int selectedTab() const { return m_tab; }
    const CompanyTalentFilter& filter() const { return m_filter; }
    // The worker page shown now, or nullptr on the Applicants page.
    CompanyTalentDiscoverContent* workerPage() const;

private:
    void onTabSelected(int index);
    void openFilters();
    void setFilter(const CompanyTalentFilter& filter);

    state::ProviderContainer& m_container;
    int m_tab = 0;
    CompanyTalentFilter m_filter;
    QHash<QString, int> m_scrollOffsets;
    AppScreenHeader* m_header;
    GlassTabBar* m_tabs;
    AppTextField* m_search;
    WorkerJobsFilterButton* m_filterButton;
    QWidget* m_searchRow;
    AnimationController* m_searchReveal;
    SlidingPageArea* m_pages;
    AsyncAction m_filterSheet{this, lcDashboard};
};

}  // namespace talvine
