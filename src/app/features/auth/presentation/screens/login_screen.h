#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The sign-in screen. Placeholder until the screen is built.
class LoginScreen : public RoutePlaceholderPage {
public:
    explicit LoginScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/login"), {QStringLiteral("LoginScreen")}, parent)
    {
    }
};

}  // namespace talvine
