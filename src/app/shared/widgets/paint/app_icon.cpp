#include "shared/widgets/paint/app_icon.h"

#include "core/theme/app_fonts.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>

namespace talvine {

void AppIcon::paint(QPainter& painter, const QRectF& rect, int pixelSize, const QColor& color) const
{
    if (isNull())
        return;
    painter.save();
    painter.setPen(color);
    if (kind == Kind::material) {
        AppFonts::registerBundledFonts();
        painter.setFont(AppFonts::iconFont(pixelSize));
    } else {
        // A text glyph fills about two thirds of its box, like an icon of that size.
        painter.setFont(kitFont(pixelSize * 0.7, 700));
    }
    const QRectF box(rect.center().x() - pixelSize / 2.0, rect.center().y() - pixelSize / 2.0, pixelSize, pixelSize);
    painter.drawText(box, Qt::AlignCenter, name);
    painter.restore();
}

}  // namespace talvine
