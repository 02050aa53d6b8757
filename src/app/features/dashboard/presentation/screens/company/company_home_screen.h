#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The company's home tab. Placeholder until the screen is built.
class CompanyHomeScreen : public RoutePlaceholderPage {
public:
    explicit CompanyHomeScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/company"), {QStringLiteral("CompanyHomeScreen")}, parent)
    {
    }
};

}  // namespace talvine
