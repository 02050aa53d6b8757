#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The worker's applications tab. Placeholder until the screen is built.
class WorkerAppsScreen : public RoutePlaceholderPage {
public:
    explicit WorkerAppsScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/worker/applications"), {QStringLiteral("WorkerAppsScreen")}, parent)
    {
    }
};

}  // namespace talvine
