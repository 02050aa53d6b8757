/*
 * Implements the basic information section on top of SettingsProfileSection. The read card lists
 * full name, the session e-mail, phone, city and country, with "-" for a missing value. The form
 * has four text fields whose edits are written into m_texts by index, and Save sends those four
 * texts through the base class's save. syncFromProfile fills m_texts from the profile, so the
 * order of kFields, m_texts, the form's labels and the update's members must stay the same.
 */
#include "features/settings/presentation/widgets/settings_profile_info_section.h"

#include "core/localization/app_localizations.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/settings/settings_form_card.h"
#include "shared/widgets/settings/settings_info_row.h"
#include "shared/widgets/settings/settings_key_value_card.h"

namespace talvine {

namespace {

// The profile keys of the four fields, in order, with their label keys and row icons.
struct InfoField {
    const char* key;
    const char* icon;
};
// Index i means the same field everywhere: full name, phone, city, country, as in m_texts, the
// form's labels and onSave.
constexpr InfoField kFields[] = {
    {"full_name", "person_outline"},
    {"phone", "phone"},
    {"city", "location_city"},
    {"country", "public"},
};

QString shownValue(const std::optional<QJsonObject>& profile, const char* key)
{
    // With no profile, or no value from stringOrNull for the key, the read card shows "-".
    if (!profile)
        return QStringLiteral("-");
    return rowrules::stringOrNull(profile->value(QLatin1String(key))).value_or(QStringLiteral("-"));
}

}  // namespace

SettingsProfileInfoSection::SettingsProfileInfoSection(state::ProviderContainer& container, const SettingsStyle& style,
                                                       QWidget* parent)
    : SettingsProfileSection(container, style, parent)
{
    setObjectName(QStringLiteral("SettingsProfileInfoSection"));
    rebuild();
}

void SettingsProfileInfoSection::setEmail(const QString& email)
{
    if (email == m_email)
        return;
    m_email = email;
    // While editing the read card is not shown; the new e-mail appears at the next rebuild, such
    // as after Cancel or a save.
    if (!isEditing())
        rebuild();
}

QList<AppTextField*> SettingsProfileInfoSection::fields() const
{
    QList<AppTextField*> out;
    for (const QPointer<AppTextField>& field : m_fields) {
        // Empty outside edit mode because form() is then null, even while m_fields still holds
        // pointers to an old form awaiting deletion; QPointer drops fields already deleted.
        if (field && form())
            out.append(field);
    }
    return out;
}

QString SettingsProfileInfoSection::title() const
{
    return AppLocalizations::of(this).profileInfo();
}

QWidget* SettingsProfileInfoSection::buildReadCard()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const SettingsStyle& c = style();
    auto row = [&](const char* icon, const QString& label, const QString& value) -> QWidget* {
        return new SettingsInfoRow(AppIcon::material(QString::fromLatin1(icon)), label, value, c.mutedIcon,
                                   c.secondaryText, c.primaryText);
    };
    // Whitespace-only e-mail shows "-"; any other is shown untrimmed.
    const QString email = m_email.trimmed().isEmpty() ? QStringLiteral("-") : m_email;
    auto* card = new SettingsKeyValueCard({row(kFields[0].icon, l10n.fullName(), shownValue(profile(), "full_name")),
                                           row("mail_outline", l10n.email(), email),
                                           row(kFields[1].icon, l10n.phone(), shownValue(profile(), "phone")),
                                           row(kFields[2].icon, l10n.city(), shownValue(profile(), "city")),
                                           row(kFields[3].icon, l10n.country(), shownValue(profile(), "country"))},
                                          rowDividerStyle());
    card->card()->setTint(c.cardTint);
    return card;
}

SettingsFormCard* SettingsProfileInfoSection::buildEditCard()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QStringList labels{l10n.fullName(), l10n.phone(), l10n.city(), l10n.country()};
    QList<QWidget*> out;
    // Each edit-mode rebuild makes new fields, so pointers to the previous form's fields are
    // dropped.
    m_fields.clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto* field = new AppTextField(AppFieldStyle::Preset::standard);
        field->setLabel(labels[i]);
        field->setText(m_texts[i]);
        // Each edit goes straight into m_texts, so typed text survives rebuilds during editing (a
        // language change, a failure alert) and onSave reads it without the widgets.
        connect(field, &AppTextField::textChanged, this, [this, i](const QString& text) { m_texts[i] = text; });
        // Enter in a field saves like the Save button, but not while a save is already running.
        connect(field, &AppTextField::submitted, this, [this] {
            if (!isSaving())
                onSave();
        });
        m_fields.append(field);
        out.append(field);
    }
    return new SettingsFormCard(out, isSaving());
}

void SettingsProfileInfoSection::syncFromProfile(const QJsonObject& profile)
{
    // Missing or non-string values become "", so fields start blank rather than showing "-".
    for (int i = 0; i < m_texts.size(); ++i)
        m_texts[i] = rowrules::stringOrNull(profile.value(QLatin1String(kFields[i].key))).value_or(QString());
}

void SettingsProfileInfoSection::onSave()
{
    // m_texts order maps to the update: 0 full name, 1 phone, 2 city, 3 country.
    save({.fullName = m_texts[0], .phone = m_texts[1], .city = m_texts[2], .country = m_texts[3]});
}

}  // namespace talvine
