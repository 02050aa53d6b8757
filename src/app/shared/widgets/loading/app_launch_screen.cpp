/*
 * A full-page widget that paints the theme background and centres the brand logo with a spinner
 * below it, using stretches above and below the pair.
 */
#include "shared/widgets/loading/app_launch_screen.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/paint/circular_spinner.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace talvine {

AppLaunchScreen::AppLaunchScreen(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    m_logo = new AppBrandLogo(42, true, this);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    m_spinner = new CircularSpinner(20, 2.2, spinnerColorFor(this), this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QColor AppLaunchScreen::spinnerColorFor(const QWidget* context)
{
    // The colour follows the widget's brightness: one constant for dark and another for light.
    return QColor::fromRgba(AppTheme::brightnessOf(context) == Brightness::dark ? 0xFFD7E0EE : 0xFF334155);
}

void AppLaunchScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

void AppLaunchScreen::changeEvent(QEvent* event)
{
    // A palette change is treated as a theme change, so the spinner is recoloured to match the new
    // brightness.
    if (event->type() == QEvent::PaletteChange)
        m_spinner->setColor(spinnerColorFor(this));
    QWidget::changeEvent(event);
}

}  // namespace talvine
