#pragma once

#include <QGraphicsEffect>
#include <QPixmap>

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

// Between these two calls `widget` paints what lies behind it (a frosted backdrop): an effect
// around it draws it afresh each time, as what lies behind may change without `widget` changing.
void startShowingWhatLiesBehind(const QWidget* widget);
void stopShowingWhatLiesBehind(const QWidget* widget);

// To call when an effect that drew `widget` through a pixmap goes (an entrance that finished):
// the effects inside drew through pixmaps placed for that effect's device, and Qt keeps the last
// one of each and paints it again on a direct draw, where it lands in the wrong place. This lets
// each of them draw afresh.
void forgetNestedEffectPixmaps(QWidget* widget);

// The base of the kit's widget effects (shadows, motion).
//
// An effect that moves, scales or fades its source draws it through a pixmap it keeps for as long
// as the source is as it was: the frames of an entrance or a press draw that one pixmap instead of
// the whole source each time. Qt keeps the same pixmap in its pixmap cache for the source and
// drops it from there as soon as anything inside the source's widget changes (an update, a move,
// a resize, a show or a hide): a kept pixmap the cache no longer shares is out of date, and the
// source is drawn again. (A source drawn unchanged is drawn afresh each time: the glyphs of a
// text drawn later can differ by a shade from those drawn the first time.)
class KitWidgetEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    // Draws the source as it is: directly, or through a pixmap where effects are nested, so the
    // effects inside paint too.
    void drawSourceUnchanged(QPainter* painter);
    // sourcePixmap(LogicalCoordinates, offset, NoPad), the kept one while the source is unchanged
    // and is drawn for the same device pixel ratio.
    QPixmap keptSourcePixmap(const QPainter* painter, QPoint* offset);
    void sourceChanged(ChangeFlags flags) override;

private:
    QPixmap m_kept;
    QPoint m_keptOffset;
    qreal m_keptRatio = 0;
};

}  // namespace talvine
