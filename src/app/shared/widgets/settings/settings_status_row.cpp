#include "shared/widgets/settings/settings_status_row.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_row_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace talvine {

using namespace settings_parts;

SettingsStatusRow::SettingsStatusRow(const AppIcon& icon, const QString& label, const QString& value,
                                     const QColor& iconColor, const QColor& labelColor, const QColor& valueColor,
                                     QWidget* parent)
    : QWidget(parent), m_iconColor(iconColor), m_value(new AppText(value, kitFont(13, 600), valueColor)),
      m_layout(new QHBoxLayout(this)), m_trailingIconView(new AppIconView({}, 16, iconColor)),
      m_trailingGap(new QWidget)
{
    m_layout->setContentsMargins(0, 12, 0, 12);
    m_layout->setSpacing(0);
    m_layout->addWidget(rowIcon(icon, 18, iconColor), 0, Qt::AlignTop);
    m_layout->addSpacing(kGap);
    m_layout->addWidget(rowLabel(label, labelColor), 0, Qt::AlignTop);
    m_layout->addSpacing(kGap);
    m_layout->addWidget(m_value, 1, Qt::AlignTop);
    m_trailingGap->setFixedWidth(6);
    m_layout->addWidget(m_trailingGap);
    m_layout->addWidget(m_trailingIconView, 0, Qt::AlignTop);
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
    if (m_trailingWidget == widget)
        return;
    if (m_trailingWidget) {
        m_trailingWidget->hide();
        m_trailingWidget->deleteLater();
    }
    m_trailingWidget = widget;
    if (widget)
        m_layout->insertWidget(m_layout->indexOf(m_trailingIconView), widget, 0, Qt::AlignTop);
    refreshTrailing();
}

QWidget* SettingsStatusRow::trailing() const
{
    if (m_trailingWidget)
        return m_trailingWidget;
    return m_trailingIcon.isNull() ? nullptr : m_trailingIconView;
}

void SettingsStatusRow::refreshTrailing()
{
    // The component wins over the icon; either comes after a gap of 6.
    const bool widget = !m_trailingWidget.isNull();
    const bool icon = !widget && !m_trailingIcon.isNull();
    m_trailingIconView->setVisible(icon);
    m_trailingGap->setVisible(widget || icon);
}

void SettingsStatusRow::setTappable(bool tappable)
{
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!tappable)
        m_pressed = false;
    update();
}

void SettingsStatusRow::paintEvent(QPaintEvent*)
{
    if (!m_pressed)
        return;
    QPainter p(this);
    p.fillRect(rect(), withAlpha(AppTheme::of(this).colorScheme.onSurface, 0.10));
}

void SettingsStatusRow::mousePressEvent(QMouseEvent* event)
{
    if (m_tappable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SettingsStatusRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tappable && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
        if (rect().contains(event->position().toPoint()))
            emit tapped();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SettingsStatusRow::leaveEvent(QEvent* event)
{
    if (m_pressed) {
        m_pressed = false;
        update();
    }
    QWidget::leaveEvent(event);
}

}  // namespace talvine
