#pragma once

#include "features/settings/presentation/controllers/settings_switch_write.h"
#include "features/settings/presentation/widgets/settings_company_role_read_card.h"
#include "features/settings/presentation/widgets/settings_profile_section.h"

#include <QStringList>

#include <memory>

namespace talvine {

class SettingsCompanyRoleEditCard;

// The company's "Company Details": type, industry, website, contact person, the actively-hiring
// switch, the registration document (required) and the description, read in a card with the visa
// guidance tile under it and edited in a form.
class SettingsCompanyRoleSection : public SettingsProfileSection {
    Q_OBJECT
public:
    SettingsCompanyRoleSection(state::ProviderContainer& container, const SettingsStyle& style,
                               QWidget* parent = nullptr);

    // What the six fields hold (in SettingsCompanyRoleEditCard::Field order), shown or not.
    const QStringList& fieldTexts() const { return m_texts; }
    bool activelyHiring() const { return m_activelyHiring; }
    bool isHiringPending() const { return m_hiringPending; }
    // The registration document field's error in the language shown now, or none.
    std::optional<QString> registrationDocError() const;
    SettingsCompanyRoleReadCard* readCard() const { return m_readCard; }
    SettingsCompanyRoleEditCard* editCard() const;

    void toggleActivelyHiring(bool value);

    // The stored contact person's display text: a map's "name", "email" and "phone" (trimmed,
    // the empty ones left out) joined by " • ", any other value's text form.
    static QString contactPersonLabel(const QJsonValue& stored);
    // The contact person to store for the field, which started with the display text of
    // `stored`: `stored` itself while the field still reads that text (trimmed); otherwise the
    // stored object without the members the text showed ("name", "email", "phone") and with
    // "name" set to the trimmed text when it is not blank, or null when nothing is left.
    static QJsonValue contactPersonToStore(const QJsonValue& stored, const QString& fieldText);

protected:
    QString title() const override;
    QWidget* buildReadCard() override;
    SettingsFormCard* buildEditCard() override;
    void syncFromProfile(const QJsonObject& profile) override;
    void onSave() override;
    void onStartEditing() override;

private:
    QStringList m_texts;
    bool m_activelyHiring = false;
    bool m_hiringPending = false;
    // A Save found the registration document empty (until it is typed into or the form opens again).
    bool m_registrationDocMissing = false;
    // The contact person as the profile holds it: the field edits its display text, and Save
    // keeps the members the field did not show.
    QJsonValue m_storedContact;
    QPointer<SettingsCompanyRoleReadCard> m_readCard;
    std::unique_ptr<SettingsSwitchWrite> m_hiringWrite;
};

}  // namespace talvine
