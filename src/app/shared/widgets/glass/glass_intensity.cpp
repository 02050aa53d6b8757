/*
 * Maps each glass intensity to its fill, border and shadow opacities and to a readable name.
 */
#include "shared/widgets/glass/glass_intensity.h"

namespace talvine {

GlassOpacities glassOpacities(GlassIntensity intensity)
{
    switch (intensity) {
    case GlassIntensity::subtle:
        return {0.72, 0.24, 0.06};
    case GlassIntensity::medium:
        return {0.84, 0.34, 0.11};
    case GlassIntensity::strong:
        // strong falls through to the return after the switch, which also answers any value
        // outside the three.
        break;
    }
    return {0.92, 0.44, 0.16};
}

QString toString(GlassIntensity intensity)
{
    static const char* const names[] = {"subtle", "medium", "strong"};
    return QStringLiteral("GlassIntensity.") + QLatin1String(names[int(intensity)]);
}

}  // namespace talvine
