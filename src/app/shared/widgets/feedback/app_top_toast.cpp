/*
 * Shows toasts on a mouse-transparent layer that AppToaster lays over the host's whole window.
 * AppToaster::show creates an AppToastView, which fades and slides in through an
 * AnimationController and arms a Clock timer that calls dismiss after kLifetimeMs. dismiss runs
 * the animation backwards, and the view emits finished when that run completes; the toaster then
 * drops, hides and deletes it and relays out. relayout stacks the live views newest first from
 * kTopMargin downwards, centred, each sized by sizeForWidth. Event filters on the host and on the
 * layer's parent keep the layer on the right window, sized to it and raised above later children.
 */
#include "shared/widgets/feedback/app_top_toast.h"
#include "core/logging/log_categories.h"

#include "clock/clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace talvine {
namespace {

constexpr QRgb kSuccessGreen = 0xFF0E9F6E;
constexpr int kRadius = 16;
constexpr int kIconSize = 18;
constexpr int kPaddingH = 16;
constexpr int kPaddingV = 14;
constexpr int kIconGap = 10;
constexpr qreal kLineHeight = 1.4;
constexpr qreal kSlide = 12;
// Room around the box for its shadow (black at 0.14, 10 down, blur 24).
const QMargins kShadowRoom(24, 14, 24, 36);

BoxShadow toastShadow()
{
    return BoxShadow{withAlpha(QColor(Qt::black), 0.14), QPointF(0, 10), 24, 0};
}

QFont messageFont()
{
    return kitFont(14, 600);
}

}  // namespace

