/*
 * Resolves a job to a map point from its coordinates or from a table of known place names, and
 * turns a point into a key for grouping. The table search is a substring match over lower-cased
 * text, so the table's order decides which place wins when a text names several.
 */
#include "features/dashboard/presentation/widgets/worker/job_map_places.h"

#include <QJsonValue>

namespace talvine::jobmap {

namespace {

struct KnownPlace {
    const char* key;
    double latitude;
    double longitude;
};

// Places named in a job's location text, searched in this order.
constexpr KnownPlace kKnownPlaces[] = {
    {"prishtina", 42.6629, 21.1655},
    {"pristina", 42.6629, 21.1655},
    {"prishtine", 42.6629, 21.1655},
    {"prizren", 42.2139, 20.7397},
    {"peja", 42.6593, 20.2887},
    {"mitrovica", 42.8914, 20.866},
    {"gjilan", 42.4604, 21.4693},
    {"ferizaj", 42.3702, 21.1553},
    {"tirana", 41.3275, 19.8187},
    {"london", 51.5074, -0.1278},
    {"berlin", 52.52, 13.405},
    {"munich", 48.1351, 11.582},
    {"vienna", 48.2082, 16.3738},
    {"zurich", 47.3769, 8.5417},
    {"istanbul", 41.0082, 28.9784},
    {"new york", 40.7128, -74.006},
    {"san francisco", 37.7749, -122.4194},
    {"remote", 42.6629, 21.1655},
    {"kosovo", 42.6026, 20.903},
};

}  // namespace

std::optional<map::LatLng> knownPlaceIn(const QString& locationText)
{
    const QString text = locationText.toLower().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The first table entry found anywhere in the text wins, not the first word of the text.
    // "Remote, Berlin" gives Berlin because "berlin" comes before "remote" in the table; "Prizren,
    // Kosovo" gives Prizren.
    for (const KnownPlace& place : kKnownPlaces) {
        if (text.contains(QLatin1String(place.key)))
            return map::LatLng{place.latitude, place.longitude};
    }
    return std::nullopt;
}

std::optional<map::LatLng> pointOfJob(const QJsonObject& job)
{
    const QJsonValue latitude = job.value(QStringLiteral("latitude"));
    const QJsonValue longitude = job.value(QStringLiteral("longitude"));
    // Both values must be JSON numbers; a coordinate sent as a string falls back to the location
    // text.
    if (latitude.isDouble() && longitude.isDouble())
        return map::LatLng{latitude.toDouble(), longitude.toDouble()};
    const QJsonValue location = job.value(QStringLiteral("location"));
    return location.isString() ? knownPlaceIn(location.toString()) : std::nullopt;
}

QString placeKeyOf(map::LatLng point)
{
    // Example: 42.6629, 21.1655 becomes "42.66290:21.16550".
    return QString::number(point.latitude, 'f', 5) + QLatin1Char(':') + QString::number(point.longitude, 'f', 5);
}

}  // namespace talvine::jobmap
