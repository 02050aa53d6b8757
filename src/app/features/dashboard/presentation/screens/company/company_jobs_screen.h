#pragma once

#include "features/dashboard/dashboard_log.h"
#include "shared/widgets/app/async_action.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppBottomSheet;
class AppButton;
class AppScreenHeader;
class AppText;
class AsyncList;
class KeyedTileList;

// The company's Jobs tab: its own jobs newest first, each with an actions menu (edit, close or
// reopen, delete), and "Post Job", which opens the job sheet. Every successful job write
// refreshes the company's jobs and the worker side's job lists, map and filter options. The
// closes, reopens and deletes of the cards run one after another, each to its own toast: one
// asked for while another is written waits for its turn.
class CompanyJobsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, list };

    explicit CompanyJobsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    AppScreenHeader* header() const { return m_header; }
    Face face() const;
    KeyedTileList* list() const;
    // The centred line of the error and empty faces.
    AppText* messageText() const;
    AppButton* postButton() const { return m_post; }

    // The choices the job sheet offers now: the loaded filter options without "All", or the
    // fallback lists while they load.
    QStringList employmentTypes() const;
    QStringList workModes() const;

    // Opens the job sheet for a new job (no job) or for editing `existingJob`, without waiting.
    AppBottomSheet* showPostJobSheet(const std::optional<QJsonObject>& existingJob);

private:
    void showJobs();
    void toggleJobStatus(const QJsonObject& job);
    void deleteJob(const QJsonObject& job);
    void writeDeletion(const QString& id);
    // Starts `write` (which runs m_jobWrite) now, or after the writes asked for before it.
    void queueJobWrite(std::function<void()> write);
    void startNextJobWrite();

    state::ProviderContainer& m_container;
    AppScreenHeader* m_header;
    AsyncList* m_list;
    AppButton* m_post;
    std::deque<std::function<void()>> m_queuedWrites;
    AsyncAction m_jobWrite{this, lcDashboard};
    AsyncAction m_deleteQuestion{this, lcDashboard};
};

}  // namespace talvine
