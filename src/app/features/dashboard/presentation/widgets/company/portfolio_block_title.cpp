/*
 * Makes a portfolio block heading: the title upper-cased in the style's block-title font, named
 * "portfolioBlockTitle" so it can be found by name.
 */
#include "features/dashboard/presentation/widgets/company/portfolio_block_title.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

AppText* portfolioBlockTitle(const QString& title)
{
    auto* text = new AppText(title.toUpper(), portfolioStyle().blockTitle);
    text->setObjectName(QStringLiteral("portfolioBlockTitle"));
    return text;
}

}  // namespace talvine
