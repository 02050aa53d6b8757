#include "features/dashboard/presentation/widgets/company/portfolio_block_title.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

namespace talvine {

AppText* portfolioBlockTitle(const QString& title)
{
    auto* text = new AppText(title.toUpper(), kitFont(11, 800, 0.8), QColor());
    text->setObjectName(QStringLiteral("portfolioBlockTitle"));
    text->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    return text;
}

}  // namespace talvine
