#include "shared/widgets/nav/app_bottom_nav.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/nav/nav_button.h"
#include "shared/widgets/nav/nav_colors.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

constexpr qreal kRadius = 296;  // a pill at any width
constexpr int kPillMs = 220;
constexpr qreal kBlurSigma = 16;

}  // namespace

AppBottomNav::AppBottomNav(const QList<AppBottomNavItem>& items, int currentIndex, QWidget* parent)
    : QWidget(parent), m_items(items), m_index(currentIndex), m_pillFrom(currentIndex), m_pillTo(currentIndex),
      m_pill(new AnimationController(this)), m_shadow(new GlassShadowEffect(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pill->setDuration(kPillMs);
    m_pill->setValue(1);
    connect(m_pill, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new NavButton(m_items[i], NavButton::Shape::bottom, this);
        b->setItemSelected(i == m_index, false);
        connect(b, &QAbstractButton::clicked, this, [this, i] { emit selected(i); });
        m_buttons.append(b);
    }
    setGraphicsEffect(m_shadow);
    refreshShadow();
}

NavButton* AppBottomNav::button(int index) const
{
    return m_buttons.value(index);
}

QSize AppBottomNav::sizeHint() const
{
    return {int(m_items.size()) * 72 + 4, kHeight};
}

void AppBottomNav::setCurrentIndex(int index)
{
    if (index == m_index)
        return;
    const QRectF now = pillRect();
    const QRectF content = contentRect();
    const qreal slot = m_items.isEmpty() ? 1 : content.width() / m_items.size();
    m_pillFrom = slot > 0 ? (now.left() - content.left() - 4) / slot : index;
    m_pillTo = index;
    m_index = index;
    m_pill->setValue(0);
    m_pill->forward();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setItemSelected(i == index);
    update();
}

QRectF AppBottomNav::contentRect() const
{
    // Inner padding of 2 at the sides and 6 above and below.
    return QRectF(rect()).adjusted(2, 6, -2, -6);
}

QRectF AppBottomNav::pillRectFor(int index) const
{
    const QRectF content = contentRect();
    const qreal slot = m_items.isEmpty() ? 0 : content.width() / m_items.size();
    return QRectF(content.left() + index * slot + 4, content.top(), std::max<qreal>(0, slot - 8), content.height());
}

QRectF AppBottomNav::pillRect() const
{
    const QRectF content = contentRect();
    const qreal slot = m_items.isEmpty() ? 0 : content.width() / m_items.size();
    const qreal t = m_pill->curvedValue(MotionCurves::easeOutCubic());
    const qreal position = m_pillFrom + (m_pillTo - m_pillFrom) * t;
    return QRectF(content.left() + position * slot + 4, content.top(), std::max<qreal>(0, slot - 8), content.height());
}

bool AppBottomNav::isPillMoving() const
{
    return m_pill->isAnimating();
}

void AppBottomNav::layoutButtons()
{
    const QRectF content = contentRect();
    const qreal slot = m_items.isEmpty() ? 0 : content.width() / m_items.size();
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Each button sits 4 in from the sides of its slot.
        const QRectF r(content.left() + i * slot + 4, content.top(), std::max<qreal>(0, slot - 8), content.height());
        m_buttons[i]->setGeometry(QRect(qRound(r.left()), int(r.top()), qRound(r.right()) - qRound(r.left()), int(r.height())));
    }
}

void AppBottomNav::refreshShadow()
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const QColor shadow = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    m_shadow->setShadows({BoxShadow{withAlpha(shadow, 0.12), QPointF(0, 8), 22, 0}}, std::min<qreal>(kRadius, height() / 2.0));
}

void AppBottomNav::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
    refreshShadow();
}

void AppBottomNav::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        refreshShadow();
        update();
    }
    QWidget::changeEvent(event);
}

void AppBottomNav::paintEvent(QPaintEvent*)
{
    if (m_blur.isCapturing())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const QRectF box(rect());
    const qreal r = std::min(kRadius, box.height() / 2);
    QPainterPath pill;
    pill.addRoundedRect(box, r, r);
    m_blur.paint(p, pill, kBlurSigma, AppTheme::backgroundColorOf(this));
    p.fillPath(pill, withAlpha(s.surface, 0.80));
    // The selection pill, under the buttons.
    QPainterPath selection;
    selection.addRoundedRect(pillRect(), 100, 100);
    p.fillPath(selection, navSelectionPillColor(this));
    // A 1 px border all round.
    QPainterPath border;
    border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    p.setPen(QPen(withAlpha(s.outline, 0.18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(border);
}

}  // namespace talvine
