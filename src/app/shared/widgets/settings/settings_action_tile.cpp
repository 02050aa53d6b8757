/*
 * Builds a tappable GlassCard row of icon, label and an end slot, then swaps what shows at the
 * end. The end slot stacks the chevron with the trailing widget. A change of end either swaps at
 * once or runs m_fade. Each frame of m_fade sets the MotionEffect of the leaving and the coming
 * end. When the fade completes, finishCrossFade removes the effects and hides the old end, then
 * deletes it unless it is the chevron.
 */
#include "shared/widgets/settings/settings_action_tile.h"

#include "core/theme/app_spacing.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QBoxLayout>
#include <QStackedLayout>

namespace talvine {

using namespace layout;

SettingsActionTile::SettingsActionTile(const AppIcon& icon, const QString& label, const QColor& labelColor,
                                       const QColor& iconColor, const QColor& chevronColor, QWidget* parent)
    : QWidget(parent),
      m_card(new GlassCard(GlassIntensity::medium, QMargins(16, 12, 16, 12))),
      m_chevron(new AppIconView(AppIcon::material(QStringLiteral("chevron_right")), 20, chevronColor)),
      m_fade(new AnimationController(this))
{
    setContent(this, m_card);
    m_card->setTappable(true);
    connect(m_card, &GlassCard::tapped, this, &SettingsActionTile::tapped);
    auto* end = new QWidget;
    m_end = new QStackedLayout(end);
    // In StackAll every widget stays visible, so both ends can overlap during a fade. That is why
    // finishCrossFade must hide the old one itself.
    m_end->setStackingMode(QStackedLayout::StackAll);
    m_end->addWidget(m_chevron);
    auto* content = new QWidget;
    setRow(content,
           {new AppIconView(icon, 20, iconColor), gap(AppSpacing::lg),
            fill(new AppText(label, kitFont(15, 500), labelColor), 1, Qt::AlignVCenter),
            aligned(end, Qt::AlignVCenter)},
           {.cross = Qt::AlignVCenter});
    m_card->contentLayout()->addWidget(content);
    connect(m_fade, &AnimationController::valueChanged, this, [this](qreal value) {
        const auto fade = [](QWidget* widget, qreal opacity) {
            if (auto* effect = widget ? qobject_cast<MotionEffect*>(widget->graphicsEffect()) : nullptr)
                effect->setMotion(opacity, 0, 1);
        };
        // For example, at value 0.25 the leaving end gets 0.75 and the coming one 0.25. A widget
        // without a MotionEffect is skipped.
        fade(m_leaving, 1.0 - value);
        fade(trailing(), value);
    });
    connect(m_fade, &AnimationController::completed, this, &SettingsActionTile::finishCrossFade);
}

void SettingsActionTile::setTrailingWidget(QWidget* widget)
{
    if (m_trailing == widget)
        return;
    // A fade still running is ended first, so its leaving widget is removed before m_leaving is
    // overwritten.
    finishCrossFade();
    // Taken before m_trailing changes. A null widget makes trailing() give the chevron.
    QWidget* leaving = trailing();
    m_trailing = widget;
    if (widget)
        m_end->addWidget(widget);
    QWidget* coming = trailing();
    // The coming end may have been hidden by an earlier finishCrossFade, as the chevron is when
    // replaced.
    coming->show();
    m_end->setCurrentWidget(coming);
    // With no duration, or on a hidden tile, the old end goes at once through finishCrossFade.
    if (m_crossFadeMs <= 0 || !isVisible()) {
        m_leaving = leaving;
        finishCrossFade();
        return;
    }
    m_leaving = leaving;
    leaving->setGraphicsEffect(new MotionEffect(leaving));
    auto* fadeIn = new MotionEffect(coming);
    // The coming end starts at 0 so it does not show fully before the first frame.
    fadeIn->setMotion(0, 0, 1);
    coming->setGraphicsEffect(fadeIn);
    m_fade->setDuration(m_crossFadeMs);
    // This restarts from 0 even if the controller last ended at 1.
    m_fade->setValue(0);
    m_fade->forward();
}

bool SettingsActionTile::isCrossFading() const
{
    return m_fade->isAnimating();
}

QWidget* SettingsActionTile::chevron() const
{
    return m_chevron;
}

void SettingsActionTile::finishCrossFade()
{
    m_fade->stop();
    // setGraphicsEffect deletes the effect it replaces.
    trailing()->setGraphicsEffect(nullptr);
    QWidget* leaving = m_leaving;
    m_leaving = nullptr;
    // Nothing more is needed if nothing is leaving or the leaving end is showing again.
    if (!leaving || leaving == trailing())
        return;
    leaving->setGraphicsEffect(nullptr);
    leaving->hide();
    // The chevron is kept for reuse; a replaced trailing widget belongs to the tile and is
    // deleted.
    if (leaving != m_chevron) {
        m_end->removeWidget(leaving);
        leaving->deleteLater();
    }
}

QWidget* SettingsActionTile::trailing() const
{
    // A trailing widget deleted elsewhere leaves the QPointer null, so the chevron shows again.
    return m_trailing ? m_trailing.data() : static_cast<QWidget*>(m_chevron);
}

}  // namespace talvine
