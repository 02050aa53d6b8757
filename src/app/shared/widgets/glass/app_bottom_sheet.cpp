/*
 * Shows a modal sheet over a window: the AppBottomSheet widget covers the whole window and paints
 * the scrim, and its AppBottomSheetPanel holds a top bar (drag handle and close button) and the
 * builder's content. open() builds this tree, shows it and runs the entrance controller forward;
 * relayout() places the panel from the entrance value, the content's height and the drag offset.
 * Presses on the panel or the top bar go through beginDrag(), dragTo() and endDrag(), which either
 * dismiss the sheet or start the snap-back controller. closeWith() completes a shared Outcome
 * once, emits closed(), restores the earlier focus and reverses the entrance, and the sheet
 * deletes itself when that ends; result() lets a coroutine await the value, and the destructor
 * completes it with an empty QVariant if nothing did before.
 */
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "core/logging/log_categories.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/layout/focus_cycle.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/kit_color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>
#include <optional>

namespace talvine {
namespace {

// The radius of the panel's two top corners; the bottom corners stay square.
constexpr qreal kTopRadius = 28;
constexpr int kHandleWidth = 36;
constexpr int kHandleHeight = 4;
constexpr int kCloseDiameter = 32;
constexpr int kCloseIcon = 18;
constexpr int kTopBarPaddingH = 12;
// A drag past half the panel's height, or a downward fling faster than this, dismisses.
constexpr qreal kDismissFraction = 0.5;
// In pixels per second, the unit dragTo() uses for m_velocity (pixels moved times 1000 over
// milliseconds elapsed).
constexpr qreal kFlingVelocity = 700;

// One curve for both the entrance progress in relayout() and the shrinking offset of the
// snap-back.
const QEasingCurve& sheetCurve()
{
    static const QEasingCurve curve = MotionCurves::cubic(0.0, 0.0, 0.2, 1.0);
    return curve;
}

// Transparent for the mouse, so presses on the pill reach the top bar, which the sheet filters as
// part of the drag area.
class DragHandle : public QWidget {
public:
    explicit DragHandle(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kHandleWidth, kHandleHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(path, withAlpha(AppTheme::of(this).colorScheme.onSurfaceVariant, 0.72));
    }
};

class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(kCloseDiameter, kCloseDiameter);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColorScheme& s = AppTheme::of(this).colorScheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.fillPath(circle, withAlpha(s.surfaceContainerHighest, 0.96));
        // A press overrides hover, while the focus overlay is added on top of either, so a
        // focused, pressed button gets both layers.
        if (isDown())
            painter.fillPath(circle, withAlpha(s.onSurface, 0.10));
        else if (underMouse())
            painter.fillPath(circle, withAlpha(s.onSurface, 0.06));
        if (hasFocus())
            painter.fillPath(circle, withAlpha(s.onSurface, 0.10));
        AppIcon::material(QStringLiteral("close")).paint(painter, QRectF(rect()), kCloseIcon, s.onSurface);
    }
};

// A scroll area as tall as its content would like, that can shrink to nothing.
class ShrinkScrollArea : public QScrollArea {
public:
    // Resizable, so the content follows the viewport's width; with the height-for-width policy the
    // column can ask how tall the content wants to be at that width.
    explicit ShrinkScrollArea(QWidget* child, QWidget* parent) : QScrollArea(parent)
    {
        setWidget(child);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        child->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Reports the content's own wanted height, so the panel sizes to its content; relayout() caps
    // the panel at maxPanelHeight() and the area scrolls whatever is left over.
    int heightForWidth(int width) const override
    {
        QWidget* child = widget();
        if (!child)
            return 0;
        return child->hasHeightForWidth() ? child->heightForWidth(width) : child->sizeHint().height();
    }
    QSize sizeHint() const override
    {
        QWidget* child = widget();
        return child ? child->sizeHint() : QSize();
    }
    // A zero minimum lets the column squeeze the area below its content's height when the panel is
    // capped.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    // A content that changes its size changes the area's, so the sheet grows or shrinks with it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // When the content asks for a new layout, updateGeometry() makes the surrounding layouts
        // ask for the area's height again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

// The panel: the surface with rounded top corners, the top bar and the content.
class AppBottomSheetPanel : public QWidget {
public:
    // StrongFocus lets open() give the panel the focus even when the content has no focusable
    // widget.
    explicit AppBottomSheetPanel(AppBottomSheet* sheet) : QWidget(sheet), m_sheet(sheet)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        // The outline runs up the left edge, arcs into the top edge, crosses it, arcs down the
        // right edge and closes along the bottom.
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + kTopRadius);
        path.arcTo(QRectF(r.left(), r.top(), kTopRadius * 2, kTopRadius * 2), 180, -90);
        path.lineTo(r.right() + 1 - kTopRadius, r.top());
        path.arcTo(QRectF(r.right() + 1 - kTopRadius * 2, r.top(), kTopRadius * 2, kTopRadius * 2), 90, -90);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, AppTheme::of(this).colorScheme.surface);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_sheet->beginDrag(event->globalPosition(), event->timestamp());
        // Every press is accepted here so none reaches the sheet, whose mousePressEvent() treats
        // the presses it gets as presses on the scrim.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_sheet->dragTo(event->globalPosition(), event->timestamp());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_sheet->endDrag();
        event->accept();
    }

