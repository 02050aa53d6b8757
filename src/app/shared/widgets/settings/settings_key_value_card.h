#pragma once

// A medium glass card stacking settings rows, with a 1-pixel divider between two rows (none
// before the first or after the last).
//
//   auto* card = new SettingsKeyValueCard({emailRow, phoneRow, cityRow}, dividerColour);

#include <QColor>
#include <QList>
#include <QWidget>

namespace talvine {

class GlassCard;

class SettingsKeyValueCard : public QWidget {
    Q_OBJECT
public:
    SettingsKeyValueCard(const QList<QWidget*>& rows, const QColor& dividerColor, QWidget* parent = nullptr);

    const QList<QWidget*>& rows() const { return m_rows; }
    const QList<QWidget*>& dividers() const { return m_dividers; }
    GlassCard* card() const { return m_card; }

private:
    GlassCard* m_card;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_dividers;
};

}  // namespace talvine
