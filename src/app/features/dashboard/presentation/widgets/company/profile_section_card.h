#pragma once

// A titled section of a profile screen: a medium glass card with the title over its rows.
//
//   auto* section = new ProfileSectionCard(QStringLiteral("Profile"), {
//       new ProfileInfoRow(QStringLiteral("Email"), email),
//       new ProfileChipRow(QStringLiteral("Skills"), skills, ProfileChip::Shape::tag)});

#include <QList>
#include <QWidget>

namespace talvine {

class AppText;

class ProfileSectionCard : public QWidget {
    Q_OBJECT
public:
    ProfileSectionCard(const QString& title, const QList<QWidget*>& rows, QWidget* parent = nullptr);
    QString title() const;

private:
    AppText* m_title;
};

}  // namespace talvine
