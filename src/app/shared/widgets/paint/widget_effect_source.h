#pragma once

#include <QGraphicsEffect>

class QPainter;

namespace talvine {

// Draws the source of one of the kit's widget effects (shadows, entrance and press motion).
//
// Qt cannot draw a widget effect's source directly when effects are nested (a card in a sheet, a
// card in an entrance or a press scale): the inner effect opens a second painter on the device,
// which Qt refuses, or draws its widget at twice its offset. Nested effects therefore go through
// QGraphicsEffect::sourcePixmap, the way Qt's own effects draw: the outer one because something
// inside carries an effect, the inner ones because they are drawn inside such a pixmap. Everything
// else is drawn directly, without a pixmap.
//
//   void MyEffect::draw(QPainter* painter) {       // MyEffect : KitWidgetEffect
//       paintSomethingAround(painter);
//       drawSourceUnchanged(painter);              // the source as it is, nested effects included
//   }
// An effect that changes its source (a transform, an opacity) always draws through the pixmap:
//       EffectSourceDrawing drawing(this, /*alwaysPixmap=*/true);
//       const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
class EffectSourceDrawing {
public:
    // alwaysPixmap: the effect draws through a pixmap anyway (a transform or an opacity).
    explicit EffectSourceDrawing(const QGraphicsEffect* effect, bool alwaysPixmap = false);
    ~EffectSourceDrawing();
    EffectSourceDrawing(const EffectSourceDrawing&) = delete;
    EffectSourceDrawing& operator=(const EffectSourceDrawing&) = delete;

    bool throughPixmap() const { return m_throughPixmap; }

private:
    bool m_throughPixmap;
};

// Whether some widget inside the one `effect` is set on carries an effect of its own.
bool hasNestedWidgetEffect(const QGraphicsEffect* effect);

// To call when an effect that drew `widget` through a pixmap goes (an entrance that finished):
// the effects inside drew through pixmaps placed for that effect's device, and Qt keeps the last
// one of each and paints it again on a direct draw, where it lands in the wrong place. This lets
// each of them draw afresh.
void forgetNestedEffectPixmaps(QWidget* widget);

// The base of the kit's widget effects (shadows, motion).
class KitWidgetEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    // Draws the source as it is: directly, or through a pixmap where effects are nested, so the
    // effects inside paint too.
    void drawSourceUnchanged(QPainter* painter);
};

}  // namespace talvine
