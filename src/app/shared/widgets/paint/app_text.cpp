/*
 * Paints a block of wrapped or elided text and tells layouts its height for a given width. Every
 * measure runs the text through layoutText and layoutLines, which stack lines at a step of the
 * font's pixel size times the line-height factor. Heights per width, the widest line and the
 * painted layout are cached. Setters that change font, text, line height, elision or line limit
 * call forgetMeasures and updateGeometry, so layouts ask again.
 */
#include "shared/widgets/paint/app_text.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace talvine {

namespace {

// QTextLayout breaks lines only at line separators: the text's own line breaks become those (one
// character for one, so positions in the layout are positions in the text).
QString layoutText(const QString& text)
{
    // Empty text is laid out as a single space, so it measures as one line rather than none.
    QString out = text.isEmpty() ? QStringLiteral(" ") : text;
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

// A text laid out at more widths than this is measured anew.
constexpr int kMeasuredWidths = 16;

}  // namespace

AppText::AppText(const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment, qreal lineHeight,
                 QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_alignment(alignment), m_lineHeight(lineHeight)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height for width lets the text grow taller when a layout gives it less width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text);
}

AppText::AppText(const QString& text, const AppTextStyle& style, Qt::Alignment alignment, QWidget* parent)
    : AppText(text, style.font(), QColor(), alignment, style.lineHeight, parent)
{
    // The colour comes from the style's role through a function, so the empty QColor passed above
    // is not used while the role stays set.
    setColorRole(style.color);
}

void AppText::forgetMeasures()
{
    m_heights.clear();
    m_naturalWidth = -1;
    // The painted layout goes too, because paintEvent rebuilds it only when it is missing or the
    // width differs; a new text or font at the same width would otherwise keep its old lines.
    m_painted.reset();
}

// The width of the longest of the text's own lines.
int AppText::naturalWidth() const
{
    if (m_naturalWidth < 0) {
        const QFontMetricsF metrics(m_font);
        qreal widest = 0;
        for (const QString& line : m_text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Rounded up plus one pixel: a widest line of 57.3 px gives 59.
        m_naturalWidth = int(std::ceil(widest)) + 1;
    }
    return m_naturalWidth;
}

void AppText::setTextStyle(const AppTextStyle& style)
{
    m_font = style.font();
    m_lineHeight = style.lineHeight;
    forgetMeasures();
    setColorRole(style.color);
    updateGeometry();
}

void AppText::setColorRole(TextColorRole role)
{
    setColorFunction([role](const QWidget* w) { return AppTextStyle::colorFor(role, w); });
}

qreal AppText::layoutLines(QTextLayout& layout, qreal width, Qt::Alignment alignment, qreal lineHeight)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFont font = layout.font();
    // A font set in points has a pixelSize of -1, so its pixel size is resolved through QFontInfo.
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(1, width));
        const qreal h = lineHeight > 0 ? px * lineHeight : line.height();
        line.setPosition(QPointF(0, y + (h - line.height()) / 2));
        y += h;
    }
    layout.endLayout();
    return y;
}

void AppText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    forgetMeasures();
    setAccessibleName(text);
    updateGeometry();
    update();
}

void AppText::setTextFont(const QFont& font)
{
    m_font = font;
    forgetMeasures();
    updateGeometry();
    update();
}

void AppText::setColor(const QColor& color)
{
    m_colorFunction = nullptr;
    m_color = color;
    update();
}

QColor AppText::color() const
{
    return m_colorFunction ? m_colorFunction(this) : m_color;
}

void AppText::setColorFunction(ColorFunction function)
{
    m_colorFunction = std::move(function);
    update();
}

void AppText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Alignment moves lines but not heights, so only the painted layout is dropped.
    m_painted.reset();
    update();
}

void AppText::setLineHeight(qreal factor)
{
    m_lineHeight = factor;
    forgetMeasures();
    updateGeometry();
}

void AppText::setElide(bool elide)
{
    m_elide = elide;
    // An elided text draws one line at whatever width it gets, so its height no longer follows its
    // width. The Ignored horizontal policy lets layouts shrink it below its text.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!elide);
    if (elide)
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
    setSizePolicy(policy);
    forgetMeasures();
    updateGeometry();
}

