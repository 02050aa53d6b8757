#pragma once

#include "shared/widgets/settings/settings_form_card.h"

#include <QStringList>

#include <optional>

namespace talvine {

class AppTextField;

// The worker's professional details as edited: the 17 fields in the section's order, labelled
// from the text table, the list fields on up to 2 lines and the portfolio links on up to 3, the
// salary error under the salary; then Cancel and Save.
class SettingsWorkerRoleEditCard : public SettingsFormCard {
    Q_OBJECT
public:
    SettingsWorkerRoleEditCard(const QStringList& texts, const std::optional<QString>& salaryError, bool saving,
                               QWidget* parent = nullptr);

    const QList<AppTextField*>& fields() const { return m_fields; }

signals:
    // The user (or setText) changed field `index`.
    void fieldChanged(int index, const QString& text);

private:
    SettingsWorkerRoleEditCard(const QList<AppTextField*>& fields, bool saving, QWidget* parent);

    QList<AppTextField*> m_fields;
};

}  // namespace talvine
