#pragma once

// A medium glass card stacking settings rows, with a 1-pixel divider between two rows (none
// before the first or after the last).
//
//   auto* card = new SettingsKeyValueCard({emailRow, phoneRow, cityRow});   // the row divider look
//   auto* odd = new SettingsKeyValueCard(rows, DividerStyle{.color = colour});

#include "shared/widgets/layout/app_divider_style.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace talvine {

class GlassCard;

class SettingsKeyValueCard : public QWidget {
    Q_OBJECT
public:
    explicit SettingsKeyValueCard(const QList<QWidget*>& rows,
                                  const ThemedStyle<DividerStyle>& divider = rowDividerStyle(),
                                  QWidget* parent = nullptr);
    SettingsKeyValueCard(const QList<QWidget*>& rows, const DividerStyle& divider, QWidget* parent = nullptr);

    const QList<QWidget*>& rows() const { return m_rows; }
    const QList<QWidget*>& dividers() const { return m_dividers; }
    GlassCard* card() const { return m_card; }

private:
    GlassCard* m_card;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_dividers;
};

}  // namespace talvine
