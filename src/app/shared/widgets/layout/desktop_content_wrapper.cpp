/*
 * Holds one child and places it by hand, without a layout. Each resize and each callback from the
 * resize follower recomputes the child's rectangle through childRect, which depends on whether the
 * window is desktop-wide. The size hints add the padding only in that case. A layout request from
 * the child invalidates the wrapper's own geometry, so the parent layout sees the child's new
 * needs.
 */
#include "shared/widgets/layout/desktop_content_wrapper.h"

#include "shared/widgets/layout/window_resize_follower.h"

#include "core/utils/app_breakpoints.h"

#include <QEvent>

namespace talvine {

DesktopContentWrapper::DesktopContentWrapper(QWidget* child, const QMargins& padding, QWidget* parent)
    : QWidget(parent), m_child(child), m_padding(padding)
{
    // The child may be null; every method below then places nothing and reports empty or zero
    // sizes.
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_child) {
        m_child->setParent(this);
        m_child->installEventFilter(this);
        // Taking the child's size policy lets the parent layout treat the wrapper as it would the
        // child.
        setSizePolicy(m_child->sizePolicy());
    }
    // The breakpoint follows the window's width.
    new WindowResizeFollower(
        this, [this] { place(); },
        [this] {
            // The hints depend on isDesktop, so they are invalidated before the child is placed
            // again.
            updateGeometry();
            place();
        });
}

QRect DesktopContentWrapper::childRect(const QSize& size, const QMargins& padding, bool desktop)
{
    if (!desktop)
        return QRect(QPoint(0, 0), size);
    // Example: width 1200 gives a 960 column at x 120; padding 24 left and right leaves the child
    // at x 144, 912 wide. At width 800 the column is the full 800, at x 0.
    const int column = std::min(size.width(), kMaxWidth);
    const QRect box((size.width() - column) / 2, 0, column, size.height());
    return box.marginsRemoved(padding);
}

bool DesktopContentWrapper::isDesktop() const
{
    return AppBreakpoints::isDesktop(this);
}

void DesktopContentWrapper::place()
{
    if (m_child)
        m_child->setGeometry(childRect(size(), m_padding, isDesktop()));
}

QSize DesktopContentWrapper::sizeHint() const
{
    if (!m_child)
        return {};
    QSize hint = m_child->sizeHint();
    if (isDesktop())
        hint += QSize(m_padding.left() + m_padding.right(), m_padding.top() + m_padding.bottom());
    return hint;
}

QSize DesktopContentWrapper::minimumSizeHint() const
{
    if (!m_child)
        return {};
    QSize hint = m_child->minimumSizeHint();
    if (isDesktop())
        hint += QSize(m_padding.left() + m_padding.right(), m_padding.top() + m_padding.bottom());
    return hint;
}

bool DesktopContentWrapper::hasHeightForWidth() const
{
    return m_child && m_child->hasHeightForWidth();
}

int DesktopContentWrapper::heightForWidth(int width) const
{
    if (!m_child)
        return 0;
    // The height passed in is irrelevant; only the inner width is used. Example: at width 1200 on
    // desktop with 24 side padding, the child is asked for its height at 912.
    const QRect inner = childRect(QSize(width, 0), m_padding, isDesktop());
    return m_child->heightForWidth(inner.width()) + (isDesktop() ? m_padding.top() + m_padding.bottom() : 0);
}

void DesktopContentWrapper::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool DesktopContentWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    // The event is not consumed, so the child still handles its own layout request.
    return QWidget::eventFilter(watched, event);
}

}  // namespace talvine
