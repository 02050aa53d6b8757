/*
 * Builds each named divider look from a lambda that maps the theme data to a DividerStyle, held in
 * a function-local static, so every call returns a reference to the same ThemedStyle object.
 */
#include "shared/widgets/layout/app_divider_style.h"

#include "shared/widgets/paint/kit_color.h"

namespace talvine {

const ThemedStyle<DividerStyle>& outlineDividerStyle()
{
    // The static is built on the first call only; later calls and every divider using this look
    // share it.
    static const auto style = ThemedStyle<DividerStyle>::build(
        [](const AppThemeData& theme) { return DividerStyle{.color = theme.colorScheme.outlineVariant}; });
    return style;
}

const ThemedStyle<DividerStyle>& rowDividerStyle()
{
    static const auto style = ThemedStyle<DividerStyle>::build(
        [](const AppThemeData& theme) { return DividerStyle{.color = AppTheme::rowDividerColorOf(theme.brightness)}; });
    return style;
}

const ThemedStyle<DividerStyle>& readStateDividerStyle()
{
    static const auto style = ThemedStyle<DividerStyle>::build([](const AppThemeData& theme) {
        return DividerStyle{.color = AppTheme::readStateBorderColorOf(theme.brightness)};
    });
    return style;
}

const ThemedStyle<DividerStyle>& documentDividerStyle()
{
    static const auto style = ThemedStyle<DividerStyle>::build([](const AppThemeData& theme) {
        // This look is the only one that sets a height: a 20 high strip with the line centred in
        // it, the colour at alpha 0.6.
        return DividerStyle{.color = withAlpha(theme.colorScheme.outlineVariant, 0.6), .height = 20};
    });
    return style;
}

}  // namespace talvine
