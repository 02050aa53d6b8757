#pragma once

// The card of a settings form in edit mode: the fields 16 apart, then "Cancel" and "Save"
// (SettingsFormActions) 20 below, on a medium glass card padded 20.
//
//   auto* form = new SettingsFormCard({nameField, phoneField}, /*saving=*/false);
//   connect(form, &SettingsFormCard::saveRequested, this, &Section::save);
//   form->setSaving(true);

#include <QList>
#include <QWidget>

namespace talvine {

class GlassCard;
class SettingsFormActions;

class SettingsFormCard : public QWidget {
    Q_OBJECT
public:
    SettingsFormCard(const QList<QWidget*>& fields, bool saving = false, QWidget* parent = nullptr);

    bool isSaving() const;
    void setSaving(bool saving);
    SettingsFormActions* actions() const { return m_actions; }
    GlassCard* card() const { return m_card; }

signals:
    void cancelRequested();
    void saveRequested();

private:
    GlassCard* m_card;
    SettingsFormActions* m_actions;
};

}  // namespace talvine
