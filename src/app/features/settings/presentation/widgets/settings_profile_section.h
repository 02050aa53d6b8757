#pragma once

// What the three profile sections of the settings screen share (the basic information, the
// worker's and the company's details): a SettingsEditableSection whose content is the read card
// or, while editing, the form; the "Update failed" alert above it; the save through
// updateOwnProfile with the form kept open and the failure shown when it fails; the rule that a
// profile passed again reloads the fields only while neither editing nor saving; and Cancel, which
// loads the fields from the profile again.
//
// A section implements its title, its two faces and how its fields follow a profile:
//   class MySection : public SettingsProfileSection {
//       QString title() const override;
//       QWidget* buildReadCard() override;
//       SettingsFormCard* buildEditCard() override;
//       void syncFromProfile(const QJsonObject& profile) override;
//   };
// and saves with save(fields) from its onSave().

#include "core/localization/localized_text.h"
#include "features/settings/presentation/widgets/settings_style.h"
#include "features/settings/settings_log.h"
#include "shared/models/user_profile_update.h"
#include "shared/widgets/app/async_action.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppAlert;
class SettingsEditableSection;
class SettingsFormCard;

class SettingsProfileSection : public QWidget {
    Q_OBJECT
public:
    ~SettingsProfileSection() override;

    // The profile the screen shows now (none while it has none).
    void setProfile(const std::optional<QJsonObject>& profile);
    void setStyle(const SettingsStyle& style);

    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    SettingsEditableSection* section() const;
    // The form while editing, else nullptr.
    SettingsFormCard* form() const;
    // The "Update failed" alert while one shows, else nullptr.
    AppAlert* alert() const;
    // The alert's message in the language shown now, or none.
    std::optional<QString> errorMessage() const;

    void startEditing();
    void cancelEditing();

protected:
    SettingsProfileSection(state::ProviderContainer& container, const SettingsStyle& style, QWidget* parent = nullptr);

    virtual QString title() const = 0;
    virtual QWidget* buildReadCard() = 0;
    // The form (a SettingsFormCard, whose Cancel and Save the section takes).
    virtual SettingsFormCard* buildEditCard() = 0;
    // Loads the fields from the profile (only called while neither editing nor saving).
    virtual void syncFromProfile(const QJsonObject& profile) = 0;
    // The form's Save.
    virtual void onSave() = 0;
    virtual void onStartEditing() {}

    // Clears the alert and writes the fields; on success leaves edit mode, on failure keeps the
    // form with the failure in the alert.
    void save(const UserProfileUpdate& fields);
    // Shows the message in the alert ("Update failed"), or clears it: words as they are, or a text
    // of the table, shown anew in the language of the moment.
    void setErrorMessage(const std::optional<LocalizedText>& message);
    // Builds the shown face again from the section's state.
    void rebuild();

    state::ProviderContainer& container() const { return m_container; }
    const std::optional<QJsonObject>& profile() const { return m_profile; }
    const SettingsStyle& style() const { return *m_style; }
    void changeEvent(QEvent* event) override;

private:
    void setSaving(bool saving);

    state::ProviderContainer& m_container;
    const SettingsStyle* m_style;
    std::optional<QJsonObject> m_profile;
    bool m_editing = false;
    bool m_saving = false;
    std::optional<LocalizedText> m_error;
    QBoxLayout* m_layout;
    QPointer<SettingsEditableSection> m_section;
    QPointer<SettingsFormCard> m_form;
    QPointer<AppAlert> m_alert;
    AsyncAction m_saveAction{this, lcSettings};
};

}  // namespace talvine
