#pragma once

#include "features/settings/presentation/widgets/settings_profile_section.h"

#include <QStringList>

namespace talvine {

class AppTextField;

// The basic profile information: name, e-mail (from the session, not editable), phone, city
// and country, read in a card and edited in a form of four fields.
class SettingsProfileInfoSection : public SettingsProfileSection {
    Q_OBJECT
public:
    SettingsProfileInfoSection(state::ProviderContainer& container, const SettingsStyle& style,
                               QWidget* parent = nullptr);

    void setEmail(const QString& email);
    // What the four fields hold (full name, phone, city, country), shown or not.
    const QStringList& fieldTexts() const { return m_texts; }
    // The form's fields while editing.
    QList<AppTextField*> fields() const;

protected:
    QString title() const override;
    QWidget* buildReadCard() override;
    SettingsFormCard* buildEditCard() override;
    void syncFromProfile(const QJsonObject& profile) override;
    void onSave() override;

private:
    QString m_email;
    QStringList m_texts{QString(), QString(), QString(), QString()};
    QList<QPointer<AppTextField>> m_fields;
};

}  // namespace talvine
