#pragma once

class QGraphicsEffect;
class QPainter;

namespace talvine {

// Draws the widget an effect is set on (with its children) through `painter`, for the draw() of
// the kit's widget effects. Unlike QGraphicsEffect::drawSource, widgets inside that carry effects
// of their own (a card in a sheet, a card in an entrance) paint through the same painter instead
// of opening a second one on the device, which Qt refuses.
// Returns false (drawing nothing) when the effect is not set on its parent widget; draw the
// source the default way then.
bool drawWidgetEffectSource(QGraphicsEffect* effect, QPainter* painter);

}  // namespace talvine
