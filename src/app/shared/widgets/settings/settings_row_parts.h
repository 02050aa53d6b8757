#pragma once

// Pieces the settings rows share (not for use elsewhere): the 104-wide label column, the row
// icon, and the tappable link text of the editable section.

#include "shared/widgets/paint/app_icon.h"

#include <QAbstractButton>
#include <QColor>

class QHBoxLayout;

namespace talvine {

class AppIconView;
class AppText;

namespace settings_parts {

constexpr int kLabelColumnWidth = 104;
constexpr int kGap = 12;

// The icon of a row, at its size, in a box as tall as the first line of the row.
AppIconView* rowIcon(const AppIcon& icon, int size, const QColor& color);
// The label of a row: 13 pixels in the label colour, wrapping inside the 104-wide column.
AppText* rowLabel(const QString& text, const QColor& color);

}  // namespace settings_parts

// A piece of text that acts when tapped ("Edit").
class SettingsLinkText : public QAbstractButton {
    Q_OBJECT
public:
    SettingsLinkText(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QColor m_color;
};

}  // namespace talvine
