#pragma once

#include "shared/widgets/settings/settings_form_card.h"

#include <QStringList>

#include <optional>

namespace talvine {

class AppSwitch;
class AppTextField;

// The company's details as edited: company type, industry, website, contact person (hint
// "Hiring manager or recruiter"), registration document address (with its error), the
// actively-hiring switch and the description of up to 4 lines; then Cancel and Save.
class SettingsCompanyRoleEditCard : public SettingsFormCard {
    Q_OBJECT
public:
    // The fields' order in `texts` and fields(): company type, industry, website, description,
    // contact person, registration document address.
    enum Field { companyType, industry, website, description, contactPerson, registrationDocUrl };

    SettingsCompanyRoleEditCard(const QStringList& texts, bool activelyHiring,
                                const std::optional<QString>& registrationDocError, bool saving,
                                QWidget* parent = nullptr);

    AppTextField* field(Field which) const { return m_fields.value(which); }
    AppSwitch* activelyHiringSwitch() const { return m_switch; }

signals:
    void fieldChanged(int index, const QString& text);
    void activelyHiringChanged(bool value);

private:
    struct Parts;
    SettingsCompanyRoleEditCard(Parts parts, bool saving, QWidget* parent);

    QList<AppTextField*> m_fields;
    AppSwitch* m_switch;
};

}  // namespace talvine
