/*
 * Turns an application status JSON value into a badge. The value is normalized to a label and a
 * colour code, and each code maps to a fixed palette colour set as the badge's explicit colour.
 * The raw value is kept for status().
 */
#include "shared/widgets/status/application_status_badge.h"

#include "shared/models/job_contract.h"

namespace talvine {

ApplicationStatusBadge::ApplicationStatusBadge(const QJsonValue& status, QWidget* parent)
    : AppBadge(QString(), AppBadgeVariant::neutral, parent)
{
    // The base class is built empty, and the label and colour come from the status.
    setStatus(status);
}

void ApplicationStatusBadge::setStatus(const QJsonValue& status)
{
    m_status = status;
    // The label and colour code come from the shared normalizer, not from parsing here.
    const StatusPresentation presentation = normalizeApplicationStatusPresentation(status);
    setLabel(presentation.label);
    setColor(colorFor(presentation.colorCode));
}

QColor ApplicationStatusBadge::colorFor(ColorCode code)
{
    switch (code) {
    case ColorCode::interview:
        return QColor::fromRgba(0xFF6E5BFF);
    case ColorCode::offer:
        return QColor::fromRgba(0xFF0E9F6E);
    case ColorCode::rejected:
        return QColor::fromRgba(0xFFDC4C64);
    case ColorCode::applied:
        // Applied falls through to the default, so it and any code not listed share one colour.
        break;
    }
    return QColor::fromRgba(0xFF2F6BFF);
}

}  // namespace talvine
