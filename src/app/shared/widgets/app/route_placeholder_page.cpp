/*
 * Builds a column centred by a stretch above and below: the route as the title label, then one
 * mouse-selectable label per detail.
 */
#include "shared/widgets/app/route_placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvine {

RoutePlaceholderPage::RoutePlaceholderPage(const QString& route, const QStringList& details, QWidget* parent)
    : QWidget(parent), m_route(route), m_details(details)
{
    setObjectName(QStringLiteral("routePlaceholder"));
    setProperty("route", route);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new QLabel(route, this);
    title->setObjectName(QStringLiteral("routePlaceholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // An empty list leaves just the title.
    for (const QString& detail : details) {
        auto* line = new QLabel(detail, this);
        line->setAlignment(Qt::AlignCenter);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    layout->addStretch();
}

}  // namespace talvine
