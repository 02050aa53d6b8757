/*
 * Each accessor returns a function-local static that is built once, on the first call. The
 * spacing-only styles are plain default-constructed structs. The themed ones are built by
 * ThemedStyle::build from a lambda that receives an AppThemeData and sets only the colour fields,
 * so every size keeps the struct's default.
 */
#include "features/chat/presentation/widgets/chat_style.h"

#include "shared/widgets/paint/kit_color.h"

namespace talvine {

const ChatConversationListStyle& chatConversationListStyle()
{
    static const ChatConversationListStyle style;
    return style;
}

const ChatDetailStyle& chatDetailStyle()
{
    static const ChatDetailStyle style;
    return style;
}

const ThemedStyle<ChatConversationTileStyle>& chatConversationTileStyle()
{
    static const auto style = ThemedStyle<ChatConversationTileStyle>::build([](const AppThemeData& theme) {
        ChatConversationTileStyle s;
        // The tile style is built from the theme's brand blue only.
        s.unreadDot = theme.brand.blue;
        return s;
    });
    return style;
}

const ThemedStyle<ChatBubbleStyle>& chatBubbleStyle()
{
    static const auto style = ThemedStyle<ChatBubbleStyle>::build([](const AppThemeData& theme) {
        // Only the counterpart's fill and border differ between brightnesses; the own bubble is
        // brand blue with white text in both.
        const bool dark = theme.brightness == Brightness::dark;
        ChatBubbleStyle s;
        s.ownFill = theme.brand.blue;
        s.ownText = Qt::white;
        // The counterpart's bubble: a deep panel with a faint light edge in the dark, near-white
        // with the outline in the light.
        s.otherFill = dark ? QColor::fromRgba(0xFF172135) : withAlpha(Qt::white, 0.94);
        s.otherBorder = dark ? withAlpha(Qt::white, 0.08) : theme.colorScheme.outline;
        s.otherText = AppTheme::primaryTextColorOf(theme.brightness);
        return s;
    });
    return style;
}

const ThemedStyle<ChatComposerStyle>& chatComposerStyle()
{
    static const auto style = ThemedStyle<ChatComposerStyle>::build([](const AppThemeData& theme) {
        ChatComposerStyle s;
        s.fieldBorder = theme.colorScheme.outlineVariant;
        // The focused border is the primary colour at 0.92 alpha.
        s.fieldFocusedBorder = withAlpha(theme.colorScheme.primary, 0.92);
        return s;
    });
    return style;
}

}  // namespace talvine
