/*
 * Builds the filter button: an outline icon button with the tune glyph, set in a row whose padding
 * on the top, right and bottom leaves room for a count badge. The badge is a separate child placed
 * by hand. setActiveFilterCount sets its label, its visibility and the button's accessible
 * description, then placeBadge moves it; resizeEvent places it again because the button's geometry
 * changes with the layout.
 */
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/status/app_count_badge.h"

namespace talvine {
namespace {

constexpr int kIconSize = 18;

}  // namespace

WorkerJobsFilterButton::WorkerJobsFilterButton(int activeFilterCount, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkerJobsFilterButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button = new AppIconButton(AppIcon::material(QStringLiteral("tune")).withSize(kIconSize),
                                 AppButtonVariant::outline, AppButtonSize::md);
    m_button->setAccessibleName(QStringLiteral("Filters"));
    layout::setRow(this, {m_button}, {.padding = QMargins(0, kBadgeOverhang, kBadgeOverhang, kBadgeOverhang)});
    // The badge is a child of this widget but not part of the row layout, so it can overlap the
    // button's corner. It stays hidden until a positive count is set.
    m_badge = new AppCountBadge(filterCountBadgeStyle(), this);
    m_badge->setObjectName(QStringLiteral("workerJobsFilterBadge"));
    m_badge->hide();
    // Clicks on the inner button are forwarded as pressed(), so callers never connect to the inner
    // button themselves.
    connect(m_button, &AppIconButton::clicked, this, &WorkerJobsFilterButton::pressed);
    setActiveFilterCount(activeFilterCount);
}

QString WorkerJobsFilterButton::badgeText() const
{
    // isVisibleTo(this) judges visibility relative to this widget, so the text is reported even
    // while the whole button is not yet on screen.
    return m_badge->isVisibleTo(this) ? m_badge->label() : QString();
}

void WorkerJobsFilterButton::setActiveFilterCount(int count)
{
    // Negative counts are clamped to 0. Example: 3 gives the label "3", a visible badge and the
    // description "3 active"; 0 or -2 hides the badge and clears the description.
    m_count = std::max(0, count);
    const QString label = m_count > 0 ? QString::number(m_count) : QString();
    m_badge->setLabel(label);
    m_badge->setVisible(!label.isEmpty());
    m_button->setAccessibleDescription(label.isEmpty() ? QString() : QStringLiteral("%1 active").arg(label));
    placeBadge();
}

void WorkerJobsFilterButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void WorkerJobsFilterButton::placeBadge()
{
    // The pill's top-right corner stands kBadgeOverhang outside the button's top-right corner.
    AppCountBadge* badge = m_badge;
    const QRect button = m_button->geometry();
    // QRect::right() is one less than the right edge, hence the + 1. A button at x 0 with width 40
    // has right() 39, so with kBadgeOverhang 4 the pill's right edge lands at 44.
    const QPoint pillTopRight(button.right() + 1 + kBadgeOverhang, button.top() - kBadgeOverhang);
    const int room = badge->shadowRoom();
    // The badge widget is larger than its pill by shadowRoom on each side, so that room is
    // subtracted to put the pill itself at the corner.
    badge->move(pillTopRight.x() - badge->pillSize().width() - room, pillTopRight.y() - room);
    badge->raise();
}

}  // namespace talvine