private:
    AppBottomSheet* m_sheet;
};

// Shared between the sheet and every result() frame that awaits it: value is set once, and waiting
// holds the one coroutine to resume.
struct AppBottomSheet::Outcome {
    std::optional<QVariant> value;
    std::coroutine_handle<> waiting;

    void complete(const QVariant& result)
    {
        // The first completion wins: the value from closeWith(), or the empty QVariant from the
        // destructor when the sheet never closed.
        if (value)
            return;
        value = result;
        // Taking the handle out of waiting means it is resumed at most once.
        if (auto handle = std::exchange(waiting, {})) {
            // Resume from the event loop, not from inside the close call (whose caller, a button
            // of the sheet, may be about to go).
            QTimer::singleShot(0, qApp, [handle] { handle.resume(); });
        }
    }
};

// The sheet covers the window and follows its resizes through the filter. The entrance runs 0 to 1
// for opening and back for closing, and its value drives the panel's position and the scrim's
// alpha.
AppBottomSheet::AppBottomSheet(QWidget* window, qreal fraction)
    : QWidget(window),
      m_fraction(fraction),
      m_entrance(new AnimationController(this)),
      m_snapBack(new AnimationController(this)),
      m_outcome(std::make_shared<Outcome>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_entrance->setDuration(kEnterMs);
    m_entrance->setReverseDuration(kExitMs);
    m_snapBack->setDuration(kExitMs);
    connect(m_entrance, &AnimationController::valueChanged, this, [this] {
        relayout();
        update();
    });
    connect(m_entrance, &AnimationController::completed, this, [this] {
        // completed() fires at either end of the entrance; only a closing sheet, reversed back to
        // 0, deletes itself.
        if (m_closing)
            deleteLater();
    });
    connect(m_snapBack, &AnimationController::valueChanged, this, [this](qreal v) {
        // The offset shrinks from m_snapFrom as the curve advances, reaching 0 when the curve
        // does.
        m_dragOffset = m_snapFrom * (1.0 - sheetCurve().valueForProgress(v));
        relayout();
    });
    window->installEventFilter(this);
    setGeometry(window->rect());
}

AppBottomSheet::~AppBottomSheet()
{
    // A sheet destroyed without closeWith() still wakes its awaiters, with an empty QVariant; the
    // Outcome outlives the sheet through the shared_ptr in result().
    m_outcome->complete(QVariant());
}

AppBottomSheet* AppBottomSheet::open(QWidget* context, const Builder& builder, qreal maxHeightFraction)
{
    // Needs a top-level window to cover; a null context or one without a window gives nullptr and
    // a warning.
    QWidget* window = context ? context->window() : nullptr;
    if (!window) {
        qCWarning(lcUi, "AppBottomSheet::open without a window");
        return nullptr;
    }
    auto* sheet = new AppBottomSheet(window, maxHeightFraction);
    // Taken before the panel takes the focus, so closeWith() can hand it back.
    sheet->m_previousFocus = QApplication::focusWidget();

    auto* panel = new AppBottomSheetPanel(sheet);
    sheet->m_panel = panel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(panel);
    bar->setFixedHeight(kTopBarHeight);
    bar->setAttribute(Qt::WA_TranslucentBackground);
    auto* handle = new DragHandle(bar);
    auto* close = new CloseButton(bar);
    sheet->m_dragHandle = handle;
    sheet->m_closeButton = close;
    // The close button goes through dismiss(), as Escape and a click on the scrim do.
    connect(close, &QAbstractButton::clicked, sheet, [sheet] { sheet->dismiss(); });
    bar->installEventFilter(sheet);
    column->addWidget(bar);

    // The builder gets the sheet so its content can close it; a null builder or a null result
    // leaves the panel with only the top bar.
    QWidget* content = builder ? builder(sheet) : nullptr;
    if (content) {
        content->setParent(panel);
        column->addWidget(content, 1);
    }
    sheet->m_content = content;
    panel->installEventFilter(sheet);

    // Shown and laid out before the entrance starts, so the panel begins at the position for
    // entrance value 0.
    sheet->show();
    sheet->raise();
    sheet->relayout();
    panel->setFocus(Qt::OtherFocusReason);
    sheet->m_entrance->forward();
    return sheet;
}

