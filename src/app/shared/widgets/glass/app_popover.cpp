/*
 * A popover is a transparent child laid over the whole window that holds a frosted panel placed
 * beside an anchor widget. open() builds it, sizes it to the window, places the panel, then shows,
 * raises and focuses it. While open it filters the window's resize events to refit itself and
 * re-place the panel. Presses outside the panel, Escape, the wheel and the anchor's destruction
 * all lead to close(), which gives focus back, stops filtering, emits closed() and schedules
 * deletion; dismissAll() does the same for every popover that is a direct child of a window.
 */
#include "shared/widgets/glass/app_popover.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/backdrop_blur.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvine {

namespace {

// Blur radius handed to BackdropBlur::paint for the copy of the window behind the panel.
constexpr qreal kBlurSigma = 16;

// The strong glass of the panel over a blurred copy of the window beneath it, so that what the
// panel covers (a floating button, the cards) shows only as a soft tint behind its entries.
class FrostedPanel : public GlassSurface {
public:
    FrostedPanel(qreal radius, QWidget* window, QWidget* parent) : GlassSurface(GlassIntensity::strong, radius, parent)
    {
        m_blur.setBackdrop(window);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The panel paints nothing while its backdrop is being captured, which leaves it out of
        // its own blurred copy.
        if (m_blur.isCapturing())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const GlassDecoration decoration = currentDecoration();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), decoration.radius, decoration.radius);
        // The blurred backdrop goes down first inside the rounded shape; the glass fill and border
        // are painted over it.
        m_blur.paint(painter, shape, kBlurSigma, AppTheme::backgroundColorOf(this));
        decoration.paint(painter, QRectF(rect()));
    }

private:
    BackdropBlur m_blur{this};
};

}  // namespace

// The popover is a child of the window and only covers it; the panel holds the content. Watching
// the window lets resizes re-place the panel, and the anchor's destruction closes the popover.
AppPopover::AppPopover(QWidget* window, QWidget* anchor, QWidget* content, const Options& options)
    : QWidget(window), m_anchor(anchor), m_panel(new FrostedPanel(options.radius, window, this)), m_options(options)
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
    // Read before setFocus below moves the focus to the popover, so that close() can hand it back.
    popover->m_previousFocus = QApplication::focusWidget();
    // Covering the window from its origin makes window and popover coordinates the same, which
    // place() relies on when it sets the panel from the anchor's position in the window.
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
    // Direct children only, since each popover is parented to the window itself.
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
    // Free room below the anchor, minus the bottom navigation's reserved height: with a window of
    // 800, 90 reserved, an anchor top of 600 and height 40, below = 800 - 90 - 640 = 70.
    const int below = window->height() - appBottomNavReservedHeight(anchor) - (top + anchor->height());
    if (below >= neededBelow)
        return false;
    // With 70 below and 138 needed it opens upward, because 600 above is more than 70; with no
    // more room above than below it stays downward.
    return top > below;
}

void AppPopover::close()
{
    // close() can be reached from the anchor's destroyed signal, the event handlers and callers;
    // the flag lets only the first call act.
    if (m_closing)
        return;
    m_closing = true;
    // Focus goes back where it was (as a rule the menu button); hiding a focused popover would
    // otherwise hand it to the next widget of the window, the first item of the navigation.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) {
        if (m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled())
            m_previousFocus->setFocus(Qt::PopupFocusReason);
        else
            focused->clearFocus();
    }
    hide();
    // Without the filter, a window resize before the deferred deletion no longer re-places a
    // closed popover.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    emit closed();
    deleteLater();
}

void AppPopover::place()
{
    // With no visible anchor the panel hides, but the transparent layer stays and still closes on
    // a press.
    if (!m_anchor || !m_anchor->isVisible()) {
        m_panel->hide();
        return;
    }
    const int panelHeight = m_panel->sizeHint().height();
    // A neededBelow of 0 falls back to the panel's own height.
    m_upward = shouldOpenUpward(m_anchor, m_options.neededBelow > 0 ? m_options.neededBelow : panelHeight);
    const QRect box(m_anchor->mapTo(parentWidget(), QPoint(0, 0)), m_anchor->size());
    // Right edges line up: an anchor at x 300 and 40 wide has its right edge at 340, so the
    // default width of 224 gives left = 116.
    const int left = box.right() + 1 - m_options.width;
    const int top = m_upward ? box.top() - m_options.offset - panelHeight : box.bottom() + 1 + m_options.offset;
    // Clamped at 0 so the panel never starts past the window's left or top edge.
    m_panel->setGeometry(std::max(0, left), std::max(0, top), m_options.width, panelHeight);
    m_panel->show();
}

bool AppPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    // The resize is not swallowed; the window still handles it.
    return QWidget::eventFilter(watched, event);
}

void AppPopover::mousePressEvent(QMouseEvent* event)
{
    // Presses inside the panel that its children do not take also land here but keep it open;
    // every press is accepted so nothing beneath the layer gets it.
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
    // Accepted so the wheel event does not reach the widgets under the layer.
    event->accept();
}

}  // namespace talvine
