/*
 * Builds a read-only settings row: icon, fixed-width label and a value of at most two lines, laid
 * out top-aligned with 12 above and below. Only the value can change after construction.
 */
#include "shared/widgets/settings/settings_info_row.h"

#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_row_parts.h"

namespace talvine {

using namespace settings_parts;
using namespace layout;

SettingsInfoRow::SettingsInfoRow(const AppIcon& icon, const QString& label, const QString& value,
                                 const QColor& iconColor, const QColor& labelColor, const QColor& valueColor,
                                 QWidget* parent)
    : QWidget(parent), m_label(rowLabel(label, labelColor)), m_value(new AppText(value, kitFont(14, 500), valueColor))
{
    // A longer value stops at two lines instead of growing the row.
    m_value->setMaxLines(2);
    // Only the value has a stretch of 1, so it takes all width left after the icon, the 104-wide
    // label and the two gaps.
    setRow(this, {rowIcon(icon, 18, iconColor), gap(kGap), m_label, gap(kGap), fill(m_value, 1, Qt::AlignTop)},
           {.padding = QMargins(0, 12, 0, 12), .cross = Qt::AlignTop});
}

void SettingsInfoRow::setValue(const QString& value)
{
    m_value->setText(value);
}

}  // namespace talvine
