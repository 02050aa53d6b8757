/*
 * Validates a screen's text form fields together and reports whether all passed.
 */
#include "shared/widgets/form/app_form.h"

#include "shared/widgets/form/app_text_field.h"

namespace talvine {

void AppForm::addField(AppTextFormField* field)
{
    m_fields.append(field);
}

bool AppForm::validate()
{
    bool valid = true;
    // Fields deleted after being added read as null and are skipped; the loop never stops early,
    // so every live field shows its own message.
    for (const QPointer<AppTextFormField>& field : std::as_const(m_fields)) {
        if (field && !field->validate())
            valid = false;
    }
    return valid;
}

}  // namespace talvine
