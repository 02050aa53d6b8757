#include "shared/widgets/paint/kit_font.h"

#include "core/theme/app_fonts.h"

namespace talvine {

QFont kitFont(qreal pixelSize, int weight, qreal letterSpacing)
{
    AppFonts::registerBundledFonts();
    QFont font(AppFonts::textFamily());
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace talvine
