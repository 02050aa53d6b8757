#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The worker's job browsing tab. Placeholder until the screen is built.
class WorkerJobsScreen : public RoutePlaceholderPage {
public:
    explicit WorkerJobsScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/worker/jobs"), {QStringLiteral("WorkerJobsScreen")}, parent)
    {
    }
};

}  // namespace talvine
