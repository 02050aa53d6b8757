/*
 * Builds the edit form for the worker's professional fields, one text field per kFields entry,
 * filled from the given texts. Each edit is reported as a field index and its text. The public
 * constructor makes the fields and passes them to the private one, which hands them to
 * SettingsFormCard and connects their signals.
 */
#include "features/settings/presentation/widgets/settings_worker_role_edit_card.h"

#include "core/localization/app_localizations.h"
#include "features/settings/presentation/widgets/settings_worker_role_fields.h"
#include "shared/widgets/form/app_text_field.h"

namespace talvine {

using worker_fields::kFields;
using worker_fields::Kind;

namespace {

QList<AppTextField*> makeFields(const QStringList& texts, const std::optional<QString>& salaryError)
{
    const AppLocalizations& l10n = AppLocalizations::of(nullptr);
    QList<AppTextField*> fields;
    for (int i = 0; i < int(kFields.size()); ++i) {
        // The portfolio links get 3 lines, the other list fields 2 and the rest 1; e.g. index 7,
        // languages, is a list and gets 2.
        const int lines = i == worker_fields::kPortfolioLinks ? 3 : kFields[i].kind == Kind::list ? 2 : 1;
        auto* field = lines > 1 ? new AppTextField(AppFieldStyle::Preset::standard, 1, lines)
                                : new AppTextField(AppFieldStyle::Preset::standard);
        field->setLabel(l10n.translate(kFields[i].labelKey));
        // QStringList::value gives an empty string past the end, so a short list leaves the later
        // fields blank.
        field->setText(texts.value(i));
        if (i == worker_fields::kSalary) {
            field->setKeyboardType(AppKeyboardType::number);
            field->setErrorText(salaryError);
        }
        fields.append(field);
    }
    return fields;
}

}  // namespace

SettingsWorkerRoleEditCard::SettingsWorkerRoleEditCard(const QStringList& texts,
                                                       const std::optional<QString>& salaryError, bool saving,
                                                       QWidget* parent)
    : SettingsWorkerRoleEditCard(makeFields(texts, salaryError), saving, parent)
{}

SettingsWorkerRoleEditCard::SettingsWorkerRoleEditCard(const QList<AppTextField*>& fields, bool saving, QWidget* parent)
    : SettingsFormCard(QList<QWidget*>(fields.begin(), fields.end()), saving, parent), m_fields(fields)
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // The index is captured per field, so the receiver can store the text at the same position
        // in its own list.
        connect(m_fields[i], &AppTextField::textChanged, this,
                [this, i](const QString& text) { emit fieldChanged(i, text); });
    }
}

}  // namespace talvine
