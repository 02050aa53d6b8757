/*
 * Builds a settings row showing a status: icon, label, a semibold value, then an optional trailing
 * part. The trailing slot holds either a caller's widget or an icon view, never both. Each setter
 * ends in refreshTrailing, which decides what shows and whether the 6-pixel gap before it shows.
 * The row is an AppClickable that starts not clickable, and it turns clicks into tapped().
 */
#include "shared/widgets/settings/settings_status_row.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_row_parts.h"

#include <QBoxLayout>

namespace talvine {

using namespace settings_parts;
using namespace layout;

SettingsStatusRow::SettingsStatusRow(const AppIcon& icon, const QString& label, const QString& value,
                                     const QColor& iconColor, const QColor& labelColor, const QColor& valueColor,
                                     QWidget* parent)
    : AppClickable(parent),
      m_iconColor(iconColor),
      m_value(new AppText(value, kitFont(13, 600), valueColor)),
      m_trailingIconView(new AppIconView({}, 16, iconColor)),
      m_trailingGap(new QWidget)
{
    // The row starts inert, and setTappable(true) turns on the clickable surface.
    setClickable(false);
    m_trailingGap->setFixedWidth(6);
    // The layout is kept so that a trailing widget set later can be inserted at the right place.
    m_layout = setRow(this,
                      {rowIcon(icon, 18, iconColor), gap(kGap), rowLabel(label, labelColor), gap(kGap),
                       fill(m_value, 1, Qt::AlignTop), across(m_trailingGap), m_trailingIconView},
                      {.padding = QMargins(0, 12, 0, 12), .cross = Qt::AlignTop});
    connect(this, &AppClickable::clicked, this, &SettingsStatusRow::tapped);
    // At construction the trailing icon is null, so this hides both the icon view and the gap.
    refreshTrailing();
}

void SettingsStatusRow::setValue(const QString& value)
{
    m_value->setText(value);
}

void SettingsStatusRow::setTrailingIcon(const AppIcon& icon)
{
    m_trailingIcon = icon;
    m_trailingIconView->setIcon(icon);
    refreshTrailing();
}

void SettingsStatusRow::setTrailingWidget(QWidget* widget)
{
    // Setting the same widget again must not delete it.
    if (m_trailingWidget == widget)
        return;
    // The replaced widget is hidden at once and destroyed later from the event loop, so the row
    // disposes of any widget it has been given.
    if (m_trailingWidget) {
        m_trailingWidget->hide();
        m_trailingWidget->deleteLater();
    }
    m_trailingWidget = widget;
    // The widget goes just before the icon view, so it sits after the trailing gap.
    if (widget)
        m_layout->insertWidget(m_layout->indexOf(m_trailingIconView), widget, 0, Qt::AlignTop);
    refreshTrailing();
}

QWidget* SettingsStatusRow::trailing() const
{
    if (m_trailingWidget)
        return m_trailingWidget;
    // The icon view counts only when an icon is set, because with a null icon it is hidden.
    return m_trailingIcon.isNull() ? nullptr : m_trailingIconView;
}

void SettingsStatusRow::refreshTrailing()
{
    // The component wins over the icon; either comes after a gap of 6.
    const bool widget = !m_trailingWidget.isNull();
    // The icon shows only when there is no widget, so a set widget hides the icon without clearing
    // it.
    const bool icon = !widget && !m_trailingIcon.isNull();
    m_trailingIconView->setVisible(icon);
    // The gap shows only when something trailing shows, so an empty row ends at its value.
    m_trailingGap->setVisible(widget || icon);
}

QColor SettingsStatusRow::pressInk() const
{
    // The press tint is the on-surface colour at 10% alpha, read from the theme when asked, so it
    // follows theme changes.
    return withAlpha(AppTheme::of(this).colorScheme.onSurface, 0.10);
}

}  // namespace talvine
