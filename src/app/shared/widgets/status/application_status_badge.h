#pragma once

// The pill of an application's status: "Applied", "Interview", "Offer" or "Rejected" in the
// status palette (an unknown status reads as applied).
//
//   auto* badge = new ApplicationStatusBadge(row.value("status"));

#include "shared/models/status_presentation.h"
#include "shared/widgets/status/app_badge.h"

#include <QJsonValue>

namespace talvine {

class ApplicationStatusBadge : public AppBadge {
    Q_OBJECT
public:
    explicit ApplicationStatusBadge(const QJsonValue& status = {}, QWidget* parent = nullptr);

    void setStatus(const QJsonValue& status);
    QJsonValue status() const { return m_status; }

    // The palette colour of a status colour code.
    static QColor colorFor(ColorCode code);

private:
    QJsonValue m_status;
};

}  // namespace talvine
