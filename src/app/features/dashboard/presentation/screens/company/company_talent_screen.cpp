/*
 * Builds the talent screen's header, tab bar, search row and sliding pages, and keeps one
 * CompanyTalentFilter that both worker pages read. Search edits and the filter sheet's result both
 * pass through setFilter. It syncs the search text and the filter badge, then pushes the filter to
 * each worker page that exists at that moment. Pages built later take m_filter from their factory
 * instead. A tab change slides the pages and animates the search row, whose height follows an
 * eased 0..1 controller value.
 */
#include "features/dashboard/presentation/screens/company/company_talent_screen.h"

#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_filter_sheet.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/glass_tab_bar.h"

#include <QLineEdit>

#include <cmath>

namespace talvine {

namespace {

// Index of "Applicants" among the tab labels and page factories below (the third entry). It is the
// only tab that collapses the search row.
constexpr int kApplicantsTab = 2;

// Shows its row at a fraction of the row's height, clipped, the row standing at the top; the
// fraction animates the row in and out.
class SearchRowReveal : public QWidget {
public:
    // Reparenting makes this widget own and clip the row. The fixed vertical policy lets the
    // height set by setFraction decide the row's space in the column.
    explicit SearchRowReveal(QWidget* row) : m_row(row)
    {
        m_row->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setFraction(qreal fraction)
    {
        m_fraction = fraction;
        // The height is the row's hint scaled and rounded. For example, a 56 px row at fraction
        // 0.5 gets 28 px.
        setFixedHeight(int(std::lround(m_row->sizeHint().height() * fraction)));
        // At 0 the row is hidden, so its field and button take no input while collapsed.
        m_row->setVisible(fraction > 0);
    }

    QSize sizeHint() const override { return {m_row->sizeHint().width(), height()}; }
    // A zero minimum width lets the layout narrow the holder freely. The minimum height is the
    // revealed height now set.
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    // The row always keeps its full hint height from the top, so a partial reveal clips its lower
    // part instead of squeezing it.
    void resizeEvent(QResizeEvent*) override { m_row->setGeometry(0, 0, width(), m_row->sizeHint().height()); }

private:
    QWidget* m_row;
    qreal m_fraction = 1;
};

}  // namespace

CompanyTalentScreen::CompanyTalentScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("CompanyTalentScreen"));
    using namespace layout;
    const TalentScreenStyle& s = talentScreenStyle();
    m_header = AppScreenHeader::nested(QStringLiteral("Talent"), {.centered = true});
    m_header->addAction(new NotificationBellAction(m_container));

    // m_tab is still 0 here, so the bar starts on Discover.
    m_tabs = new GlassTabBar({QStringLiteral("Discover"), QStringLiteral("Saved"), QStringLiteral("Applicants")}, m_tab,
                             s.tabPadding);
    connect(m_tabs, &GlassTabBar::selected, this, &CompanyTalentScreen::onTabSelected);

    m_search = new AppTextField(AppFieldStyle::Preset::search);
    m_search->setObjectName(QStringLiteral("company-talent-search"));
    m_search->setHint(QStringLiteral("Search workers..."));
    m_search->setTextInputAction(AppTextInputAction::search);
    m_search->setTextCapitalization(AppTextCapitalization::none);
    // Every edit is a search of its own: no delay, no trimming.
    connect(m_search, &AppTextField::textEdited, this,
            [this](const QString& text) { setFilter(m_filter.copyWith({.search = text})); });
    // The badge starts from the count of the initial filter and is kept in step by setFilter.
    m_filterButton = new WorkerJobsFilterButton(m_filter.activeFilterCount());
    m_filterButton->setObjectName(QStringLiteral("company-talent-filter-button"));
    connect(m_filterButton, &WorkerJobsFilterButton::pressed, this, &CompanyTalentScreen::openFilters);
    auto* reveal = new SearchRowReveal(row({fill(m_search), gap(s.searchFilterGap), m_filterButton},
                                           {.padding = s.searchRowPadding, .cross = Qt::AlignVCenter}));
    m_searchRow = reveal;
    // Both the holder and the controller start at 1, matching the Discover tab the screen opens
    // on.
    reveal->setFraction(1);
    m_searchReveal = new AnimationController(this);
    m_searchReveal->setDuration(kSearchRowMs);
    m_searchReveal->setValue(1);
    connect(m_searchReveal, &AnimationController::valueChanged, this,
            [this, reveal](qreal value) { reveal->setFraction(MotionCurves::easeOutCubic().valueForProgress(value)); });

