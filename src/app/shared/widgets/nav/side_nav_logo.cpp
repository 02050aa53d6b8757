/*
 * Builds the side navigation's brand logo widget, aligned left and vertically centred when
 * extended, otherwise centred in its box.
 */
#include "shared/widgets/nav/side_nav_logo.h"

#include "shared/widgets/brand/app_brand_logo.h"

namespace talvine {

QWidget* createSideNavLogo(bool extended, int height, QWidget* parent)
{
    auto* logo = new AppBrandLogo(height, extended, parent);
    logo->setLogoAlignment(extended ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    return logo;
}

}  // namespace talvine
