#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The launch screen, shown at "/" and until the router has a page. Placeholder until the screen is built.
class AppLaunchScreen : public RoutePlaceholderPage {
public:
    explicit AppLaunchScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/"), {QStringLiteral("AppLaunchScreen")}, parent)
    {
    }
};

}  // namespace talvine
