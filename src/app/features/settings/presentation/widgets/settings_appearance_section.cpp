/*
 * Shows the three theme modes as tiles in a card and stores a tapped mode through the theme-mode
 * provider's notifier. The check only follows m_mode, which changes solely through
 * setCurrentMode(), so the owner has to pass the new mode back for the check to move. rebuild()
 * recreates the tiles and the body on construction and on a new style, mode or language, and
 * refills m_tiles with the new tiles.
 */
#include "features/settings/presentation/widgets/settings_appearance_section.h"

#include "core/localization/app_localizations.h"
#include "core/logging/background_task.h"
#include "features/settings/settings_log.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_key_value_card.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

namespace talvine {

using namespace layout;

namespace {

// One theme mode: its icon, its label filling the row and, while it is the current mode, a check.
class ThemeOptionTile : public AppClickable {
public:
    // The checked state and the visible check both come from current, so exactly the tile of the
    // current mode shows as selected.
    ThemeOptionTile(const QString& label, const QString& icon, bool current, const SettingsStyle& style)
    {
        setAccessibleName(label);
        setAccessibleRole(QAccessible::RadioButton);
        setCheckable(true);
        setChecked(current);
        setInkRadius(style.inkRadius);
        auto* check = new AppIconView(AppIcon::material(QStringLiteral("check")), style.iconSize, style.choice);
        check->setVisible(current);
        setRow(this,
               {new AppIconView(AppIcon::material(icon), style.iconSize, style.mutedIcon), gap(style.iconGap),
                fill(new AppText(label, style.choiceLabel), 1, Qt::AlignVCenter), check},
               {.padding = style.choicePadding, .cross = Qt::AlignVCenter});
    }

protected:
    // Only the interaction feedback is painted here; the icon, label and check are child widgets
    // that draw themselves.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintInteraction(painter);
    }
};

}  // namespace

SettingsAppearanceSection::SettingsAppearanceSection(state::ProviderContainer& container, const SettingsStyle& style,
                                                     QWidget* parent)
    : QWidget(parent), m_container(container), m_style(&style)
{
    setObjectName(QStringLiteral("SettingsAppearanceSection"));
    layout::setColumn(this, {});
    rebuild();
}

void SettingsAppearanceSection::setStyle(const SettingsStyle& style)
{
    if (&style == m_style)
        return;
    m_style = &style;
    rebuild();
}

void SettingsAppearanceSection::setCurrentMode(ThemeMode mode)
{
    // The same mode again skips the rebuild.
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
    // Cleared before refilling because the old tiles belong to the old body that is deleted below.
    m_tiles.clear();
    // The handler captures the container instead of reading through this, and the connection's
    // context is this, so it is dropped together with the section.
    state::ProviderContainer* container = &m_container;
    for (const Option& option : options) {
        auto* tile
            = new ThemeOptionTile(option.label, QString::fromLatin1(option.icon), option.mode == m_mode, *m_style);
        // The mode is copied for each option so every handler stores its own mode.
        const ThemeMode mode = option.mode;
        connect(tile, &AppClickable::clicked, this, [container, mode] {
            // Calling setThemeMode starts the store, which is handed to runInBackground with
            // lcSettings and a description of the task.
            runInBackground(container->read(themeModeProvider.notifier()).setThemeMode(mode), lcSettings,
                            "Storing the theme mode");
        });
        m_tiles.append(tile);
        rows.append(tile);
    }
    auto* card = new SettingsKeyValueCard(rows);
    card->card()->setTint(m_style->cardTint);
    QWidget* body = column({new AppText(l10n.theme(), m_style->groupTitle), gap(m_style->titleGap), card});
    // The old body is hidden and deleted later only after the new one is fully built, as in the
    // account section.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    layout()->addWidget(body);
}

}  // namespace talvine
