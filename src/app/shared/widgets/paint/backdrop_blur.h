#pragma once

// A frosted-glass backdrop: a blurred copy of what lies behind a widget, for bars that float over
// content (the bottom navigation, the tab bar).
//
//   BackdropBlur m_blur{this};                 // a member of the floating widget
//   m_blur.setBackdrop(shell);                 // the widget underneath: a sibling or an ancestor
//   void paintEvent(QPaintEvent*) {
//       if (m_blur.isCapturing()) return;      // we are being drawn into our own backdrop
//       QPainter p(this);
//       m_blur.paint(p, pillPath, /*sigma=*/16, background);
//       ...                                    // then the bar's own translucent fill
//   }
// The copy is taken at a quarter of the resolution, which a blur of this strength cannot tell
// apart from a full one.

#include "shared/widgets/paint/widget_effect_source.h"

#include <QColor>
#include <QImage>
#include <QPointer>

class QPainter;
class QPainterPath;
class QWidget;

namespace talvine {

class BackdropBlur {
public:
    explicit BackdropBlur(QWidget* owner) : m_owner(owner) { startShowingWhatLiesBehind(owner); }
    ~BackdropBlur() { stopShowingWhatLiesBehind(m_owner); }
    BackdropBlur(const BackdropBlur&) = delete;
    BackdropBlur& operator=(const BackdropBlur&) = delete;

    void setBackdrop(QWidget* backdrop) { m_backdrop = backdrop; }
    QWidget* backdrop() const { return m_backdrop; }
    // True while the owner is drawn as part of its own backdrop.
    bool isCapturing() const { return m_capturing; }

    // Paints the blurred backdrop, laid on `background`, inside `clip` (owner coordinates).
    void paint(QPainter& painter, const QPainterPath& clip, qreal sigma, const QColor& background);

private:
    QWidget* m_owner;
    QPointer<QWidget> m_backdrop;
    bool m_capturing = false;
    QImage m_buffer;
};

}  // namespace talvine
