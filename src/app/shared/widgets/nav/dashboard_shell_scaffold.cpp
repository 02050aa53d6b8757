/*
 * Hosts a navigation shell body together with an AppSideNav and an AppBottomNav, showing only the
 * one that fits the desktop breakpoint. Both bars forward taps through the scaffold's selected
 * signal. The router overload wires that signal to goBranch and routes currentIndexChanged back
 * into setCurrentIndex, which updates both bars so the hidden one stays in step. relayout runs on
 * resize, show and parent change. It puts the shell beside the side bar, or full size under the
 * floating bottom bar.
 */
#include "shared/widgets/nav/dashboard_shell_scaffold.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "router/stateful_navigation_shell.h"

#include <QEvent>
#include <QPainter>

namespace talvine {
namespace {

// The part of the window that system bars cover at the bottom. Desktop windows have none.
int bottomViewPadding(const QWidget*)
{
    // Always 0, so the reserved height and the bar's position ignore system bars.
    return 0;
}

}  // namespace

int appBottomNavReservedHeight(qreal windowWidth, int bottomViewPadding)
{
    // Desktop layouts use the side bar, so nothing is reserved at the bottom.
    if (AppBreakpoints::isDesktop(windowWidth))
        return 0;
    // The space content must leave free: bottom padding plus the bar's 68 height plus the insets
    // above and below it.
    return bottomViewPadding + DashboardShellScaffold::kBarTopInset + AppBottomNav::kHeight
        + DashboardShellScaffold::kBarBottomInset;
}

int appBottomNavReservedHeight(const QWidget* context)
{
    // Uses the window's width, not the context widget's, since the breakpoint follows the window;
    // a null context counts as width 0.
    const qreal width = context ? context->window()->width() : 0;
    return appBottomNavReservedHeight(width, bottomViewPadding(context));
}

DashboardShellScaffold::DashboardShellScaffold(const QList<AppBottomNavItem>& items, int currentIndex, QWidget* shell,
                                               QWidget* parent)
    : QWidget(parent),
      m_items(items),
      m_index(currentIndex),
      m_shell(shell),
      m_side(new AppSideNav(items, currentIndex, false, this)),
      m_bottom(new AppBottomNav(items, currentIndex, this))
{
    if (m_shell)
        m_shell->setParent(this);
    // The shell is what scrolls behind the bottom bar and gets blurred.
    m_bottom->setBackdrop(m_shell);
    connect(m_side, &AppSideNav::selected, this, &DashboardShellScaffold::selected);
    connect(m_bottom, &AppBottomNav::selected, this, &DashboardShellScaffold::selected);
    // Both bars start hidden; the first relayout shows the one that fits.
    m_side->hide();
    m_bottom->hide();
    relayout();
}

DashboardShellScaffold::DashboardShellScaffold(const QList<AppBottomNavItem>& items,
                                               router::StatefulNavigationShell* shell, QWidget* parent)
    : DashboardShellScaffold(items, shell ? shell->currentIndex() : 0, shell, parent)
{
    // Without a shell there is nothing to wire the navigation to.
    if (!shell)
        return;
    connect(this, &DashboardShellScaffold::selected, shell, &router::StatefulNavigationShell::goBranch);
    connect(shell, &router::StatefulNavigationShell::currentIndexChanged, this,
            &DashboardShellScaffold::setCurrentIndex);
}

void DashboardShellScaffold::setCurrentIndex(int index)
{
    // Ignores repeats, so an index echoed back from the shell does not reach the bars twice.
    if (index == m_index)
        return;
    m_index = index;
    m_side->setCurrentIndex(index);
    m_bottom->setCurrentIndex(index);
}

void DashboardShellScaffold::relayout()
{
    const bool desktop = AppBreakpoints::isDesktop(this);
    const QRect area = rect();
    if (desktop) {
        // On desktop the side bar extends only on wide windows, and its width sets where the shell
        // starts.
        m_side->setExtended(AppBreakpoints::isWide(this));
        const int sideWidth = AppSideNav::widthFor(m_side->isExtended());
        m_side->setGeometry(QRect(area.left(), area.top(), sideWidth, area.height()));
        if (m_shell)
            m_shell->setGeometry(
                QRect(area.left() + sideWidth, area.top(), std::max(0, area.width() - sideWidth), area.height()));
    } else {
        // The body runs under the floating bar; content scrolls behind it.
        if (m_shell)
            m_shell->setGeometry(area);
        const int padding = bottomViewPadding(this);
        // area.bottom() + 1 is the bottom edge, so the bar sits padding plus the bottom inset
        // above it, inset from both sides.
        m_bottom->setGeometry(QRect(area.left() + kBarSideInset,
                                    area.bottom() + 1 - padding - kBarBottomInset - AppBottomNav::kHeight,
                                    std::max(0, area.width() - 2 * kBarSideInset), AppBottomNav::kHeight));
    }
    // Visibility changes only on the first pass or when the breakpoint side flips, not on every
    // resize.
    if (desktop != m_desktop || !m_laidOut) {
        m_laidOut = true;
        m_desktop = desktop;
        m_side->setVisible(desktop);
        m_bottom->setVisible(!desktop);
    }
    // The bars float over the shell (the side bar's shadow falls on it).
    m_side->raise();
    m_bottom->raise();
}

void DashboardShellScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool DashboardShellScaffold::event(QEvent* event)
{
    // The window may change width while this widget keeps its own (a fixed-width host).
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        relayout();
    return QWidget::event(event);
}

void DashboardShellScaffold::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The page background under everything, which the side bar's frosting assumes lies behind it.
    p.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

}  // namespace talvine
