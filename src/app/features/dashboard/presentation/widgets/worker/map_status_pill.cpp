/*
 * Paints a rounded pill in the theme's overlay colours behind one line of text, and resizes itself
 * to that text each time it changes.
 */
#include "features/dashboard/presentation/widgets/worker/map_status_pill.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>

namespace talvine {

MapStatusPill::MapStatusPill(const ThemedStyle<JobMapStyle>& style, QWidget* parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("mapStatusPill"));
    // Mouse events pass through the pill to the widget below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const JobMapStyle& s = style.light;  // sizes only; both themes share them
    m_text = new AppText(QString(), s.status);
    layout::setColumn(this, {m_text}, {.padding = s.statusPadding});
}

void MapStatusPill::setText(const QString& text)
{
    m_text->setText(text);
    // Shrinks or grows the pill to the new text's size hint.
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
    // Only the corner radius comes from the map style; the colours are the app theme's.
    const qreal radius = m_style.of(this).controlRadius;
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace talvine