AppBottomSheet* AppBottomSheet::of(const QWidget* widget)
{
    // Starts at the widget itself, then walks up its parents.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<AppBottomSheet*>(const_cast<QWidget*>(w)))
            return sheet;
    }
    return nullptr;
}

void AppBottomSheet::dismissAll(QWidget* window)
{
    QWidget* top = window ? window->window() : nullptr;
    if (!top)
        return;
    // Guarded first: a sheet's closed() may take others with it.
    QList<QPointer<AppBottomSheet>> sheets;
    // Collected into guarded pointers first; findChildren() also finds sheets nested below other
    // children.
    for (AppBottomSheet* sheet : top->findChildren<AppBottomSheet*>())
        sheets.append(sheet);
    for (const QPointer<AppBottomSheet>& sheet : std::as_const(sheets)) {
        if (!sheet)
            continue;
        sheet->dismiss();
        // dismiss() may already have destroyed the sheet; a sheet that is still there is stopped,
        // hidden and deleted without its exit animation.
        if (!sheet)
            continue;
        sheet->m_entrance->stop();
        sheet->hide();
        sheet->deleteLater();
    }
}

QWidget* AppBottomSheet::panel() const
{
    return m_panel;
}

int AppBottomSheet::maxPanelHeight() const
{
    // For example a window 800 pixels tall with a fraction of 0.9 allows a panel 720 pixels tall.
    return int(height() * m_fraction);
}

void AppBottomSheet::closeWith(const QVariant& value)
{
    // Only the first close counts; later calls, and dismissals while closing, do nothing.
    if (m_closing)
        return;
    m_closing = true;
    m_dragging = false;
    m_snapBack->stop();
    m_outcome->complete(value);
    emit closed(value);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    // A sheet whose entrance never advanced has nothing to animate and goes at once; otherwise the
    // entrance's completed() deletes it.
    if (m_entrance->value() <= 0.0)
        deleteLater();
    else
        m_entrance->reverse();
}

QCoro::Task<QVariant> AppBottomSheet::result()
{
    // The awaiter holds a plain pointer (a trivially destructible temporary); the named
    // shared_ptr keeps the outcome alive for as long as this frame waits.
    struct Awaiter {
        Outcome* outcome;
        bool await_ready() const noexcept { return outcome->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiting = handle; }
        QVariant await_resume() const { return *outcome->value; }
    };
    const std::shared_ptr<Outcome> outcome = m_outcome;
    QVariant value = co_await Awaiter{outcome.get()};
    co_return value;
}

void AppBottomSheet::relayout()
{
    if (!m_panel)
        return;
    // The width is capped and the panel centred. For example, with a window 800 tall, a panel 400
    // tall, shown at 1 and no drag, y is 400; a drag offset of 100 makes it 500.
    const int width = std::min(this->width(), kMaxPanelWidth);
    QLayout* column = m_panel->layout();
    const int natural
        = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    const int height = std::min(natural, maxPanelHeight());
    const qreal shown = sheetCurve().valueForProgress(m_entrance->value());
    const int y = int(std::round(this->height() - height * shown + m_dragOffset));
    m_panel->setGeometry((this->width() - width) / 2, y, width, height);

    // The top bar has no layout, so its two children are placed by hand: the handle centred, the
    // close button at the right edge inside the padding.
    if (auto* bar = m_closeButton ? m_closeButton->parentWidget() : nullptr) {
        m_dragHandle->move((bar->width() - kHandleWidth) / 2, (kTopBarHeight - kHandleHeight) / 2);
        m_closeButton->move(bar->width() - kTopBarPaddingH - kCloseDiameter, (kTopBarHeight - kCloseDiameter) / 2);
    }
}

void AppBottomSheet::paintEvent(QPaintEvent*)
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    // The scrim fades in and out with the entrance; without a scrim colour in the theme it is
    // black.
    const QColor scrim = s.scrim.isValid() ? s.scrim : QColor(Qt::black);
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(scrim, kScrimOpacity * m_entrance->value()));
}

