#pragma once

#include "shared/models/job_location_selection.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

class QNetworkAccessManager;

namespace talvine {

// Turns what a company types as a job's place into at most six geocoded places, asking a
// geocoder that follows the OpenStreetMap Nominatim search interface.
class JobLocationSearchService {
 public:
  // The shared service, asking the geocoder of the build settings.
  static JobLocationSearchService& instance();

  // A service asking the geocoder at `baseUrl` (its "/search" path is appended).
  explicit JobLocationSearchService(QUrl baseUrl);
  ~JobLocationSearchService();

  JobLocationSearchService(const JobLocationSearchService&) = delete;
  JobLocationSearchService& operator=(const JobLocationSearchService&) = delete;

  // The places for the query; empty without a request when the trimmed query has two characters
  // or fewer, and empty when the reply is not a list. Throws LocationSearchException when the
  // geocoder answers with a non-success status, the network fails or the body is not JSON.
  QCoro::Task<QList<JobLocationSelection>> search(QString query);

  // The request address for a trimmed query: "/search" with q, format, addressdetails, limit.
  QUrl searchUrl(const QString& trimmedQuery) const;

 private:
  QNetworkAccessManager& network();

  QUrl baseUrl_;
  std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace talvine
