#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The new-password screen of a password recovery. Placeholder until the screen is built.
class PasswordRecoveryScreen : public RoutePlaceholderPage {
public:
    explicit PasswordRecoveryScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/password-recovery"), {QStringLiteral("PasswordRecoveryScreen")}, parent)
    {
    }
};

}  // namespace talvine
