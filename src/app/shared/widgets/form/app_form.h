#pragma once

// The fields of one form, validated together (the form key of a screen).
//
//   auto* form = new AppForm(this);
//   form->addField(emailField);
//   if (!form->validate()) return;   // every field shows its message

#include <QList>
#include <QObject>
#include <QPointer>

namespace talvine {

class AppTextFormField;

class AppForm : public QObject {
    Q_OBJECT
public:
    explicit AppForm(QObject* parent = nullptr) : QObject(parent) {}

    void addField(AppTextFormField* field);
    // Runs every field's validator; true when all are valid.
    bool validate();

private:
    QList<QPointer<AppTextFormField>> m_fields;
};

}  // namespace talvine
