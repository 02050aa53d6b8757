#pragma once

// Reveals a headline character by character: 38 ms per character (UTF-16 units), at least
// 900 ms, on an ease-out curve, after an optional start delay. When the platform asks for no
// animations or for accessible navigation the whole text shows at once.
//
//   auto* title = new TypewriterText(l10n.connectWithAmbition(), font, colour, /*delayMs=*/120);
//   title->setText(newText);   // a different text (or delay) starts over; the same does nothing

#include "clock/clock_timer.h"

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QWidget>

namespace talvine {

class AnimationController;

class TypewriterText : public QWidget {
    Q_OBJECT
public:
    TypewriterText(const QString& text, const QFont& font, const QColor& color, int delayMs = 0,
                   QWidget* parent = nullptr);

    void setText(const QString& text) { setTextAndDelay(text, m_delayMs); }
    void setTextAndDelay(const QString& text, int delayMs);
    void setColor(const QColor& color);
    void setFont(const QFont& font);
    void setLineHeight(qreal factor);

    QString text() const { return m_text; }
    // The part of the text shown now.
    QString visibleText() const;
    int visibleCount() const;
    // The length of the whole reveal.
    int durationMs() const;
    bool isAnimated() const { return m_animated; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static int durationForText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restart();

    QString m_text;
    QFont m_font;
    QColor m_color;
    qreal m_lineHeight = 0;  // 0: the font's own
    int m_delayMs;
    ClockTimer m_delay;
    bool m_animated = true;
    AnimationController* m_controller;
};

}  // namespace talvine
