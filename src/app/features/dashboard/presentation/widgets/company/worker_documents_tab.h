#pragma once

// The "Documents" tab of the company's worker profile: a section card of one row per normalised
// document (its label; "<kind> • Tap to open" when it opens, else "Unavailable"), or the empty
// state "No uploaded documents yet". Named "company-worker-documents-tab".

#include <QJsonObject>
#include <QList>

class QWidget;

namespace talvine {

QWidget* workerDocumentsTab(const QList<QJsonObject>& documents);

}  // namespace talvine
