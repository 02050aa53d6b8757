/*
 * Builds the read-only company card: info rows from profile keys and the given values, a toggle
 * row whose change requests are forwarded, an optional description block and the visa tile beneath
 * the card. While rows are added, each one's "Label: value" text is appended to m_rowTexts, so the
 * two lists keep the same order.
 */
#include "features/settings/presentation/widgets/settings_company_role_read_card.h"

#include "core/theme/app_spacing.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_action_tile.h"
#include "shared/widgets/settings/settings_info_row.h"
#include "shared/widgets/settings/settings_key_value_card.h"
#include "shared/widgets/settings/settings_toggle_row.h"

namespace talvine {

using namespace layout;

namespace {

// Blank or whitespace-only text becomes a dash and anything else is trimmed; for example "  "
// gives "-" and " Retail " gives "Retail".
QString orDash(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

}  // namespace

SettingsCompanyRoleReadCard::SettingsCompanyRoleReadCard(const Values& values, const SettingsStyle& style,
                                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsCompanyRoleReadCard"));
    // Reads a key of the optional profile object as text through rowText.
    auto stored = [&](const char* key) { return rowText(values.profile, key); };
    QList<QWidget*> rows;
    // Adds the widget and its text together, so rows and m_rowTexts stay aligned.
    auto info = [&](const char* icon, const QString& label, const QString& value) {
        rows.append(new SettingsInfoRow(AppIcon::material(QString::fromLatin1(icon)), label, value, style.mutedIcon,
                                        style.secondaryText, style.primaryText));
        m_rowTexts.append(label + QStringLiteral(": ") + value);
    };
    info("business", QStringLiteral("Company Type"), orDash(stored("company_type")));
    info("category", QStringLiteral("Industry"), orDash(stored("industry")));
    info("language", QStringLiteral("Website"), orDash(stored("website")));
    info("person_outline", QStringLiteral("Contact Person"), orDash(values.contactPerson));
    // The row does not act on a tap itself here; its change request is forwarded and the owner
    // decides the new value.
    m_hiring = new SettingsToggleRow(AppIcon::material(QStringLiteral("work")), QStringLiteral("Actively Hiring"),
                                     values.activelyHiring, style.mutedIcon, style.secondaryText);
    connect(m_hiring, &SettingsToggleRow::changeRequested, this,
            &SettingsCompanyRoleReadCard::activelyHiringChangeRequested);
    rows.append(m_hiring);
    m_rowTexts.append(QStringLiteral("Actively Hiring: ")
                      + (values.activelyHiring ? QStringLiteral("on") : QStringLiteral("off")));
    // Only presence matters: a blank or whitespace-only address shows "Missing", any other
    // "Linked", and the address itself is not shown.
    const bool linked = !values.registrationDocUrl.trimmed().isEmpty();
    info("description", QStringLiteral("Registration Doc"),
         linked ? QStringLiteral("Linked") : QStringLiteral("Missing"));
    // The description is not trimmed; only an empty one skips the block, so whitespace alone still
    // produces it.
    const QString description = stored("description");
    if (!description.isEmpty()) {
        auto* caption = new AppText(QStringLiteral("Description"), style.caption);
        auto* text = new AppText(description, style.description);
        rows.append(column({caption, gap(AppSpacing::xs), text}, {.padding = style.descriptionPadding}));
        m_rowTexts.append(QStringLiteral("Description: ") + description);
    }
    m_card = new SettingsKeyValueCard(rows);
    m_card->card()->setTint(style.cardTint);
    m_visa = new SettingsActionTile(AppIcon::material(QStringLiteral("flight_takeoff")),
                                    QStringLiteral("Visa Information"), style.primaryText, style.mutedIcon,
                                    style.secondaryText);
    connect(m_visa, &SettingsActionTile::tapped, this, &SettingsCompanyRoleReadCard::visaInformationRequested);
    // The card, a large gap and the visa tile form this widget's column.
    setColumn(this, {m_card, gap(AppSpacing::lg), m_visa});
}

}  // namespace talvine
