#include "features/dashboard/presentation/widgets/worker/map_status_pill.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>

namespace talvine {

MapStatusPill::MapStatusPill(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapStatusPill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new AppText(QString(), kitFont(13, 600));
    m_text->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    layout::setColumn(this, {m_text}, {.padding = QMargins(14, 8, 14, 8)});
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
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace talvine
