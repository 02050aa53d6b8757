/*
 * Paints a text chip from the shared chip style. sizeHint asks for the whole text plus padding,
 * and minimumSizeHint lets a layout shrink the chip down to a single ellipsis. paintEvent fills
 * and outlines one rounded path, then draws the text cut to the width left inside the padding.
 */
#include "features/dashboard/presentation/widgets/company/profile_chip.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

ProfileChip::ProfileChip(const QString& text, Shape shape, QWidget* parent)
    : QWidget(parent), m_text(text), m_shape(shape)
{
    setAccessibleName(text);
}

QSize ProfileChip::sizeHint() const
{
    // The chip's size is the same in both themes.
    const ProfileChipStyle& s = profileChipStyle().light;
    const QFontMetrics metrics(s.text.font());
    // The width is the text's advance plus the side padding twice plus one pixel; for example, an
    // 80-pixel text with paddingH 10 asks for 101.
    return {metrics.horizontalAdvance(m_text) + 2 * s.paddingH + 1, metrics.height() + 2 * s.paddingV};
}

QSize ProfileChip::minimumSizeHint() const
{
    const ProfileChipStyle& s = profileChipStyle().light;
    const QFontMetrics metrics(s.text.font());
    // The least width is one ellipsis character plus padding; the min with sizeHint keeps a text
    // narrower than an ellipsis from asking for more than its full size.
    const int least = metrics.horizontalAdvance(QChar(0x2026)) + 2 * s.paddingH + 1;
    return {std::min(least, sizeHint().width()), sizeHint().height()};
}

void ProfileChip::paintEvent(QPaintEvent*)
{
    const ProfileChipStyle& s = profileChipStyle().of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel antialiased outline inside the widget instead of cut
    // off at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A pill's radius is half its height, so its ends are semicircles; a tag takes the style's
    // fixed corner radius.
    const qreal radius = m_shape == Shape::pill ? box.height() / 2 : s.tagRadius;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, s.fill);
    painter.setPen(QPen(m_shape == Shape::pill ? s.pillBorder : s.tagBorder, 1));
    painter.drawPath(path);
    painter.setFont(s.text.font());
    painter.setPen(s.ink);
    // The text is elided to the width between the two paddings, so a chip squeezed below its
    // sizeHint ends in an ellipsis.
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(m_text, Qt::ElideRight, width() - 2 * s.paddingH));
}

}  // namespace talvine
