/*
 * Shows one of several pages and slides between them; each page is built lazily by its factory.
 * setCurrentIndex starts an AnimationController whose value changes drive place(), which offsets
 * the incoming and leaving pages by an eased fraction of the width. On completion finishSlide
 * hides the leaving page, or deletes it and clears its slot when m_disposeLeft is set. m_leaving
 * stays -1 except during a slide.
 */
#include "shared/widgets/layout/sliding_page_area.h"

#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"

#include <cmath>

namespace talvine {

SlidingPageArea::SlidingPageArea(QList<PageFactory> pages, QWidget* parent)
    : QWidget(parent), m_factories(std::move(pages)), m_slide(new AnimationController(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // One slot per factory, null until that page is first built.
    m_pages.resize(m_factories.size());
    m_slide->setDuration(kSlideMs);
    connect(m_slide, &AnimationController::valueChanged, this, &SlidingPageArea::place);
    connect(m_slide, &AnimationController::completed, this, &SlidingPageArea::finishSlide);
}

QWidget* SlidingPageArea::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].data() : nullptr;
}

bool SlidingPageArea::isSliding() const
{
    return m_leaving >= 0;
}

QWidget* SlidingPageArea::ensurePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    // A page is built only once; a null factory or a null result leaves the slot empty, so a later
    // call tries again.
    if (!m_pages[index] && m_factories[index]) {
        QWidget* built = m_factories[index]();
        if (built) {
            built->setParent(this);
            built->hide();
            m_pages[index] = built;
        }
    }
    return m_pages[index];
}

void SlidingPageArea::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    // Ending any running slide first means at most two pages move at once.
    finishSlide();
    const int from = m_current;
    m_current = index;
    // While hidden there is no animation: the old page is just left, and showEvent builds and
    // shows the new one.
    if (!isVisible()) {
        leave(from);
        return;
    }
    if (QWidget* target = ensurePage(index))
        target->show();
    // Without an old page to leave there is no slide; place() then sets the target to the full
    // area.
    if (page(from)) {
        m_leaving = from;
        m_slide->setValue(0);
        m_slide->forward();
    }
    place();
}

void SlidingPageArea::finishSlide()
{
    if (m_leaving < 0)
        return;
    m_slide->stop();
    const int left = m_leaving;
    m_leaving = -1;
    leave(left);
    place();
}

void SlidingPageArea::leave(int index)
{
    QWidget* old = page(index);
    if (!old)
        return;
    old->hide();
    if (m_disposeLeft) {
        m_pages[index] = nullptr;
        delete old;
    }
}

void SlidingPageArea::place()
{
    const QRect area = rect();
    QWidget* current = page(m_current);
    if (m_leaving < 0) {
        if (current)
            current->setGeometry(area);
        return;
    }
    // The target comes in from the side of its index, the leaving page goes out the other way.
    const int direction = m_current > m_leaving ? 1 : -1;
    const qreal shown = MotionCurves::easeOutExpo().valueForProgress(m_slide->value());
    // Example: width 400, going from index 0 to 2: direction 1. At an eased value of 0.25 the
    // offset is 300, so the target is at x 300 and the leaving page at -100. At 1 the target
    // reaches x 0.
    const int offset = int(std::lround(direction * (1.0 - shown) * area.width()));
    if (current)
        current->setGeometry(area.translated(offset, 0));
    if (QWidget* leaving = page(m_leaving))
        leaving->setGeometry(area.translated(offset - direction * area.width(), 0));
}

void SlidingPageArea::showEvent(QShowEvent* event)
{
    // The current page may not be built yet, since setCurrentIndex skips building while the area
    // is hidden.
    if (QWidget* current = ensurePage(m_current))
        current->show();
    place();
    QWidget::showEvent(event);
}

void SlidingPageArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

QSize SlidingPageArea::sizeHint() const
{
    const QWidget* current = page(m_current);
    // The hint follows only the current page, so it changes as soon as the index does.
    return current ? current->sizeHint() : QSize(0, 0);
}

QSize SlidingPageArea::minimumSizeHint() const
{
    // A zero minimum lets the area shrink below any page's own minimum size.
    return {0, 0};
}

}  // namespace talvine
