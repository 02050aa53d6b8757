#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The first-run language choice. Placeholder until the screen is built.
class LanguageSelectionScreen : public RoutePlaceholderPage {
public:
    explicit LanguageSelectionScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/language-selection"), {QStringLiteral("LanguageSelectionScreen")}, parent)
    {
    }
};

}  // namespace talvine
