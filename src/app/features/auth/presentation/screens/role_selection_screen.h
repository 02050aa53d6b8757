#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The role choice of a signed-in user without a role. Placeholder until the screen is built.
class RoleSelectionScreen : public RoutePlaceholderPage {
public:
    explicit RoleSelectionScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/role-selection"), {QStringLiteral("RoleSelectionScreen")}, parent)
    {
    }
};

}  // namespace talvine
