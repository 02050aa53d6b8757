#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The company's talent tab. Placeholder until the screen is built.
class CompanyTalentScreen : public RoutePlaceholderPage {
public:
    explicit CompanyTalentScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/company/talent"), {QStringLiteral("CompanyTalentScreen")}, parent)
    {
    }
};

}  // namespace talvine
