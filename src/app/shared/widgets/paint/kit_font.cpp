/*
 * Hands kit widgets their text font from AppFonts::textFont, unchanged.
 */
#include "shared/widgets/paint/kit_font.h"

#include "core/theme/app_fonts.h"

namespace talvine {

QFont kitFont(qreal pixelSize, int weight, qreal letterSpacing)
{
    return AppFonts::textFont(pixelSize, weight, letterSpacing);
}

}  // namespace talvine
