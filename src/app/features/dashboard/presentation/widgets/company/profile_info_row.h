#pragma once

// A labelled value of a profile section: the label in a column of its own and the value beside
// it, top-aligned.
//
//   new ProfileInfoRow(QStringLiteral("Email"), textOrDash(profile, "email"));

#include <QWidget>

namespace talvine {

class AppText;

class ProfileInfoRow : public QWidget {
    Q_OBJECT
public:
    ProfileInfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString label() const;
    QString value() const;

    // The label of a row of a profile section, in the label column's width.
    static AppText* newLabel(const QString& label);

private:
    AppText* m_label;
    AppText* m_value;
};

}  // namespace talvine