AppToastView::AppToastView(AppToastKind kind, const QString& message, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_message(message), m_motion(new AnimationController(this))
{
    setObjectName(QStringLiteral("appToast"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Both the view and the toaster layer ignore the mouse, so clicks fall through to the page
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(message);
    m_motion->setDuration(AppToaster::kEnterMs);
    m_motion->setReverseDuration(AppToaster::kExitMs);
    // Every animation step repaints; paintEvent reads the animation value directly.
    connect(m_motion, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // The flag keeps the end of the entry run from reporting finished; only a run that completes
    // after dismiss() began does.
    connect(m_motion, &AnimationController::completed, this, [this] {
        if (m_dismissing)
            emit finished();
    });
    m_motion->forward();
    // The handle is kept in m_lifetime so that dismiss() can reset it once dismissing starts.
    m_lifetime = Clock::instance().callAfter(AppToaster::kLifetimeMs, [this] { dismiss(); });
}

void AppToastView::dismiss()
{
    // Only the first call acts, whether it comes from the lifetime timer or from elsewhere.
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_lifetime.reset();
    // With the entry value still at zero there is nothing to fade out, so finished is emitted at
    // once.
    if (m_motion->value() <= 0.0)
        emit finished();
    else
        m_motion->reverse();
}

AppToastView::Colors AppToastView::colorsFor(AppToastKind kind, const QWidget* context)
{
    const AppColorScheme& s = AppTheme::of(context).colorScheme;
    const QColor overlay = AppTheme::overlaySurfaceColorOf(context);
    Colors c;
    c.text = s.onSurface;
    switch (kind) {
    case AppToastKind::success: {
        const QColor green = QColor::fromRgba(kSuccessGreen);
        // The accent is laid at 10% over the theme's overlay surface colour; info uses 8%.
        c.background = over(green, 0.10, overlay);
        c.border = withAlpha(green, 0.22);
        c.icon = green;
        break;
    }
    case AppToastKind::error:
        c.background = over(s.error, 0.10, overlay);
        c.border = withAlpha(s.error, 0.28);
        c.icon = s.error;
        break;
    case AppToastKind::info:
        c.background = over(s.primary, 0.08, overlay);
        c.border = withAlpha(s.primary, 0.24);
        c.icon = s.primary;
        break;
    }
    return c;
}

AppIcon AppToastView::iconFor(AppToastKind kind)
{
    switch (kind) {
    case AppToastKind::success:
        return AppIcon::material(QStringLiteral("check_circle_outline"));
    case AppToastKind::error:
        return AppIcon::material(QStringLiteral("error_outline"));
    case AppToastKind::info:
        break;
    }
    return AppIcon::material(QStringLiteral("info_outline"));
}

QSize AppToastView::sizeForWidth(int maxBoxWidth) const
{
    const QFont font = messageFont();
    // The text gets the box width minus both paddings, the icon and the gap: with maxBoxWidth 400
    // that is 400 - 32 - 18 - 10 = 340.
    const int textMax = maxBoxWidth - 2 * kPaddingH - kIconSize - kIconGap;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(m_message) + 1;
    // A short message gives a box that hugs its text; a longer one is capped at textMax and wraps.
    const qreal textWidth = std::min<qreal>(natural, textMax);
    QTextLayout layout(m_message, font);
    const qreal textHeight = AppText::layoutLines(layout, textWidth, Qt::AlignLeft, kLineHeight);
    const int boxWidth = int(std::ceil(textWidth)) + 2 * kPaddingH + kIconSize + kIconGap;
    // Height is the larger of the laid-out text and the 18 px icon, plus 14 px above and below, so
    // a one-line message still gets a box at least 46 px tall.
    const int boxHeight = int(std::ceil(std::max<qreal>(textHeight, kIconSize))) + 2 * kPaddingV;
    // The widget is the box plus kShadowRoom on each side: 48 px wider and 50 px taller.
    return {boxWidth + kShadowRoom.left() + kShadowRoom.right(), boxHeight + kShadowRoom.top() + kShadowRoom.bottom()};
}

QRect AppToastView::boxRect() const
{
    return rect().marginsRemoved(kShadowRoom);
}

void AppToastView::paintEvent(QPaintEvent*)
{
    // The raw animation value is eased through the standard curve; at 0 the toast is fully hidden
    // and nothing is painted.
    const qreal v = MotionCurves::standard().valueForProgress(m_motion->value());
    if (v <= 0)
        return;
    const Colors colors = colorsFor(m_kind, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(v);
    // The box slides up by as much as kSlide while it fades: at v 0.5 it sits 6 px above its
    // resting place.
    painter.translate(0, -(1.0 - v) * kSlide);
    const QRectF box = boxRect();
    paintBoxShadow(painter, box, kRadius, toastShadow());
    QPainterPath path;
    path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    painter.fillPath(path, colors.background);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(path);

    const QRectF content = box.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV);
    QTextLayout layout(m_message, messageFont());
    // The wrap width comes from the actual box here, so the lines match what sizeForWidth measured
    // when the geometry is the size it returned.
    const qreal textWidth = content.width() - kIconSize - kIconGap;
    const qreal textHeight = AppText::layoutLines(layout, textWidth, Qt::AlignLeft, kLineHeight);
    // The icon and the text block are both centred vertically on the middle of the content.
    const qreal cy = content.center().y();
    iconFor(m_kind).paint(painter, QRectF(content.left(), cy - kIconSize / 2.0, kIconSize, kIconSize), kIconSize,
                          colors.icon);
    painter.setPen(colors.text);
    layout.draw(&painter, QPointF(content.left() + kIconSize + kIconGap, cy - textHeight / 2.0));
}

AppToaster::AppToaster(QWidget* host) : QWidget(host->window()), m_host(host)
{
    setObjectName(QStringLiteral("appToaster"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Placed on the window, it is no child of the host: it goes when the host does.
    connect(host, &QObject::destroyed, this, [this] { delete this; });
    // Watching the host catches it being shown or reparented; watching the current parent catches
    // resizes and new children.
    host->installEventFilter(this);
    parentWidget()->installEventFilter(this);
    attachToWindow();
}

AppToaster* AppToaster::install(QWidget* host)
{
    if (!host)
        return nullptr;
    // An existing toaster for this exact host is returned rather than stacking a second one on the
    // window.
    for (AppToaster* toaster : host->window()->findChildren<AppToaster*>()) {
        if (toaster->m_host == host)
            return toaster;
    }
    return new AppToaster(host);
}

AppToaster* AppToaster::find(const QWidget* context)
{
    if (!context)
        return nullptr;
    const QList<AppToaster*> toasters = context->window()->findChildren<AppToaster*>();
    // The toaster of the root that `context` lies in (while one root replaces another, both
    // have one on the window).
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        // Walking up from context itself, the nearest ancestor that hosts a toaster wins; with no
        // match, value(0) gives the first toaster found, or nullptr when there is none.
        for (AppToaster* toaster : toasters) {
            if (toaster->m_host == w)
                return toaster;
        }
    }
    // Sheets and viewers lie on the window, beside the root.
    return toasters.value(0);
}

void AppToaster::attachToWindow()
{
    QWidget* window = m_host ? m_host->window() : nullptr;
    if (!window)
        return;
    if (parentWidget() != window) {
        // The filter on the old parent is removed unless that parent is the host, whose filter
        // must stay to catch later reparenting.
        if (parentWidget() != m_host)
            parentWidget()->removeEventFilter(this);
        setParent(window);
        window->installEventFilter(this);
    }
    // The layer always spans the whole window and is shown and raised above its siblings before
    // the toasts are laid out.
    setGeometry(window->rect());
    // The qualification is needed because this class's show(kind, message) hides the base
    // overload.
    QWidget::show();
    raise();
    relayout();
}

AppToastView* AppToaster::show(AppToastKind kind, const QString& message)
{
    attachToWindow();
    auto* toast = new AppToastView(kind, message, this);
    // Prepending keeps the newest first, so relayout puts it at the top and pushes older toasts
    // down.
    m_toasts.prepend(toast);
    // The toast is hidden at once but deleted later, because finished is emitted from inside the
    // toast's own animation callback.
    connect(toast, &AppToastView::finished, this, [this, toast] {
        m_toasts.removeAll(toast);
        toast->hide();
        toast->deleteLater();
        relayout();
    });
    toast->QWidget::show();
    relayout();
    return toast;
}

QList<AppToastView*> AppToaster::toasts() const
{
    QList<AppToastView*> out;
    // Entries whose toast was already destroyed read as null and are skipped.
    for (const QPointer<AppToastView>& toast : m_toasts) {
        if (toast)
            out.append(toast);
    }
    return out;
}

void AppToaster::relayout()
{
    // Boxes are capped at kMaxBoxWidth and leave 16 px on each side, but are never narrower than
    // 120: a 300 px window gives min(400, 268) = 268.
    const int maxBox = std::min(kMaxBoxWidth, std::max(120, width() - 32));
    // Starting kShadowRoom.top() above kTopMargin puts the box itself, not the widget, 16 px from
    // the top; the widget's y is 2.
    qreal y = kTopMargin - kShadowRoom.top();
    for (AppToastView* toast : toasts()) {
        const QSize size = toast->sizeForWidth(maxBox);
        toast->setGeometry((width() - size.width()) / 2, int(y), size.width(), size.height());
        // Advancing by the box height plus kGap makes neighbouring widgets overlap in their shadow
        // room while the boxes stay 8 px apart.
        y += size.height() - kShadowRoom.top() - kShadowRoom.bottom() + kGap;
    }
}

bool AppToaster::eventFilter(QObject* watched, QEvent* event)
{
    // Show and ParentChange on the host are the moments it may have been placed in a window.
    if (watched == m_host && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        attachToWindow();
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            // The layer follows its parent's size and restacks the toasts for the new width.
            setGeometry(parentWidget()->rect());
            relayout();
        } else if (event->type() == QEvent::ChildAdded) {
            // Stay above the pages, sheets and viewers added to the window later (they raise
            // themselves once built).
            QMetaObject::invokeMethod(
                this, [this] { raise(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

void showToast(const QWidget* context, AppToastKind kind, const QString& message)
{
    AppToaster* toaster = AppToaster::find(context);
    // With no toaster in the context's window the message is only logged, not shown.
    if (!toaster) {
        qCWarning(lcUi, "AppToast shown without a toaster above its context: %s", qPrintable(message));
        return;
    }
    toaster->show(kind, message);
}

}  // namespace

void AppToast::showSuccess(const QWidget* context, const QString& message)
{
    showToast(context, AppToastKind::success, message);
}

void AppToast::showError(const QWidget* context, const QString& message)
{
    showToast(context, AppToastKind::error, message);
}

void AppToast::showInfo(const QWidget* context, const QString& message)
{
    showToast(context, AppToastKind::info, message);
}

}  // namespace talvine
