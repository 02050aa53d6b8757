#include "features/dashboard/presentation/widgets/worker/map_status_pill.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>

namespace talvine {

MapStatusPill::MapStatusPill(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapStatusPill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const JobMapStyle& s = jobMapStyle().light;  // sizes only; both themes share them
    m_text = new AppText(QString(), s.status);
    layout::setColumn(this, {m_text}, {.padding = s.statusPadding});
}

void MapStatusPill::setText(const QString& text)
{
    m_text->setText(text);
    adjustSize();
}

QString MapStatusPill::text() const
{
    return m_text->text();
}

void MapStatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::overlayStrokeColorOf(this), 1));
    painter.setBrush(AppTheme::overlaySurfaceColorOf(this));
    const qreal radius = jobMapStyle().of(this).controlRadius;
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace talvine
