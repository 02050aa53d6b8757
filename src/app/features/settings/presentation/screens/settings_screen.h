#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The settings screen of both roles (their Profile tab). Placeholder until the screen is built.
class SettingsScreen : public RoutePlaceholderPage {
public:
    explicit SettingsScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/worker/profile, /company/profile"), {QStringLiteral("SettingsScreen")}, parent)
    {
    }
};

}  // namespace talvine
