#pragma once

#include <QString>

namespace talvine {

// How strongly a glass surface covers what lies behind it.
enum class GlassIntensity { subtle, medium, strong };

struct GlassOpacities {
    qreal fill;
    qreal border;
    qreal shadow;
};

// subtle 0.72/0.24/0.06, medium 0.84/0.34/0.11, strong 0.92/0.44/0.16.
GlassOpacities glassOpacities(GlassIntensity intensity);
// "GlassIntensity.subtle" ...
QString toString(GlassIntensity intensity);

}  // namespace talvine
