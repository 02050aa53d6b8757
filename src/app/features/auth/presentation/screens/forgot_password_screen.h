#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The password-reset request screen. Placeholder until the screen is built.
class ForgotPasswordScreen : public RoutePlaceholderPage {
public:
    explicit ForgotPasswordScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/forgot-password"), {QStringLiteral("ForgotPasswordScreen")}, parent)
    {
    }
};

}  // namespace talvine
