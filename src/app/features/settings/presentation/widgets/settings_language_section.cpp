#include "features/settings/presentation/widgets/settings_language_section.h"

#include "core/localization/app_localizations.h"
#include "core/routes/router_provider.h"
#include "router/router.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_key_value_card.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace talvine {

using namespace layout;

namespace {

const QColor kLanguageBlue(0xFF2F6BFF);

class LanguageRow : public AppClickable {
public:
    using AppClickable::AppClickable;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintInteraction(painter);
    }
};

}  // namespace

SettingsLanguageSection::SettingsLanguageSection(state::ProviderContainer& container,
                                                 const SettingsSectionColors& colors, QWidget* parent)
    : QWidget(parent), m_container(container), m_colors(colors)
{
    setObjectName(QStringLiteral("SettingsLanguageSection"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SettingsLanguageSection::setColors(const SettingsSectionColors& colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    rebuild();
}

void SettingsLanguageSection::setLanguageCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    rebuild();
}

QString SettingsLanguageSection::currentLanguageName() const
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    return m_code == QLatin1String("tr") ? l10n.turkish() : l10n.english();
}

void SettingsLanguageSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void SettingsLanguageSection::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto* row = new LanguageRow;
    row->setAccessibleName(l10n.selectLanguage());
    row->setAccessibleDescription(currentLanguageName());
    row->setInkRadius(12);
    QColor chevron = m_colors.mutedIcon;
    chevron.setAlphaF(chevron.alphaF() * 0.5f);
    setRow(row,
           {new AppIconView(AppIcon::material(QStringLiteral("language")), 20, m_colors.mutedIcon), gap(12),
            fill(new AppText(l10n.selectLanguage(), kitFont(15, 500), m_colors.primaryText), 1, Qt::AlignVCenter),
            new AppText(currentLanguageName(), kitFont(15, 600), kLanguageBlue), gap(8),
            new AppIconView(AppIcon::material(QStringLiteral("chevron_right")), 16, chevron)},
           {.padding = QMargins(0, 12, 0, 12), .cross = Qt::AlignVCenter});
    state::ProviderContainer* container = &m_container;
    connect(row, &AppClickable::clicked, this, [container] {
        if (router::Router* router = container->read(appRouterProvider))
            router->push(QStringLiteral("/language-selection"));
    });
    auto* card = new SettingsKeyValueCard({row}, m_colors.divider());
    card->card()->setTint(m_colors.cardTint());
    QWidget* body = column({new AppText(l10n.language(), kitFont(15, 600), m_colors.primaryText), gap(8), card});
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_row = row;
    layout()->addWidget(body);
}

}  // namespace talvine
