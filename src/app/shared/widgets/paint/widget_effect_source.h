#pragma once

class QGraphicsEffect;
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
//   void MyEffect::draw(QPainter* painter) {
//       EffectSourceDrawing drawing(this);
//       if (!drawing.throughPixmap()) { drawSource(painter); return; }
//       QPoint offset;
//       const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
//       ...                                   // draw it with an identity world transform
//   }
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

}  // namespace talvine
