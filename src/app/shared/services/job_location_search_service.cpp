#include "shared/services/job_location_search_service.h"

#include "clock/clock.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/location_search_exception.h"

#include "talvine_build_settings.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <coroutine>
#include <optional>
#include <utility>

namespace talvine {

namespace {

constexpr qsizetype kMaxResults = 6;

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

// One query's turn to be sent: decided at once when the geocoder may be asked now, else later
// (sent when the pause ends, or dropped for a newer query).
struct JobLocationSearchService::Turn {
    std::optional<bool> send;
    std::coroutine_handle<> waiting;

    void decide(bool go)
    {
        if (send) {
            return;
        }
        send = go;
        if (auto handle = std::exchange(waiting, {})) {
            handle.resume();
        }
    }

    struct Awaiter {
        Turn* turn;
        bool await_ready() const noexcept { return turn->send.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { turn->waiting = handle; }
        bool await_resume() const noexcept { return *turn->send; }
    };
};

JobLocationSearchService& JobLocationSearchService::instance()
{
    static JobLocationSearchService service{QUrl(QString::fromUtf8(build::kGeocoderHost))};
    return service;
}

JobLocationSearchService::JobLocationSearchService(QUrl baseUrl) : baseUrl_(std::move(baseUrl)) {}

JobLocationSearchService::~JobLocationSearchService()
{
    spacingTimer_.reset();
    if (auto waiting = std::exchange(waiting_, nullptr)) {
        waiting->decide(false);
    }
}

void JobLocationSearchService::startSpacing()
{
    spacingTimer_ = Clock::instance().callAfter(kMinRequestSpacing.count(), [this] {
        if (auto next = std::exchange(waiting_, nullptr)) {
            startSpacing();
            next->decide(true);
        }
    });
}

QNetworkAccessManager& JobLocationSearchService::network()
{
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
    }
    return *network_;
}

QUrl JobLocationSearchService::searchUrl(const QString& trimmedQuery) const
{
    QUrl url = baseUrl_;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/search"));
    // Encoded by hand: Qt's query helpers leave "+" as it is, which servers read as a space.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(trimmedQuery))
                     + QStringLiteral("&format=jsonv2&addressdetails=1&limit=6"),
                 QUrl::StrictMode);
    return url;
}

QCoro::Task<QList<JobLocationSelection>> JobLocationSearchService::search(QString query)
{
    const QString trimmed = query.trimmed();
    // The latest query wins: one still waiting for its turn is dropped, but only once this call's
    // own turn is in place (the dropped caller may search again at once).
    const std::shared_ptr<Turn> superseded = std::exchange(waiting_, nullptr);
    std::shared_ptr<Turn> turn;
    if (trimmed.size() > 2) {
        turn = std::make_shared<Turn>();
        if (spacingTimer_.isActive()) {
            waiting_ = turn;
        } else {
            startSpacing();
            turn->send = true;
        }
    }
    if (superseded) {
        superseded->decide(false);
    }
    if (!turn)
        co_return QList<JobLocationSelection>{};
    const bool ourTurn = co_await Turn::Awaiter{turn.get()};
    if (!ourTurn)
        co_return QList<JobLocationSelection>{};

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
