#pragma once

#include "features/settings/presentation/widgets/settings_style.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace talvine {

class SettingsActionTile;
class SettingsKeyValueCard;
class SettingsToggleRow;

// The company's details as read: type, industry and website from the profile, the contact person
// and the registration document from the section's fields, the actively-hiring switch and the
// description; under the card the tile that opens the visa guidance hub.
class SettingsCompanyRoleReadCard : public QWidget {
    Q_OBJECT
public:
    struct Values {
        std::optional<QJsonObject> profile;
        QString contactPerson;
        QString registrationDocUrl;
        bool activelyHiring = false;
    };

    SettingsCompanyRoleReadCard(const Values& values, const SettingsStyle& style, QWidget* parent = nullptr);

    SettingsKeyValueCard* card() const { return m_card; }
    SettingsToggleRow* activelyHiringRow() const { return m_hiring; }
    SettingsActionTile* visaTile() const { return m_visa; }
    // "Label: value" of every row, in order (the switch as "on"/"off").
    const QStringList& rowTexts() const { return m_rowTexts; }

signals:
    void activelyHiringChangeRequested(bool value);
    void visaInformationRequested();

private:
    SettingsKeyValueCard* m_card;
    SettingsToggleRow* m_hiring;
    SettingsActionTile* m_visa;
    QStringList m_rowTexts;
};

}  // namespace talvine
