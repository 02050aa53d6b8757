#include "shared/widgets/glass/app_popover.h"

#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace talvine {

AppPopover::AppPopover(QWidget* window, QWidget* anchor, QWidget* content, const Options& options)
    : QWidget(window),
      m_anchor(anchor),
      m_panel(new GlassSurface(GlassIntensity::strong, options.radius, this)),
      m_options(options)
{
    setObjectName(QStringLiteral("AppPopover"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setPadding(QMargins(options.padding, options.padding, options.padding, options.padding));
    m_panel->setContentWidget(content);
    m_panel->setFixedWidth(options.width);
    window->installEventFilter(this);
    connect(anchor, &QObject::destroyed, this, &AppPopover::close);
}

AppPopover* AppPopover::open(QWidget* anchor, QWidget* content, const Options& options)
{
    QWidget* window = anchor->window();
    auto* popover = new AppPopover(window, anchor, content, options);
    popover->setGeometry(window->rect());
    popover->place();
    popover->show();
    popover->raise();
    popover->setFocus(Qt::PopupFocusReason);
    return popover;
}

void AppPopover::dismissAll(QWidget* window)
{
    if (!window)
        return;
    const auto popovers = window->findChildren<AppPopover*>(QString(), Qt::FindDirectChildrenOnly);
    for (AppPopover* popover : popovers)
        popover->close();
}

bool AppPopover::shouldOpenUpward(const QWidget* anchor, int neededBelow)
{
    if (!anchor || !anchor->isVisible())
        return false;
    const QWidget* window = anchor->window();
    const int top = anchor->mapTo(window, QPoint(0, 0)).y();
    const int below = window->height() - appBottomNavReservedHeight(anchor) - (top + anchor->height());
    if (below >= neededBelow)
        return false;
    return top > below;
}

void AppPopover::close()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    emit closed();
    deleteLater();
}

void AppPopover::place()
{
    if (!m_anchor || !m_anchor->isVisible()) {
        m_panel->hide();
        return;
    }
    const int panelHeight = m_panel->sizeHint().height();
    m_upward = shouldOpenUpward(m_anchor, m_options.neededBelow > 0 ? m_options.neededBelow : panelHeight);
    const QRect box(m_anchor->mapTo(parentWidget(), QPoint(0, 0)), m_anchor->size());
    const int left = box.right() + 1 - m_options.width;
    const int top = m_upward ? box.top() - m_options.offset - panelHeight : box.bottom() + 1 + m_options.offset;
    m_panel->setGeometry(std::max(0, left), std::max(0, top), m_options.width, panelHeight);
    m_panel->show();
}

bool AppPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void AppPopover::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
    event->accept();
}

void AppPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppPopover::wheelEvent(QWheelEvent* event)
{
    // The list under it would move away from the anchor: close instead of scrolling.
    close();
    event->accept();
}

}  // namespace talvine
