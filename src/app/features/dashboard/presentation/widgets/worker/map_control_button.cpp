#include "features/dashboard/presentation/widgets/worker/map_control_button.h"

#include "features/dashboard/presentation/widgets/worker/job_map_look.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/paint/circular_spinner.h"

#include <QPainter>

namespace talvine {

using jobmap::kBlue;

MapControlButton::MapControlButton(const AppIcon& icon, QWidget* parent)
    : AppClickable(parent), m_icon(icon), m_ticker(new AnimationController(this))
{
    setObjectName(QStringLiteral("mapLocationButton"));
    setAccessibleName(QStringLiteral("My location"));
    setInkRadius(16);
    setFixedSize(44, 44);
    connect(m_ticker, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void MapControlButton::setActive(bool active)
{
    m_active = active;
    update();
}

void MapControlButton::setBusy(bool busy)
{
    m_busy = busy;
    // A busy button takes no taps.
    setEnabled(!busy);
    busy ? m_ticker->repeat() : m_ticker->stop();
    update();
}

void MapControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = jobmap::isDarkWidget(this);
    const QColor fill = m_active ? kBlue : jobmap::controlFill(dark);
    const QColor border = m_active ? kBlue : jobmap::controlBorder(dark);
    const QColor icon = m_active ? QColor(Qt::white) : QColor::fromRgba(dark ? 0xFFE7EEFF : 0xFF152033);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    if (m_busy)
        CircularSpinner::paint(painter, QRectF(13, 13, 18, 18), 2, icon);
    else
        m_icon.paint(painter, QRectF(rect()), 20, icon);
    paintInteraction(painter);
}

}  // namespace talvine
