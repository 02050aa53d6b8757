#include "shared/widgets/settings/settings_action_tile.h"

#include "core/theme/app_spacing.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QBoxLayout>

namespace talvine {

using namespace layout;

SettingsActionTile::SettingsActionTile(const AppIcon& icon, const QString& label, const QColor& labelColor,
                                       const QColor& iconColor, const QColor& chevronColor, QWidget* parent)
    : QWidget(parent),
      m_card(new GlassCard(GlassIntensity::medium, QMargins(16, 12, 16, 12))),
      m_chevron(new AppIconView(AppIcon::material(QStringLiteral("chevron_right")), 20, chevronColor))
{
    setContent(this, m_card);
    m_card->setTappable(true);
    connect(m_card, &GlassCard::tapped, this, &SettingsActionTile::tapped);
    auto* content = new QWidget;
    m_row = setRow(content,
                   {new AppIconView(icon, 20, iconColor), gap(AppSpacing::lg),
                    fill(new AppText(label, kitFont(15, 500), labelColor), 1, Qt::AlignVCenter), m_chevron},
                   {.cross = Qt::AlignVCenter});
    m_card->contentLayout()->addWidget(content);
}

void SettingsActionTile::setTrailingWidget(QWidget* widget)
{
    if (m_trailing == widget)
        return;
    if (m_trailing) {
        m_trailing->hide();
        m_trailing->deleteLater();
    }
    m_trailing = widget;
    if (widget)
        m_row->addWidget(widget, 0, Qt::AlignVCenter);
    m_chevron->setVisible(!widget);
}

QWidget* SettingsActionTile::trailing() const
{
    return m_trailing ? m_trailing.data() : static_cast<QWidget*>(m_chevron);
}

}  // namespace talvine
