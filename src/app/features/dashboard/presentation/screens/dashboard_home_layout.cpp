/*
 * Lays out a root header with the brand logo above a DashboardOverviewSection, with setters for
 * the section's greeting, title, statistics and content. The content shows one face at a time:
 * skeleton, alert, empty or list. Each show method reuses the current widget when its face is
 * already up. Otherwise it builds a new widget, hands it to the section and nulls the other faces'
 * pointers. Statistics likewise switch between skeleton cards and real cards. The logo height
 * follows the desktop breakpoint as the window resizes.
 */
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"

#include "core/utils/app_breakpoints.h"
#include "features/dashboard/presentation/screens/dashboard_home_style.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/dashboard/dashboard_empty_card.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/dashboard/dashboard_stat_card.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

DashboardHomeLayout::DashboardHomeLayout(QWidget* parent) : QWidget(parent)
{
    m_logo = new AppBrandLogo(dashboardHomeStyle().logoHeight, true);
    m_logo->setLogoAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header = AppScreenHeader::root(m_logo);
    // The section starts with empty texts, no statistics and no content; the setters and show
    // methods fill it later.
    m_overview = new DashboardOverviewSection(QString(), QString(), {}, QString(), nullptr);
    using namespace layout;
    setColumn(this, {m_header, fill(new DesktopContentWrapper(m_overview))});
    // Both callbacks re-check the breakpoint. The call after it sets the logo for the starting
    // size.
    new WindowResizeFollower(
        this, [this] { applyBreakpoint(); }, [this] { applyBreakpoint(); });
    applyBreakpoint();
}

void DashboardHomeLayout::applyBreakpoint()
{
    const DashboardHomeStyle& s = dashboardHomeStyle();
    const qreal height = AppBreakpoints::isDesktop(this) ? s.desktopLogoHeight : s.logoHeight;
    // The logo is resized only on a real change. updateGeometry makes the header re-lay out for
    // the new height.
    if (m_logo->logoHeight() != height) {
        m_logo->setLogoHeight(height);
        m_header->updateGeometry();
    }
}

void DashboardHomeLayout::setGreeting(const QString& greeting, const QString& name)
{
    m_overview->setGreeting(greeting);
    m_overview->setName(name);
}

void DashboardHomeLayout::setSectionTitle(const QString& title)
{
    m_overview->setSectionTitle(title);
}

void DashboardHomeLayout::showStatistics(const QList<Statistic>& statistics)
{
    // Real cards are updated in place only when the count matches. For example, 3 cards and 3
    // statistics are updated in place, while 4 statistics rebuild every card. In-place updates
    // change value and label but not colour.
    if (!m_statSkeletons && m_statCards.size() == statistics.size()) {
        for (int i = 0; i < statistics.size(); ++i) {
            auto* card = static_cast<DashboardStatCard*>(m_statCards[i]);
            card->setValue(statistics[i].value);
            card->labelText()->setText(statistics[i].label);
        }
        return;
    }
    // A new set of cards is built and handed to the section in place of the old ones.
    m_statCards.clear();
    for (const Statistic& statistic : statistics)
        m_statCards.append(new DashboardStatCard(statistic.value, statistic.label, statistic.color));
    m_statSkeletons = false;
    m_overview->setStatistics(m_statCards);
}

void DashboardHomeLayout::showStatisticSkeletons(int count)
{
    // Skeleton cards already shown in the same number are kept.
    if (m_statSkeletons && m_statCards.size() == count)
        return;
    m_statCards.clear();
    for (int i = 0; i < count; ++i)
        m_statCards.append(new AppSkeletonizer(new DashboardStatCardSkeleton));
    m_statSkeletons = true;
    m_overview->setStatistics(m_statCards);
}

void DashboardHomeLayout::showSkeletonList(int count, const std::function<QWidget*()>& makeBone)
{
    // An existing skeleton is kept even when count differs. A new count takes effect only after
    // another face has been shown.
    if (m_face == Face::skeleton)
        return;
    std::vector<layout::Item> bones;
    for (int i = 0; i < count; ++i)
        bones.push_back(makeBone());
    QWidget* column = layout::column(bones, {.spacing = dashboardHomeStyle().tileSpacing});
    m_face = Face::skeleton;
    // The other faces' pointers are cleared because the section's content is replaced. m_face then
    // guards every later use of the remaining pointer.
    m_alert = nullptr;
    m_empty = nullptr;
    m_list = nullptr;
    m_overview->setContent(new AppSkeletonizer(column));
}

void DashboardHomeLayout::showAlert(const QString& title, const QString& message)
{
    // An alert already shown just takes the new title and message.
    if (m_face == Face::alert) {
        m_alert->setTitle(title);
        m_alert->setMessage(message);
        return;
    }
    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")), title,
                           message);
    m_face = Face::alert;
    m_empty = nullptr;
    m_list = nullptr;
    m_overview->setContent(m_alert);
}

void DashboardHomeLayout::showEmpty(const QString& message)
{
    // An empty card already shown just takes the new message.
    if (m_face == Face::empty) {
        m_empty->messageText()->setText(message);
        return;
    }
    m_empty = new DashboardEmptyCard(message);
    m_face = Face::empty;
    m_alert = nullptr;
    m_list = nullptr;
    m_overview->setContent(m_empty);
}

KeyedTileList* DashboardHomeLayout::showList()
{
    // Repeated calls return the same list, so callers can update its keyed tiles in place.
    if (m_face == Face::list)
        return m_list;
    m_list = new KeyedTileList;
    const int spacing = dashboardHomeStyle().tileSpacing;
    m_list->setSpacing(spacing);
    // The bottom margin equals the tile spacing, leaving one gap below the last tile.
    m_list->setContentsMargins(0, 0, 0, spacing);
    m_face = Face::list;
    m_alert = nullptr;
    m_empty = nullptr;
    m_overview->setContent(m_list);
    return m_list;
}

}  // namespace talvine
