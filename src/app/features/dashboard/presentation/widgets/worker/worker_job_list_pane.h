#pragma once

// What the worker's job list and saved job list share: one AsyncList of job cards (the skeleton,
// the error, the empty line and the cards kept by job id across new lists), and the binding to
// the providers of one filter that a new filter replaces.
//
//   class MyList : public WorkerJobListPane {
//       MyList(...) : WorkerJobListPane(container, filter, QStringLiteral("No jobs"), false) { bindFilter(); }
//       void bindFilter() override { keepFilterSubscription(m_container.listen(provider(filter()), ...)); }
//   };

#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"

#include <QWidget>

#include <vector>

class QScrollArea;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppText;
class AsyncList;
class KeyedTileList;

class WorkerJobListPane : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, list };

    // Free space below the last card: room for the floating bottom bar.
    static constexpr int kBottomRoom = 120;

    const WorkerJobFilter& filter() const { return m_filter; }
    // Binds the list to the providers of another filter; the earlier filter's rows stay cached
    // in their providers. The same filter changes nothing.
    void setFilter(const WorkerJobFilter& filter);

    Face face() const;
    KeyedTileList* list() const;
    QScrollArea* scrollArea() const;
    // The centred line of the error and empty faces.
    AppText* messageText() const;

    // The skeleton of the job lists: five job card skeletons spaced like the cards.
    static QWidget* buildLoadingList();

protected:
    WorkerJobListPane(state::ProviderContainer& container, const WorkerJobFilter& filter, QString emptyText,
                      bool savedMode, QWidget* parent);

    // Listens to the providers of filter(), handing each subscription to keepFilterSubscription.
    virtual void bindFilter() = 0;
    void keepFilterSubscription(state::ProviderSubscription subscription);

    // Shows the rows' state; `saved` tells whether a job is saved, `applied` whether the worker
    // applied to it.
    void showRows(const state::AsyncValue<QList<QJsonObject>>& rows, const QSet<QString>& saved,
                  const QSet<QString>& applied);

    // The ids of an id set provider's value; none while it has no value.
    static QSet<QString> idsOf(const state::AsyncValue<QSet<QString>>& ids);

    state::ProviderContainer& m_container;

private:
    WorkerJobFilter m_filter;
    bool m_savedMode;
    std::vector<state::ProviderSubscription> m_filterSubscriptions;
    AsyncList* m_list;
};

}  // namespace talvine
