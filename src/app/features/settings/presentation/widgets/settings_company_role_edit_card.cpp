/*
 * Builds the company edit form. The public constructor delegates to the private one with a Parts
 * value built by a lambda: six text fields in Field order, the actively-hiring switch and the
 * widgets in the order shown. The private constructor hands the shown widgets to SettingsFormCard
 * and keeps the fields and the switch for lookups. Every field edit is re-emitted as fieldChanged
 * with its Field index, and a switch change as activelyHiringChanged.
 */
#include "features/settings/presentation/widgets/settings_company_role_edit_card.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

using namespace layout;

// Parts lets every widget be created before the base class, because SettingsFormCard takes the
// shown widgets in its constructor.
struct SettingsCompanyRoleEditCard::Parts {
    QList<QWidget*> shown;  // in the form's order
    QList<AppTextField*> fields;  // by Field
    AppSwitch* hiring = nullptr;
};

namespace {

// The label keys in Field order, so field i is labelled from kLabelKeys[i]; this order has to
// match the Field enum.
constexpr const char* kLabelKeys[]
    = {"company_type", "industry", "website", "description", "contact_person", "registration_doc_url"};

}  // namespace

SettingsCompanyRoleEditCard::SettingsCompanyRoleEditCard(const QStringList& texts, bool activelyHiring,
                                                         const std::optional<QString>& registrationDocError,
                                                         bool saving, QWidget* parent)
    : SettingsCompanyRoleEditCard(
        [&] {
            // The card does not exist yet, so the localization is looked up without a widget.
            const AppLocalizations& l10n = AppLocalizations::of(nullptr);
            Parts parts;
            // Six fields, one per Field value; texts.value(i) gives an empty string when texts has
            // fewer than six entries, and only the description field is made with the arguments 1
            // and 4.
            for (int i = 0; i < 6; ++i) {
                auto* field = i == description ? new AppTextField(AppFieldStyle::Preset::standard, 1, 4)
                                               : new AppTextField(AppFieldStyle::Preset::standard);
                field->setLabel(l10n.translate(kLabelKeys[i]));
                field->setText(texts.value(i));
                parts.fields.append(field);
            }
            parts.fields[contactPerson]->setHint(QStringLiteral("Hiring manager or recruiter"));
            parts.fields[website]->setKeyboardType(AppKeyboardType::url);
            parts.fields[registrationDocUrl]->setKeyboardType(AppKeyboardType::url);
            parts.fields[registrationDocUrl]->setErrorText(registrationDocError);
            parts.hiring = new AppSwitch(activelyHiring);
            parts.hiring->setAccessibleName(l10n.activelyHiring());
            auto* label = new AppText(l10n.activelyHiring(), TextRole::body);
            label->setColorRole(TextColorRole::primary);
            QWidget* hiringRow = row({fill(label, 1, Qt::AlignVCenter), parts.hiring}, {.cross = Qt::AlignVCenter});
            const QList<AppTextField*>& f = parts.fields;
            // The shown order differs from Field order: contact person and registration address
            // come before the hiring row, and description is moved to the end.
            parts.shown = {f[companyType],        f[industry], f[website],    f[contactPerson],
                           f[registrationDocUrl], hiringRow,   f[description]};
            return parts;
        }(),
        saving, parent)
{}

SettingsCompanyRoleEditCard::SettingsCompanyRoleEditCard(Parts parts, bool saving, QWidget* parent)
    : SettingsFormCard(parts.shown, saving, parent), m_fields(parts.fields), m_switch(parts.hiring)
{
    // The index i equals the field's Field value, because fields were appended in enum order.
    for (int i = 0; i < m_fields.size(); ++i)
        connect(m_fields[i], &AppTextField::textChanged, this,
                [this, i](const QString& text) { emit fieldChanged(i, text); });
    // The card sets the switch to the requested value itself and then emits, so the owner only has
    // to record the value.
    connect(m_switch, &AppSwitch::changeRequested, this, [this](bool value) {
        m_switch->setValue(value);
        emit activelyHiringChanged(value);
    });
}

}  // namespace talvine
