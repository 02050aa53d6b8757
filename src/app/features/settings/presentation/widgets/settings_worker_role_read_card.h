#pragma once

#include "features/settings/presentation/widgets/settings_style.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace talvine {

class SettingsKeyValueCard;
class SettingsStatusRow;
class SettingsToggleRow;

// The worker's professional details as read: profession, skills, experience and salary from the
// profile; the other details and the five document statuses from the section's fields; the
// open-to-work switch; the CV status with its upload action.
class SettingsWorkerRoleReadCard : public QWidget {
    Q_OBJECT
public:
    struct Values {
        std::optional<QJsonObject> profile;
        QStringList fieldTexts;  // the 17 fields in the section's order
        bool openToWork = false;
        bool uploading = false;
        std::optional<QString> cvUrl;
    };

    SettingsWorkerRoleReadCard(const Values& values, const SettingsStyle& style, QWidget* parent = nullptr);

    SettingsKeyValueCard* card() const { return m_card; }
    SettingsToggleRow* openToWorkRow() const { return m_openToWork; }
    SettingsStatusRow* cvRow() const { return m_cv; }
    // "Label: value" of every row, in order (the switch as "on"/"off").
    QStringList rowTexts() const;

signals:
    void openToWorkChangeRequested(bool value);
    void cvUploadRequested();

private:
    SettingsKeyValueCard* m_card;
    SettingsToggleRow* m_openToWork;
    SettingsStatusRow* m_cv;
    QStringList m_rowTexts;
};

}  // namespace talvine