void AppText::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    forgetMeasures();
    updateGeometry();
    update();
}

int AppText::lineCountForWidth(int width, bool* cut) const
{
    QTextLayout layout(layoutText(m_text), m_font);
    layoutLines(layout, width, m_alignment, m_lineHeight);
    const int all = layout.lineCount();
    // With a limit of 2 and 5 lines laid out, 2 are returned and cut is set.
    const int shown = m_maxLines > 0 ? std::min(all, m_maxLines) : all;
    if (cut)
        *cut = shown < all;
    return shown;
}

int AppText::heightForWidth(int width) const
{
    // An elided text is one line high at any width.
    if (m_elide) {
        const qreal px = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize();
        return int(std::ceil(m_lineHeight > 0 ? px * m_lineHeight : QFontMetricsF(m_font).height()));
    }
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    QTextLayout layout(layoutText(m_text), m_font);
    qreal height = layoutLines(layout, width, m_alignment, m_lineHeight);
    // Past the limit, the height is that of the first m_maxLines lines only, summed with the same
    // steps layoutLines uses.
    if (m_maxLines > 0 && layout.lineCount() > m_maxLines) {
        const qreal px = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize();
        height = 0;
        for (int i = 0; i < m_maxLines; ++i)
            height += m_lineHeight > 0 ? px * m_lineHeight : layout.lineAt(i).height();
    }
    // The cache is emptied rather than trimmed when full, so it never holds more than
    // kMeasuredWidths widths.
    if (m_heights.size() >= kMeasuredWidths)
        m_heights.clear();
    return *m_heights.insert(width, int(std::ceil(height)));
}

QSize AppText::sizeHint() const
{
    const int natural = naturalWidth();
    // A wrapping text prefers at most 480 px and wraps beyond that; an elided one asks for its
    // whole line.
    const int width = m_elide ? natural : std::min(natural, 480);
    return {width, heightForWidth(width)};
}

QSize AppText::minimumSizeHint() const
{
    if (m_elide)
        return {0, heightForWidth(0)};
    // At least 120 wide (or as wide as the text), and only as tall as at the preferred width: the
    // height at the width it gets comes from heightForWidth. A minimum taken at the narrow width
    // would hold a row of texts (and a sheet's scrolled content) taller than its text.
    const int natural = naturalWidth();
    return {std::min(natural, 120), heightForWidth(std::min(natural, 480))};
}

void AppText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color());
    painter.setFont(m_font);
    if (m_elide) {
        // TextSingleLine draws newlines as spaces, so the whole text runs on one line before the
        // ellipsis.
        const QString shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width());
        painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        return;
    }
    // Paints at an unchanged width reuse the layout instead of laying the text out again.
    if (!m_painted || m_paintedWidth != width()) {
        m_painted = std::make_unique<QTextLayout>(layoutText(m_text), m_font);
        m_paintedHeight = layoutLines(*m_painted, width(), m_alignment, m_lineHeight);
        m_paintedWidth = width();
    }
    const QTextLayout& layout = *m_painted;
    qreal h = m_paintedHeight;
    const bool cut = m_maxLines > 0 && layout.lineCount() > m_maxLines;
    if (cut)
        h = heightForWidth(width());
    qreal y = 0;
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - h) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - h;
    if (!cut) {
        layout.draw(&painter, QPointF(0, y));
        return;
    }
    for (int i = 0; i + 1 < m_maxLines; ++i)
        layout.lineAt(i).draw(&painter, QPointF(0, y));
    // The last line shown takes the rest of the text, cut with an ellipsis.
    const QTextLine last = layout.lineAt(m_maxLines - 1);
    // textStart indexes m_text directly because layoutText keeps one character for each character.
    // Everything from the last shown line's start, including text past the limit, is elided into
    // that one line.
    const QString rest = m_text.mid(last.textStart());
    const QString shown = QFontMetricsF(m_font).elidedText(rest, Qt::ElideRight, width());
    const QRectF box(0, y + last.y(), width(), last.height());
    painter.drawText(box, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void AppText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
