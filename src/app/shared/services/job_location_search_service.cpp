#include "shared/services/job_location_search_service.h"

#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/location_search_exception.h"

#include "talvine_build_settings.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

namespace talvine {

namespace {

constexpr qsizetype kMaxResults = 6;

struct ReplyDeleter {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

JobLocationSearchService& JobLocationSearchService::instance() {
  static JobLocationSearchService service{QUrl(QString::fromUtf8(build::kGeocoderHost))};
  return service;
}

JobLocationSearchService::JobLocationSearchService(QUrl baseUrl) : baseUrl_(std::move(baseUrl)) {}

JobLocationSearchService::~JobLocationSearchService() = default;

QNetworkAccessManager& JobLocationSearchService::network() {
  if (!network_) {
    network_ = std::make_unique<QNetworkAccessManager>();
  }
  return *network_;
}

QUrl JobLocationSearchService::searchUrl(const QString& trimmedQuery) const {
  QUrl url = baseUrl_;
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  url.setPath(path + QStringLiteral("/search"));
  // Encoded by hand: Qt's query helpers leave "+" as it is, which servers read as a space.
  url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(trimmedQuery)) +
                   QStringLiteral("&format=jsonv2&addressdetails=1&limit=6"),
               QUrl::StrictMode);
  return url;
}

QCoro::Task<QList<JobLocationSelection>> JobLocationSearchService::search(QString query) {
  const QString trimmed = query.trimmed();
  if (trimmed.size() <= 2) {
    co_return QList<JobLocationSelection>{};
  }
  QNetworkRequest request(searchUrl(trimmed));
  request.setRawHeader("Accept", "application/json");
  request.setRawHeader("User-Agent", "TalvineMobile/1.0");

  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network().get(request));
  co_await reply.get();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    throw LocationSearchException(reply->errorString());
  }
  const int code = status.toInt();
  if (code < 200 || code > 299) {
    throw LocationSearchException(QStringLiteral("Location search failed (%1)").arg(code));
  }
  QJsonParseError error{};
  const std::optional<QJsonValue> body = rowrules::decodeJsonValue(reply->readAll(), &error);
  if (!body) {
    throw LocationSearchException(error.errorString());
  }
  if (!body->isArray()) {
    co_return QList<JobLocationSelection>{};
  }
  QList<JobLocationSelection> places;
  for (const QJsonObject& row : rowsOf(body->toArray())) {
    if (auto place = normalizeJobLocationSelection(row)) {
      places.append(*place);
    }
  }
  // The geocoder is asked for six; a reply with more is cut to six.
  if (places.size() > kMaxResults) {
    places.resize(kMaxResults);
  }
  co_return places;
}

}  // namespace talvine
