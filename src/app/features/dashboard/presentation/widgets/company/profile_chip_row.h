#pragma once

// A labelled row of chips of a profile section, wrapped; with no items exactly the info row
// with "-".
//
//   new ProfileChipRow(QStringLiteral("Skills"), splitDisplayValues(skills), ProfileChip::Shape::tag);

#include "features/dashboard/presentation/widgets/company/profile_chip.h"

#include <QStringList>
#include <QWidget>

namespace talvine {

class ProfileChipRow : public QWidget {
    Q_OBJECT
public:
    ProfileChipRow(const QString& label, const QStringList& items, ProfileChip::Shape shape, QWidget* parent = nullptr);
    QString label() const { return m_label; }
    QStringList items() const { return m_items; }

private:
    QString m_label;
    QStringList m_items;
};

}  // namespace talvine
