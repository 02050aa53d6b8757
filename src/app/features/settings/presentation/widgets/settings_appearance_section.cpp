#include "features/settings/presentation/widgets/settings_appearance_section.h"

#include "core/localization/app_localizations.h"
#include "core/logging/background_task.h"
#include "features/settings/settings_log.h"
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

const QColor kCheck(0xFF2F6BFF);

// One theme mode: its icon, its label filling the row and, while it is the current mode, a check.
class ThemeOptionTile : public AppClickable {
public:
    ThemeOptionTile(const QString& label, const QString& icon, bool current, const SettingsSectionColors& colors)
    {
        setAccessibleName(label);
        setAccessibleRole(QAccessible::RadioButton);
        setCheckable(true);
        setChecked(current);
        setInkRadius(12);
        auto* check = new AppIconView(AppIcon::material(QStringLiteral("check")), 20, kCheck);
        check->setVisible(current);
        setRow(this,
               {new AppIconView(AppIcon::material(icon), 20, colors.mutedIcon), gap(12),
                fill(new AppText(label, kitFont(15, 500), colors.primaryText), 1, Qt::AlignVCenter), check},
               {.padding = QMargins(0, 12, 0, 12), .cross = Qt::AlignVCenter});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintInteraction(painter);
    }
};

}  // namespace

SettingsAppearanceSection::SettingsAppearanceSection(state::ProviderContainer& container,
                                                     const SettingsSectionColors& colors, QWidget* parent)
    : QWidget(parent), m_container(container), m_colors(colors)
{
    setObjectName(QStringLiteral("SettingsAppearanceSection"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SettingsAppearanceSection::setColors(const SettingsSectionColors& colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    rebuild();
}

void SettingsAppearanceSection::setCurrentMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    rebuild();
}

void SettingsAppearanceSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void SettingsAppearanceSection::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    struct Option {
        QString label;
        const char* icon;
        ThemeMode mode;
    };
    const Option options[] = {{l10n.system(), "brightness_auto", ThemeMode::system},
                              {l10n.lightMode(), "light_mode", ThemeMode::light},
                              {l10n.darkMode(), "dark_mode", ThemeMode::dark}};
    QList<QWidget*> rows;
    m_tiles.clear();
    state::ProviderContainer* container = &m_container;
    for (const Option& option : options) {
        auto* tile
            = new ThemeOptionTile(option.label, QString::fromLatin1(option.icon), option.mode == m_mode, m_colors);
        const ThemeMode mode = option.mode;
        connect(tile, &AppClickable::clicked, this, [container, mode] {
            runInBackground(container->read(themeModeProvider.notifier()).setThemeMode(mode), lcSettings,
                            "Storing the theme mode");
        });
        m_tiles.append(tile);
        rows.append(tile);
    }
    auto* card = new SettingsKeyValueCard(rows, m_colors.divider());
    card->card()->setTint(m_colors.cardTint());
    QWidget* body = column({new AppText(l10n.theme(), kitFont(15, 600), m_colors.primaryText), gap(8), card});
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    layout()->addWidget(body);
}

}  // namespace talvine
