/*
 * Builds a scroll area whose inner column holds four blocks (header, statistics row, section
 * title, content). Each block sits in its own holder, and the holders go to a StaggerColumn.
 * applySizes reruns on resize and show, setting fonts, list padding and the holders' top margins
 * from the desktop breakpoint and the reserved bottom-nav height. It caches both values to skip
 * repeated work. Setters swap texts, statistics or content inside the existing blocks.
 */
#include "shared/widgets/dashboard/dashboard_overview_section.h"

#include "core/theme/app_spacing.h"
#include "core/utils/app_breakpoints.h"
#include "shared/widgets/animation/stagger_column.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QBoxLayout>

namespace talvine {

using namespace layout;

DashboardOverviewSection::DashboardOverviewSection(const QString& greeting, const QString& name,
                                                   const QList<QWidget*>& stats, const QString& sectionTitle,
                                                   QWidget* content, QWidget* parent)
    : QScrollArea(parent),
      m_greeting(new AppText(greeting, kitFont(15))),
      m_name(new AppText(name, AppTextStyle(TextRole::heading).withSize(24))),
      m_title(new AppText(sectionTitle, TextRole::sectionTitle)),
      m_content(content)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // With no horizontal scroll bar and a resizable widget, the inner column follows the
    // viewport's width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent: the page background shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_greeting->setColorRole(TextColorRole::tertiary);

    // 1. The header, 4 below it. 2. The statistics, equal shares 12 apart. 3. The section title,
    // 8 above and 4 below. 4. The content.
    QWidget* header = layout::column({m_greeting, gap(AppSpacing::xs), m_name}, {.padding = QMargins(0, 0, 0, 4)});
    // The row starts empty so addStatistics can fill it here and again in setStatistics.
    m_statsRow = layout::row(std::vector<Item>(), {.spacing = AppSpacing::lg});
    addStatistics(stats);
    QWidget* title = layout::column({m_title}, {.padding = QMargins(0, 8, 0, 4)});

    // Each block after the first carries the spacing above it, so it can follow the width.
    QList<QWidget*> children;
    // A null content becomes an empty widget, so there are always four blocks and setContent has
    // one to replace.
    if (!m_content)
        m_content = new QWidget;
    for (QWidget* block : {header, m_statsRow, title, m_content}) {
        // The holder's top margin later carries the block spacing, so the spacing can change
        // without rebuilding the column.
        QWidget* holder = layout::column({block});
        m_blocks.append(holder);
        children.append(holder);
    }
    m_column = new StaggerColumn(children, 0, 60, 0);

    m_inner = new QWidget;
    m_inner->setAutoFillBackground(false);
    // The stretch below the column keeps the blocks at the top when the content is short.
    setColumn(m_inner, {m_column, stretch()});
    setWidget(m_inner);
    // m_reserved is still −1 here, so this first call always applies the sizes.
    applySizes();
}

void DashboardOverviewSection::addStatistics(const QList<QWidget*>& stats)
{
    auto* row = static_cast<QBoxLayout*>(m_statsRow->layout());
    for (QWidget* stat : stats) {
        // An ignored horizontal policy drops each card's width hint, and fill gives each card an
        // equal share. For example, 360 px with 12 between two cards gives 174 each.
        stat->setSizePolicy(QSizePolicy::Ignored, stat->sizePolicy().verticalPolicy());
        append(row, {fill(stat)});
    }
}

void DashboardOverviewSection::setGreeting(const QString& greeting)
{
    m_greeting->setText(greeting);
}

void DashboardOverviewSection::setName(const QString& name)
{
    m_name->setText(name);
}

void DashboardOverviewSection::setSectionTitle(const QString& title)
{
    m_title->setText(title);
}

void DashboardOverviewSection::setStatistics(const QList<QWidget*>& stats)
{
    QLayout* row = m_statsRow->layout();
    // Empties the row item by item. Widgets that are also in the new list are kept; the rest are
    // hidden and deleted later by the event loop. Deleting the item does not delete its widget.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* old = item->widget(); old && !stats.contains(old))
            old->hide(), old->deleteLater();
        delete item;
    }
    addStatistics(stats);
}

void DashboardOverviewSection::setContent(QWidget* content)
{
    if (!content)
        content = new QWidget;
    // Passing the current content again changes nothing and keeps it from being deleted.
    if (content == m_content)
        return;
    // The last holder is the content's, so the new widget takes the old one's place in the column.
    QLayout* holder = m_blocks.last()->layout();
    holder->replaceWidget(m_content, content);
    m_content->hide();
    m_content->deleteLater();
    m_content = content;
    // Shown explicitly: a child added to an already visible parent stays hidden otherwise.
    m_content->show();
}

QMargins DashboardOverviewSection::listPadding() const
{
    return QMargins(16, 8, 16, appBottomNavReservedHeight(this) > 0 ? 120 : 24);
}

int DashboardOverviewSection::blockSpacing() const
{
    return AppBreakpoints::isDesktop(this) ? 18 : 12;
}

void DashboardOverviewSection::applySizes()
{
    const bool desktop = AppBreakpoints::isDesktop(this);
    const int reserved = appBottomNavReservedHeight(this);
    // Skips the work while neither the breakpoint nor the reserved height has changed; m_reserved
    // −1 means sizes were never applied.
    if (m_reserved >= 0 && desktop == m_desktop && reserved == m_reserved)
        return;
    m_desktop = desktop;
    m_reserved = reserved;
    // Desktop uses 28, 64 and 32 for greeting, name and title; otherwise 15, 24 and 17.
    m_greeting->setTextFont(kitFont(desktop ? 28 : 15));
    m_name->setTextFont(AppTextStyle(TextRole::heading).withSize(desktop ? 64 : 24).font());
    m_title->setTextFont(AppTextStyle(TextRole::sectionTitle).withSize(desktop ? 32 : 17).font());
    m_inner->layout()->setContentsMargins(listPadding());
    const int spacing = blockSpacing();
    // Starts at 1, so the header gets no spacing above it.
    for (int i = 1; i < m_blocks.size(); ++i)
        m_blocks[i]->layout()->setContentsMargins(0, spacing, 0, 0);
}

void DashboardOverviewSection::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so the breakpoint is checked against the new size.
    QScrollArea::resizeEvent(event);
    applySizes();
}

void DashboardOverviewSection::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Also runs on show, when the widget sits in its final hierarchy and the reserved height can
    // be read.
    applySizes();
}

}  // namespace talvine
