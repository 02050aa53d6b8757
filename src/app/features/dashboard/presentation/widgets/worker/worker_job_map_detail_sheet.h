#pragma once

// The job detail sheet: one job in full and the place where a worker applies. Opened from a job
// card, the job map and the applications screen.
//
//   co_await showWorkerJobDetailSheet(this, job);     // completes when the sheet closes
//   openWorkerJobDetailSheet(this, job);              // from a click, without waiting
// The button reads "Apply Now", "Applied" (once the worker's applied ids hold the job, or after
// an apply on this sheet) or "Closed"; every outcome of an apply is a toast, none after the
// sheet has closed.

#include "features/dashboard/dashboard_log.h"
#include "shared/widgets/app/async_action.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppBottomSheet;
class AppButton;
class AppText;

QCoro::Task<void> showWorkerJobDetailSheet(QWidget* context, QJsonObject job);
AppBottomSheet* openWorkerJobDetailSheet(QWidget* context, const QJsonObject& job);

// The sheet's content (for the tests and the sheet's builder).
class WorkerJobDetailSheet : public QWidget {
    Q_OBJECT
public:
    WorkerJobDetailSheet(const QJsonObject& job, state::ProviderContainer* container, QWidget* parent = nullptr);

    const QJsonObject& job() const { return m_job; }
    bool isApplied() const;
    bool isClosed() const;
    bool isBusy() const { return m_applyAction.isRunning(); }

    AppButton* applyButton() const { return m_button; }
    // The chips' labels in order, and the labels of the info rows.
    QStringList chipLabels() const;
    QStringList infoLabels() const;
    AppText* descriptionText() const { return m_description; }

private:
    void apply();
    void refreshButton();

    QJsonObject m_job;
    state::ProviderContainer* m_container;
    std::optional<bool> m_appliedMark;
    AsyncAction m_applyAction{this, lcDashboard};
    AppButton* m_button;
    AppText* m_description = nullptr;
    QList<QWidget*> m_chips;
    QList<AppText*> m_infoLabels;
};

}  // namespace talvine
