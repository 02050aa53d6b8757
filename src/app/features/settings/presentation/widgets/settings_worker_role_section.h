#pragma once

#include "features/settings/presentation/controllers/settings_switch_write.h"
#include "features/settings/presentation/widgets/settings_profile_section.h"
#include "features/settings/presentation/widgets/settings_worker_role_read_card.h"
#include "features/settings/settings_log.h"

#include <QStringList>

#include <memory>

namespace talvine::plugins {
struct PickedFile;
}

namespace talvine {

class SettingsWorkerRoleEditCard;

// The worker's "Professional Info": the professional details, the open-to-work switch, the CV
// with its upload and the links of five documents, read in a card and edited in a form.
class SettingsWorkerRoleSection : public SettingsProfileSection {
    Q_OBJECT
public:
    SettingsWorkerRoleSection(state::ProviderContainer& container, const SettingsStyle& style,
                              QWidget* parent = nullptr);

    // What the 17 fields hold, shown or not.
    const QStringList& fieldTexts() const { return m_texts; }
    bool openToWork() const { return m_openToWork; }
    bool isOpenToWorkPending() const { return m_openToWorkPending; }
    bool isUploading() const { return m_uploading; }
    std::optional<QString> cvUrl() const { return m_cvUrl; }
    std::optional<QString> salaryError() const { return m_salaryError; }
    SettingsWorkerRoleReadCard* readCard() const { return m_readCard; }
    SettingsWorkerRoleEditCard* editCard() const;

    // The read card's switch and CV row.
    void toggleOpenToWork(bool value);
    void pickAndUploadCv();

protected:
    QString title() const override;
    QWidget* buildReadCard() override;
    SettingsFormCard* buildEditCard() override;
    void syncFromProfile(const QJsonObject& profile) override;
    void onSave() override;

private:
    void upload(const plugins::PickedFile& file);

    QStringList m_texts;
    bool m_openToWork = false;
    bool m_openToWorkPending = false;
    bool m_uploading = false;
    std::optional<QString> m_cvUrl;
    std::optional<QString> m_salaryError;
    QPointer<SettingsWorkerRoleReadCard> m_readCard;
    std::unique_ptr<SettingsSwitchWrite> m_openToWorkWrite;
    AsyncAction m_pick{this, lcSettings};
    AsyncAction m_upload{this, lcSettings};
};

}  // namespace talvine
