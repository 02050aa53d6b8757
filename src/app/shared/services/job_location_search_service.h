#pragma once

#include "clock/clock_timer.h"
#include "shared/models/job_location_selection.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace talvine {

// Turns what a company types as a job's place into at most six geocoded places, asking a
// geocoder that follows the OpenStreetMap Nominatim search interface. Screens reach it through
// jobLocationSearchServiceProvider (job_location_search_provider.h), so tests can hand them a
// service of a stand-in geocoder.
//
// The public geocoder allows one request a second: requests start at least
// kMinRequestSpacing apart. A query that comes sooner waits for its turn, and the latest query
// wins: a newer call to search() answers a query that is still waiting with an empty list,
// without a request. A request already sent is answered as usual.
class JobLocationSearchService {
public:
    static constexpr std::chrono::milliseconds kMinRequestSpacing{1000};

    // The shared service, asking the geocoder of the build settings.
    static JobLocationSearchService& instance();

    // A service asking the geocoder at `baseUrl` (its "/search" path is appended), spacing its
    // requests on Clock::instance().
    explicit JobLocationSearchService(QUrl baseUrl);
    ~JobLocationSearchService();

    JobLocationSearchService(const JobLocationSearchService&) = delete;
    JobLocationSearchService& operator=(const JobLocationSearchService&) = delete;

    // The places for the query; empty without a request when the trimmed query has two characters
    // or fewer or a newer query took its turn, and empty when the reply is not a list. Throws
    // LocationSearchException when the geocoder answers with a non-success status, the network
    // fails or the body is not JSON.
    QCoro::Task<QList<JobLocationSelection>> search(QString query);

    // The request address for a trimmed query: "/search" with q, format, addressdetails, limit.
    QUrl searchUrl(const QString& trimmedQuery) const;

private:
    struct Turn;

    QNetworkAccessManager& network();
    // Starts the pause after a request; at its end the waiting query, if any, is sent.
    void startSpacing();

    QUrl baseUrl_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::shared_ptr<Turn> waiting_;
    ClockTimer spacingTimer_;  // the pause after the last request, while it runs
};

}  // namespace talvine
