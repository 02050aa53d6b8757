#include "core/theme/font_warm_up.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_text_style.h"

#include <QFontMetricsF>

#include <array>

namespace talvine {

namespace {

constexpr std::array kRoles{
    TextRole::display,         TextRole::heading,   TextRole::cardHeading,   TextRole::title,
    TextRole::sectionTitle,    TextRole::lead,      TextRole::body,          TextRole::secondary,
    TextRole::label,           TextRole::caption,   TextRole::finePrint,     TextRole::rowTitle,
    TextRole::rowLabel,        TextRole::cardTitle, TextRole::nameTitle,     TextRole::value,
    TextRole::emphasis,        TextRole::strong,    TextRole::labelEmphasis, TextRole::labelStrong,
    TextRole::captionEmphasis, TextRole::tag,       TextRole::tagEmphasis,   TextRole::badge,
    TextRole::timestamp,
};

// The icon sizes the components draw most.
constexpr std::array kIconSizes{16, 18, 20, 22, 24};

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
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &FontWarmUp::step);
}

int FontWarmUp::stepCount()
{
    return int(kRoles.size() + kIconSizes.size());
}

void FontWarmUp::start()
{
    if (!finished())
        m_turn.start();
}

void FontWarmUp::step()
{
    if (finished())
        return;
    const int index = m_next++;
    if (index < int(kRoles.size()))
        load(AppTextStyle(kRoles[std::size_t(index)]).font());
    else
        load(AppFonts::iconFont(kIconSizes[std::size_t(index) - kRoles.size()]));
    if (!finished())
        m_turn.start();
}

}  // namespace talvine
