#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The worker's home tab. Placeholder until the screen is built.
class WorkerHomeScreen : public RoutePlaceholderPage {
public:
    explicit WorkerHomeScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/worker"), {QStringLiteral("WorkerHomeScreen")}, parent)
    {
    }
};

}  // namespace talvine
