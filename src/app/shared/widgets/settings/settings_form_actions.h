#pragma once

// The two buttons under a settings form: "Cancel" (outline) and "Save" (primary), of equal width
// 12 apart. While saving, "Save" shows its spinner and ignores taps; "Cancel" keeps working.
//
//   auto* actions = new SettingsFormActions(/*saving=*/false);
//   connect(actions, &SettingsFormActions::saveRequested, this, &Section::save);
//   connect(actions, &SettingsFormActions::cancelRequested, this, &Section::cancel);
//   actions->setSaving(true);

#include <QWidget>

namespace talvine {

class AppButton;

class SettingsFormActions : public QWidget {
    Q_OBJECT
public:
    explicit SettingsFormActions(bool saving = false, QWidget* parent = nullptr);

    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);
    AppButton* cancelButton() const { return m_cancel; }
    AppButton* saveButton() const { return m_save; }

signals:
    void cancelRequested();
    void saveRequested();

private:
    bool m_saving;
    AppButton* m_cancel;
    AppButton* m_save;
};

}  // namespace talvine
