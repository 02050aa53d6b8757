#pragma once

// A block of text with the kit's type settings: font, colour, line height (a factor of the font
// size), alignment, wrapping or one line cut with an ellipsis.
//
//   auto* title = new AppText(l10n.welcomeBack(), TextRole::cardHeading);   // a named text style
//   auto* line = new AppText(text, TextRole::body, Qt::AlignHCenter);
//   auto* odd = new AppText(text, kitFont(15), colour, Qt::AlignHCenter, /*lineHeight=*/1.5);
//   line->setElide(true);                     // one line with "…"
//   value->setMaxLines(2);                    // wraps, at most two lines, the last cut with "…"
//   odd->setColorRole(TextColorRole::tertiary);
//   odd->setColorFunction([](const QWidget* w) { return withAlpha(AppTheme::of(w).colorScheme.onSurface, 0.72); });
// With a text style or a colour function the colour follows theme changes by itself.

#include "core/theme/app_text_style.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace talvine {

class AppText : public QWidget {
    Q_OBJECT
public:
    using ColorFunction = std::function<QColor(const QWidget*)>;

    explicit AppText(const QString& text = {}, const QFont& font = QFont(), const QColor& color = Qt::black,
                     Qt::Alignment alignment = Qt::AlignLeft, qreal lineHeight = 0, QWidget* parent = nullptr);
    // A text in a named style: its font and line height, and its colour role followed through
    // theme changes.
    AppText(const QString& text, const AppTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft,
            QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextFont(const QFont& font);
    QFont textFont() const { return m_font; }
    void setColor(const QColor& color);
    QColor color() const;
    void setColorFunction(ColorFunction function);
    // Font, line height and colour role of the style (the alignment stays).
    void setTextStyle(const AppTextStyle& style);
    // The colour of a text colour role, following theme changes (for a text of its own size).
    void setColorRole(TextColorRole role);
    void setAlignment(Qt::Alignment alignment);
    void setLineHeight(qreal factor);
    void setElide(bool elide);
    // Wraps to at most `lines` lines (0: no limit); text beyond them is cut with an ellipsis.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // The lines the text takes at a width (after the limit) and whether it had to be cut.
    int lineCountForWidth(int width, bool* cut = nullptr) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_elide; }
    int heightForWidth(int width) const override;

    // Lays `layout` out wrapped at `width` with the alignment and line height; returns the height.
    static qreal layoutLines(QTextLayout& layout, qreal width, Qt::Alignment alignment, qreal lineHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Forgets the heights, width and lines measured for the text as it was.
    void forgetMeasures();
    int naturalWidth() const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    ColorFunction m_colorFunction;
    Qt::Alignment m_alignment;
    qreal m_lineHeight;
    bool m_elide = false;
    int m_maxLines = 0;
    // The height at each width asked for and the widest line: a long text is costly to lay out,
    // and layouts ask for the same widths again and again.
    mutable QHash<int, int> m_heights;
    mutable int m_naturalWidth = -1;
    // The lines as painted, kept while the width stays (a scrolled text is painted often).
    std::unique_ptr<QTextLayout> m_painted;
    int m_paintedWidth = -1;
    qreal m_paintedHeight = 0;
};

}  // namespace talvine
