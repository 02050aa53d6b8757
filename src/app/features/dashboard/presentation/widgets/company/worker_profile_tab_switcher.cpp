/*
 * Shows one of two tab contents and animates a switch between them. Each content lives in a holder
 * that carries a fade effect. A single animation value running from 0 to 1 drives both the
 * incoming and the outgoing holder, and every value change positions them by hand rather than
 * through a layout. While a switch runs, both holders are visible and the reported height covers
 * the taller one. When the animation completes, the leaving index is cleared and the height
 * settles on the shown content.
 */
#include "features/dashboard/presentation/widgets/company/worker_profile_tab_switcher.h"

#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/layout/layout_builders.h"

namespace talvine {

namespace {

// Slide distance as a share of the switcher's width.
constexpr qreal kTabSlide = 0.06;

}  // namespace

// Holds a tab's content under the effect that fades and slides it.
class TabContentHolder : public QWidget {
public:
    explicit TabContentHolder(QWidget* content) : m_content(content), m_effect(new MotionEffect(this))
    {
        layout::setContent(this, content);
        setGraphicsEffect(m_effect);
    }
    QWidget* content() const { return m_content; }
    void setOpacity(qreal opacity) { m_effect->setMotion(opacity, 0, 1); }

private:
    QWidget* m_content;
    MotionEffect* m_effect;
};

WorkerProfileTabSwitcher::WorkerProfileTabSwitcher(QWidget* documents, QWidget* portfolio, int index, QWidget* parent)
    : QWidget(parent),
      m_holders{new TabContentHolder(documents), new TabContentHolder(portfolio)},
      m_current(index),
      m_motion(new AnimationController(this))
{
    setObjectName(QStringLiteral("workerProfileTabs"));
    for (TabContentHolder* holder : m_holders)
        holder->setParent(this);
    m_motion->setDuration(kSwitchMs);
    // Starting at 1 puts the first content fully in place and opaque without animating.
    m_motion->setValue(1);
    connect(m_motion, &AnimationController::valueChanged, this, [this] { place(); });
    connect(m_motion, &AnimationController::completed, this, [this] {
        m_leaving = -1;
        place();
        // The leaving content no longer counts, so the layout is asked again for the possibly
        // smaller height.
        updateGeometry();
    });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    place();
}

QWidget* WorkerProfileTabSwitcher::content(int index) const
{
    return m_holders[index]->content();
}

void WorkerProfileTabSwitcher::setCurrentIndex(int index)
{
    if (index == m_current || index < 0 || index > 1)
        return;
    m_leaving = m_current;
    m_current = index;
    // Rewinding to 0 and running forward restarts the switch from its beginning, even when one is
    // already under way.
    m_motion->setValue(0);
    m_motion->forward();
    place();
    updateGeometry();
}

int WorkerProfileTabSwitcher::heightForWidth(int width) const
{
    int height = holderHeight(m_current, width);
    if (m_leaving >= 0)
        height = std::max(height, holderHeight(m_leaving, width));
    return height;
}

QSize WorkerProfileTabSwitcher::sizeHint() const
{
    const QSize hint = m_holders[m_current]->sizeHint();
    return {hint.width(), heightForWidth(hint.width())};
}

void WorkerProfileTabSwitcher::resizeEvent(QResizeEvent*)
{
    place();
}

int WorkerProfileTabSwitcher::holderHeight(int index, int width) const
{
    const QWidget* holder = m_holders[index];
    return holder->hasHeightForWidth() ? holder->heightForWidth(width) : holder->sizeHint().height();
}

void WorkerProfileTabSwitcher::placeAt(int index, qreal progress)
{
    const qreal direction = index == 0 ? -1.0 : 1.0;
    // Example: at width 400, the documents (index 0) at progress 0 sit at dx = round(-0.06 * 400)
    // = -24 and reach 0 at progress 1; the portfolio starts at +24.
    const int dx = qRound(direction * kTabSlide * width() * (1 - progress));
    m_holders[index]->setGeometry(dx, 0, width(), holderHeight(index, width()));
    m_holders[index]->setOpacity(progress);
    m_holders[index]->show();
}

void WorkerProfileTabSwitcher::place()
{
    // Eases the raw value; the incoming content follows t and the leaving one follows 1 - t, so
    // the two cross over.
    const qreal t = MotionCurves::easeOutCubic().valueForProgress(m_motion->value());
    for (int i = 0; i < 2; ++i) {
        if (i == m_current)
            placeAt(i, t);
        else if (i == m_leaving)
            placeAt(i, 1 - t);
        else
            m_holders[i]->hide();
    }
}

}  // namespace talvine
