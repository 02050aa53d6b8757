#include "core/theme/font_warm_up.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_text_style.h"

#include <QFontMetricsF>

#include <array>

namespace talvine {

namespace {

// Each face is read once per thread and then serves every size, so the steps read every face
// first, the icon font's (the largest) and one role of each text weight (400, 500, 600, 700);
// then the sizes of the other roles.
constexpr int kIconSize = 24;
// How often a warm-up that waits for the fonts' registration looks again.
constexpr int kRegistrationPollMs = 2;
constexpr std::array kRoles{
    TextRole::body,          TextRole::rowLabel,    TextRole::emphasis,
    TextRole::strong,        TextRole::display,     TextRole::heading,
    TextRole::cardHeading,   TextRole::title,       TextRole::sectionTitle,
    TextRole::lead,          TextRole::secondary,   TextRole::label,
    TextRole::caption,       TextRole::finePrint,   TextRole::rowTitle,
    TextRole::cardTitle,     TextRole::nameTitle,   TextRole::value,
    TextRole::labelEmphasis, TextRole::labelStrong, TextRole::captionEmphasis,
    TextRole::tag,           TextRole::tagEmphasis, TextRole::badge,
    TextRole::timestamp,
};

// Loads the font's engine and shapes a few letters with it, as the first text would.
void load(const QFont& font)
{
    const QFontMetricsF metrics(font);
    metrics.height();
    metrics.horizontalAdvance(QStringLiteral("Ag"));
}

}  // namespace

FontWarmUp::FontWarmUp(QObject* parent) : QObject(parent)
{
    m_turn.setSingleShot(true);
    connect(&m_turn, &QTimer::timeout, this, &FontWarmUp::step);
}

int FontWarmUp::stepCount()
{
    return int(kRoles.size()) + 1;
}

void FontWarmUp::start()
{
    if (!finished())
        m_turn.start(0);
}

void FontWarmUp::step()
{
    if (finished())
        return;
    // The fonts are still being registered on their pool thread: reading one now would wait for
    // that, holding up whatever else the loop has to do.
    if (!AppFonts::bundledFontsRegistered()) {
        m_turn.start(kRegistrationPollMs);
        return;
    }
    const int index = m_next++;
    if (index == 0)
        load(AppFonts::iconFont(kIconSize));
    else
        load(AppTextStyle(kRoles[std::size_t(index - 1)]).font());
    if (!finished())
        m_turn.start(0);
}

}  // namespace talvine
