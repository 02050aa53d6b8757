/*
 * Implements the base that the navigation bars share. The constructor makes one NavButton per item
 * in the given shape, marks the current one without animation, and turns each click into
 * selected(i) without changing the index. setCurrentIndex moves the selection, restyles the
 * buttons and restarts the pill slide. Subclasses read pillPosition() and buttons() to draw and
 * place them and supply refreshShadow(), which runs here on palette changes.
 */
#include "shared/widgets/nav/nav_bar.h"

#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/glass/glass_shadow_effect.h"

#include <QEvent>

namespace talvine {
namespace {

constexpr int kPillMs = 220;

}  // namespace

NavBar::NavBar(const QList<AppBottomNavItem>& items, int currentIndex, NavButton::Shape shape, QWidget* parent)
    : QWidget(parent),
      m_items(items),
      m_index(currentIndex),
      m_pillFrom(currentIndex),
      m_pillTo(currentIndex),
      m_pill(new AnimationController(this)),
      m_shadow(new GlassShadowEffect(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_pill->setDuration(kPillMs);
    // Value 1 means the slide has finished, so the pill rests on currentIndex until the first
    // change.
    m_pill->setValue(1);
    connect(m_pill, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new NavButton(m_items[i], shape, this);
        b->setItemSelected(i == m_index, false);
        connect(b, &QAbstractButton::clicked, this, [this, i] { emit selected(i); });
        m_buttons.append(b);
    }
    setGraphicsEffect(m_shadow);
}

bool NavBar::isPillMoving() const
{
    return m_pill->isAnimating();
}

qreal NavBar::pillPosition() const
{
    // Gives the pill's fractional slot. From 0 to 2 with a curved value of 0.5, it is at 1.0.
    return m_pillFrom + (m_pillTo - m_pillFrom) * m_pill->curvedValue(MotionCurves::easeOutCubic());
}

void NavBar::setCurrentIndex(int index)
{
    if (index == m_index)
        return;
    // Read before m_pillTo changes, so an interrupted slide restarts from where the pill is now.
    m_pillFrom = pillPosition();
    m_pillTo = index;
    m_index = index;
    m_pill->setValue(0);
    m_pill->forward();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setItemSelected(i == index);
    update();
}

void NavBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        refreshShadow();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace talvine
