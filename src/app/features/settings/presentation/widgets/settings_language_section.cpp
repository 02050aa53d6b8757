/*
 * Builds the settings screen's language group: a title over a card holding one clickable row with
 * a globe icon, the "select language" label, the current language name and a chevron, which pushes
 * "/language-selection" on the app router when clicked. The whole body is built anew whenever the
 * style object, the language code or the application language changes. Each rebuild hides the
 * previous body and deletes it later, so the column shows only the newest one, and row() follows
 * it.
 */
#include "features/settings/presentation/widgets/settings_language_section.h"

#include "core/localization/app_localizations.h"
#include "core/routes/router_provider.h"
#include "router/router.h"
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

// A clickable that paints only its interaction layer; the icon and texts it shows are child
// widgets laid out by setRow.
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

SettingsLanguageSection::SettingsLanguageSection(state::ProviderContainer& container, const SettingsStyle& style,
                                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_style(&style)
{
    setObjectName(QStringLiteral("SettingsLanguageSection"));
    // An empty column layout that each rebuild appends its body to.
    layout::setColumn(this, {});
    // Built at once so row() is valid after construction; with m_code still "" the row shows
    // English.
    rebuild();
}

void SettingsLanguageSection::setStyle(const SettingsStyle& style)
{
    // Compared by address: the same style object does nothing, while another object with equal
    // values still rebuilds.
    if (&style == m_style)
        return;
    m_style = &style;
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
    // Any code other than "tr", "" included, shows the English name.
    return m_code == QLatin1String("tr") ? l10n.turkish() : l10n.english();
}

void SettingsLanguageSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The localized texts are read only while building, so a language change needs a full rebuild
    // to show them.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void SettingsLanguageSection::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto* row = new LanguageRow;
    row->setAccessibleName(l10n.selectLanguage());
    row->setAccessibleDescription(currentLanguageName());
    const SettingsStyle& s = *m_style;
    row->setInkRadius(s.inkRadius);
    auto* current = new AppText(currentLanguageName(), s.currentChoice);
    current->setColor(s.choice);
    setRow(row,
           {new AppIconView(AppIcon::material(QStringLiteral("language")), s.iconSize, s.mutedIcon), gap(s.iconGap),
            fill(new AppText(l10n.selectLanguage(), s.choiceLabel), 1, Qt::AlignVCenter), current, gap(s.chevronGap),
            new AppIconView(AppIcon::material(QStringLiteral("chevron_right")), s.chevronSize, s.chevron)},
           {.padding = s.choicePadding, .cross = Qt::AlignVCenter});
    // The router is looked up at click time; when the provider yields none, the click does
    // nothing.
    state::ProviderContainer* container = &m_container;
    connect(row, &AppClickable::clicked, this, [container] {
        if (router::Router* router = container->read(appRouterProvider))
            router->push(QStringLiteral("/language-selection"));
    });
    auto* card = new SettingsKeyValueCard({row});
    card->card()->setTint(s.cardTint);
    QWidget* body = column({new AppText(l10n.language(), s.groupTitle), gap(s.titleGap), card});
    // Deletion waits for the event loop, so a rebuild started while the old widgets are still
    // handling an event does not delete them under it; hiding takes them off screen at once.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    // row() must return the row that is on screen, not one from a discarded body.
    m_row = row;
    layout()->addWidget(body);
}

}  // namespace talvine
