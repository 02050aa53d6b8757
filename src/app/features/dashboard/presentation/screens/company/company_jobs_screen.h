#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// The company's job management tab. Placeholder until the screen is built.
class CompanyJobsScreen : public RoutePlaceholderPage {
public:
    explicit CompanyJobsScreen(QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/company/jobs"), {QStringLiteral("CompanyJobsScreen")}, parent)
    {
    }
};

}  // namespace talvine
