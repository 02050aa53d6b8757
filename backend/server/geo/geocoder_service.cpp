/*
 * Answers Nominatim-style search requests from a gazetteer. handle checks the path, the method and
 * then each query parameter, returning Nominatim's error shape at the first failure. It then runs
 * the gazetteer search and turns each place into JSON through placeJson. A success is always a
 * JSON array, possibly empty, with a header allowing any origin.
 */
#include "geo/geocoder_service.h"

#include <QJsonArray>

namespace talvine::backend {
namespace {

// Nominatim's error body, with the HTTP status repeated as the code inside it.
ApiResponse nominatimError(int status, const QString& message)
{
    return ApiResponse::json(status, QJsonObject{{"error", QJsonObject{{"code", status}, {"message", message}}}});
}

// Coordinates are written as strings with seven fixed decimals: 42.6629 becomes "42.6629000".
QString coordinate(double value)
{
    return QString::number(value, 'f', 7);
}

}  // namespace

QJsonObject GeocoderService::placeJson(const GazetteerPlace& place, bool jsonV2, bool addressDetails)
{
    // Both place_id and osm_id reuse placeId. Countries report type "administrative" and
    // place_rank 4; other places report their address type and rank 16. The bounding box is a
    // fixed 0.1 degree margin around the point, listed south, north, west, east.
    QJsonObject result{
        {"place_id", place.placeId},
        {"licence", "Data © OpenStreetMap contributors, ODbL 1.0. http://osm.org/copyright"},
        {"osm_type", "relation"},
        {"osm_id", place.placeId},
        {"lat", coordinate(place.latitude)},
        {"lon", coordinate(place.longitude)},
        {jsonV2 ? "category" : "class", place.category},
        {"type", place.addressType == QLatin1String("country") ? QStringLiteral("administrative") : place.addressType},
        {"place_rank", place.addressType == QLatin1String("country") ? 4 : 16},
        {"importance", place.importance},
        {"addresstype", place.addressType},
        {"name", place.name},
        {"display_name", place.displayName()},
        {"boundingbox",
         QJsonArray{coordinate(place.latitude - 0.1), coordinate(place.latitude + 0.1),
                    coordinate(place.longitude - 0.1), coordinate(place.longitude + 0.1)}},
    };
    // Only non-empty address fields are inserted, so the country entry's address holds just
    // country and country_code.
    if (addressDetails) {
        QJsonObject address;
        auto add = [&](const char* key, const QString& value) {
            if (!value.isEmpty())
                address.insert(QLatin1String(key), value);
        };
        add("city", place.city);
        add("town", place.town);
        add("county", place.county);
        add("state", place.state);
        add("postcode", place.postcode);
        add("country", place.country);
        add("country_code", place.countryCode);
        result.insert("address", address);
    }
    return result;
}

ApiResponse GeocoderService::handle(const ApiRequest& request)
{
    if (request.path != QLatin1String("search") && request.path != QLatin1String("search.php"))
        return nominatimError(404, QStringLiteral("Not found"));
    if (request.method != "GET" && request.method != "HEAD")
        return nominatimError(405, QStringLiteral("Method not allowed"));
    // A missing format means jsonv2; any value other than json or jsonv2 is refused before the
    // query is looked at.
    const QString format = request.queryValue(QStringLiteral("format")).value_or(QStringLiteral("jsonv2"));
    if (format != QLatin1String("jsonv2") && format != QLatin1String("json"))
        return nominatimError(400, QStringLiteral("Parameter 'format' must be one of: json, jsonv2"));
    const QString query = request.queryValue(QStringLiteral("q")).value_or(QString()).trimmed();
    if (query.isEmpty())
        return nominatimError(400, QStringLiteral("Nothing to search for."));
    bool ok = true;
    // A missing limit means 10 and a non-integer is refused. Out-of-range values are clamped to 1
    // to 40 rather than refused, so limit=0 returns at most one result.
    int limit = request.queryValue(QStringLiteral("limit")).value_or(QStringLiteral("10")).toInt(&ok);
    if (!ok)
        return nominatimError(400, QStringLiteral("Integer number expected for parameter 'limit'"));
    limit = std::clamp(limit, 1, 40);
    const QString details = request.queryValue(QStringLiteral("addressdetails")).value_or(QStringLiteral("0"));
    // Any other addressdetails value, "yes" included, leaves the address object out.
    const bool addressDetails = details == QLatin1String("1") || details == QLatin1String("true");

    QJsonArray results;
    for (const GazetteerPlace& place : m_gazetteer.search(query, limit))
        results.append(placeJson(place, format == QLatin1String("jsonv2"), addressDetails));
    auto response = ApiResponse::json(200, results);
    response.setHeader("Access-Control-Allow-Origin", "*");
    return response;
}

}  // namespace talvine::backend