void AppBottomSheet::mousePressEvent(QMouseEvent* event)
{
    // Only presses on the scrim arrive here; the panel takes its own.
    m_pressOnScrim = event->button() == Qt::LeftButton;
    event->accept();
}

void AppBottomSheet::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall outside the panel too, so a press on the scrim that ends on the panel
    // does not dismiss.
    if (m_pressOnScrim && event->button() == Qt::LeftButton
        && !m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    m_pressOnScrim = false;
    event->accept();
}

void AppBottomSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    // Every other key is accepted so it never reaches the window behind.
    event->accept();  // keys stay inside the sheet
}

bool AppBottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    } else if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        // Relaid out from the event loop, after the panel has had the request, instead of inside
        // this filter.
        QTimer::singleShot(0, this, [this] { relayout(); });
    } else if (m_closeButton && watched == m_closeButton->parentWidget()) {
        // The top bar is part of the drag area.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                beginDrag(mouse->globalPosition(), mouse->timestamp());
            // Consuming the bar's mouse events keeps them from also reaching the panel's own
            // handlers and starting a second drag.
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            dragTo(mouse->globalPosition(), mouse->timestamp());
            return true;
        }
        case QEvent::MouseButtonRelease:
            endDrag();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool AppBottomSheet::focusNextPrevChild(bool next)
{
    // Tab cycles through the sheet's own widgets and never reaches the page behind.
    return cycleFocusWithin(m_panel, next);
}

void AppBottomSheet::beginDrag(const QPointF& globalPos, qint64 timestamp)
{
    if (m_closing)
        return;
    m_snapBack->stop();
    m_dragging = true;
    // Subtracting the current offset lets a drag that starts during a snap-back carry on from
    // where the panel is, without a jump.
    m_dragStartY = globalPos.y() - m_dragOffset;
    m_lastY = globalPos.y();
    m_lastTime = timestamp;
    m_velocity = 0;
}

void AppBottomSheet::dragTo(const QPointF& globalPos, qint64 timestamp)
{
    if (!m_dragging)
        return;
    const qint64 dt = timestamp - m_lastTime;
    // A zero interval keeps the previous velocity. For example 14 pixels in 20 milliseconds gives
    // 700, exactly kFlingVelocity, which is not yet a fling.
    if (dt > 0)
        m_velocity = (globalPos.y() - m_lastY) * 1000.0 / qreal(dt);
    m_lastY = globalPos.y();
    m_lastTime = timestamp;
    // Clamped at 0, so dragging up never lifts the panel above its resting place.
    m_dragOffset = std::max<qreal>(0, globalPos.y() - m_dragStartY);
    relayout();
}

void AppBottomSheet::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_dragOffset <= 0)
        return;
    // For a panel 400 tall, an offset past 200 dismisses; so does any release moving down faster
    // than kFlingVelocity, while upward speeds are negative and never do.
    if (m_dragOffset > m_panel->height() * kDismissFraction || m_velocity > kFlingVelocity) {
        dismiss();
        return;
    }
    m_snapFrom = m_dragOffset;
    // The snap-back starts from 0 each time and carries the offset from m_snapFrom back to 0.
    m_snapBack->setValue(0);
    m_snapBack->forward();
}

QCoro::Task<QVariant> showAppBottomSheet(QWidget* context, AppBottomSheet::Builder builder, qreal maxHeightFraction)
{
    AppBottomSheet* sheet = AppBottomSheet::open(context, builder, maxHeightFraction);
    // A sheet that could not open yields an empty QVariant at once.
    if (!sheet)
        co_return QVariant();
    co_return co_await sheet->result();
}

AppBottomSheetScrollableContent::AppBottomSheetScrollableContent(QWidget* header, QWidget* content, QWidget* footer,
                                                                 int headerSpacing, int footerSpacing, QWidget* parent)
    : QWidget(parent), m_header(header), m_contentWidget(content), m_footer(footer)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    // headerSpacing is added even without a header, footerSpacing only with a footer; the content
    // alone is scrollable and takes the stretch, so header and footer keep their heights.
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(0);
    if (header)
        column->addWidget(header);
    column->addSpacing(headerSpacing);
    if (content)
        column->addWidget(new ShrinkScrollArea(content, this), 1);
    if (footer) {
        column->addSpacing(footerSpacing);
        column->addWidget(footer);
    }
}

}  // namespace talvine
