#include "shared/widgets/paint/app_icon.h"

#include "core/theme/app_fonts.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/paint/svg_image.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace talvine {

namespace {

// One renderer per shape, kept for the process: the nav bars draw theirs on every frame.
QSvgRenderer& rendererOf(const QString& pathData)
{
    static QHash<QString, QSvgRenderer*> renderers;
    QSvgRenderer*& renderer = renderers[pathData];
    if (!renderer) {
        const QString document = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                                "<path fill=\"#000\" fill-rule=\"evenodd\" d=\"%1\"/></svg>")
                                     .arg(pathData.toHtmlEscaped());
        renderer = new QSvgRenderer(document.toUtf8());
    }
    return *renderer;
}

// The shape in black on transparent at the device's pixels, then tinted with the colour.
void paintShape(QPainter& painter, const QRectF& box, const QString& pathData, const QColor& color)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = std::max(1, int(std::ceil(box.width() * ratio)));
    QImage image = svgImage(rendererOf(pathData), QSize(side, side));
    {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(box, image);
}

}  // namespace

void AppIcon::paint(QPainter& painter, const QRectF& rect, int pixelSize, const QColor& color) const
{
    if (isNull())
        return;
    const QRectF box(rect.center().x() - pixelSize / 2.0, rect.center().y() - pixelSize / 2.0, pixelSize, pixelSize);
    if (kind == Kind::shape) {
        paintShape(painter, box, name, color);
        return;
    }
    painter.save();
    painter.setPen(color);
    if (kind == Kind::material) {
        AppFonts::registerBundledFonts();
        painter.setFont(AppFonts::iconFont(pixelSize));
    } else {
        // A text glyph fills about two thirds of its box, like an icon of that size.
        painter.setFont(kitFont(pixelSize * 0.7, 700));
    }
    painter.drawText(box, Qt::AlignCenter, name);
    painter.restore();
}

}  // namespace talvine