    // Pages go when they are left, so the saved ids and the search of a page shown again load
    // as they would on a first show; the grids' offsets stay in m_scrollOffsets.
    const auto workerPage = [this](bool savedOnly) {
        // Each call builds a fresh page from the filter current at that moment. All pages share
        // the same m_scrollOffsets hash. savedOnly picks the Saved variant.
        return [this, savedOnly]() -> QWidget* {
            return new CompanyTalentDiscoverContent(m_container, m_filter, savedOnly, &m_scrollOffsets);
        };
    };
    // Factory order must match the tab labels: Discover 0, Saved 1, Applicants 2. onTabSelected
    // passes the tab index straight to setCurrentIndex.
    m_pages = new SlidingPageArea({workerPage(false), workerPage(true),
                                   [this]() -> QWidget* { return new CompanyTalentApplicantsContent(m_container); }});
    m_pages->setDisposesLeftPages(true);

    QWidget* body = column({m_tabs, gap(s.tabGap), m_searchRow, fill(m_pages)});
    setColumn(this, {m_header, fill(new DesktopContentWrapper(body, s.desktopPadding))});
}

CompanyTalentDiscoverContent* CompanyTalentScreen::workerPage() const
{
    // The cast, not the index, decides the result. It is nullptr for the Applicants page or any
    // page that is not a worker page.
    return qobject_cast<CompanyTalentDiscoverContent*>(m_pages->page(m_pages->currentIndex()));
}

void CompanyTalentScreen::onTabSelected(int index)
{
    // Selecting the tab already shown does nothing: no animation and no page change.
    if (index == m_tab)
        return;
    m_tab = index;
    m_tabs->setSelectedIndex(index);
    // The row collapses to 0 only on Applicants. Moving between Discover and Saved animates
    // towards 1, where the row already stands.
    m_searchReveal->animateTo(index == kApplicantsTab ? 0.0 : 1.0);
    m_pages->setCurrentIndex(index);
}

void CompanyTalentScreen::openFilters()
{
    // The sheet opens at once, over this screen's window; the action guards the screen after it.
    const CompanyTalentFilter filter = m_filter;
    // The sheet starts from the filter copied when it was opened. When it is dismissed without a
    // choice, the done step gets no value and the filter stays as it is.
    m_filterSheet.run(
        [this, filter] { return showCompanyTalentFilterSheet(this, filter); },
        AsyncActionSteps<std::optional<CompanyTalentFilter>>{.done = [this](std::optional<CompanyTalentFilter> chosen) {
            if (chosen)
                setFilter(*chosen);
        }});
}

void CompanyTalentScreen::setFilter(const CompanyTalentFilter& filter)
{
    m_filter = filter;
    // After a keystroke the field already holds the search, so typing is left untouched. A search
    // from the sheet may differ; then the text is replaced and the cursor put at its end.
    if (m_search->text() != m_filter.search()) {
        m_search->setText(m_filter.search());
        if (QLineEdit* line = m_search->lineEdit())
            line->setCursorPosition(int(m_filter.search().size()));
    }
    m_filterButton->setActiveFilterCount(m_filter.activeFilterCount());
    // Every built page gets the new filter; the Applicants page fails the cast and is skipped.
    // Pages not built yet read m_filter when created.
    for (int i = 0; i < m_pages->count(); ++i) {
        if (auto* page = qobject_cast<CompanyTalentDiscoverContent*>(m_pages->page(i)))
            page->setFilter(m_filter);
    }
}

}  // namespace talvine
