#pragma once

// A worker page of the company's talent screen: the talent search of one filter, over every
// worker (Discover) or the company's saved workers only (Saved), as a two-column grid of worker
// tiles; its skeleton while the first result loads, the error or an empty line otherwise.
//
//   auto* page = new CompanyTalentDiscoverContent(container, filter, /*savedOnly=*/false, &offsets);
//   page->setFilter(filter.copyWith({.search = text}));   // shows that filter's search
// Tiles are kept by worker across new results. The grid's scroll offset is kept in `offsets`
// under the page's storage key, so a page built anew scrolls back to where its last one was.
// When the company's saved workers cannot be read, a line above the faces says so, with "Retry";
// the bookmarks then start from not saved and show what their own toggles stored.

#include "features/dashboard/data/models/company_talent_models.h"
#include "state/provider_subscription.h"

#include <QHash>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppButton;
class AppText;
class AsyncList;
class CompanyWorkerTile;
class KeyedTileList;

class CompanyTalentDiscoverContent : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, grid };

    static constexpr qreal kTileAspectRatio = 0.74;

    CompanyTalentDiscoverContent(state::ProviderContainer& container, const CompanyTalentFilter& filter, bool savedOnly,
                                 QHash<QString, int>* scrollOffsets = nullptr, QWidget* parent = nullptr);
    ~CompanyTalentDiscoverContent() override;

    void setFilter(const CompanyTalentFilter& filter);
    const CompanyTalentFilter& filter() const { return m_filter; }
    bool savedOnly() const { return m_savedOnly; }
    // "company-talent-discover-grid" or "company-talent-saved-grid".
    QString storageKey() const;

    Face face() const;
    // The centred line of the error and empty faces.
    AppText* messageText() const;
    KeyedTileList* grid() const;
    KeyedTileList* skeletonGrid() const { return m_skeletonGrid; }
    QScrollArea* scrollArea() const;
    // The line of a failed read of the saved workers and its "Retry".
    QWidget* savedFailure() const { return m_savedFailure; }
    AppButton* savedRetryButton() const { return m_savedRetry; }
    // The tile of the worker with that id, or nullptr.
    CompanyWorkerTile* tile(const QString& workerId) const;

private:
    void watchSearch();
    void showSavedFailure();
    void showWorkers();
    void openProfile(const QJsonObject& worker);
    void message(const QJsonObject& worker);

    state::ProviderContainer& m_container;
    CompanyTalentFilter m_filter;
    bool m_savedOnly;
    QHash<QString, int>* m_scrollOffsets;
    std::optional<int> m_pendingOffset;
    state::ProviderSubscription m_search;
    AsyncList* m_list;
    KeyedTileList* m_skeletonGrid = nullptr;
    QWidget* m_savedFailure;
    AppButton* m_savedRetry;
};

}  // namespace talvine
