#pragma once

#include <QColor>

namespace talvine {

// Colour C with its opacity set to a (red, green and blue kept).
inline QColor withAlpha(const QColor& c, qreal a)
{
    QColor out = c;
    out.setAlphaF(std::clamp<qreal>(a, 0.0, 1.0));
    return out;
}

// `top` composited over `base` (source-over).
inline QColor compositeOver(const QColor& top, const QColor& base)
{
    const qreal ta = top.alphaF();
    const qreal ba = base.alphaF();
    const qreal a = ta + ba * (1.0 - ta);
    if (a <= 0.0)
        return QColor(0, 0, 0, 0);
    auto channel = [&](qreal t, qreal b) { return (t * ta + b * ba * (1.0 - ta)) / a; };
    return QColor::fromRgbF(float(channel(top.redF(), base.redF())), float(channel(top.greenF(), base.greenF())),
                            float(channel(top.blueF(), base.blueF())), float(a));
}

// C at a over B.
inline QColor over(const QColor& c, qreal a, const QColor& base)
{
    return compositeOver(withAlpha(c, a), base);
}

// The colour between a and b at t (0..1), channel by channel.
inline QColor lerpColor(const QColor& a, const QColor& b, qreal t)
{
    auto mix = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

}  // namespace talvine
