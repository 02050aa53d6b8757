/*
 * Holds a fixed list of places and ranks them against free-text queries. bundledPlaces builds the
 * list through the city helper, and bundled keeps it in a function-local static, so every caller
 * shares one Gazetteer. search folds the query and every spelling with fold and gives each place
 * the best rank any spelling reaches. It then drops a country already covered by a well-matched
 * place of that country, and orders by rank, then importance. displayName builds the
 * Nominatim-style label from the address fields alone.
 */
#include "geo/gazetteer.h"

#include <algorithm>

namespace talvine::backend {
namespace {

// Builds a city entry whose city address field repeats the name, with addressType "city" and
// category "place". An empty brace for county or state leaves that field empty, so displayName
// skips it.
GazetteerPlace city(qint64 id, QString name, QStringList alternatives, double lat, double lon, QString county,
                    QString state, QString country, QString code, QString postcode, double importance)
{
    GazetteerPlace place;
    place.placeId = id;
    place.name = name;
    place.alternativeNames = std::move(alternatives);
    place.latitude = lat;
    place.longitude = lon;
    place.addressType = QStringLiteral("city");
    place.category = QStringLiteral("place");
    place.importance = importance;
    place.city = name;
    place.county = std::move(county);
    place.state = std::move(state);
    place.country = std::move(country);
    place.countryCode = std::move(code);
    place.postcode = std::move(postcode);
    return place;
}

// Ids 1001 to 1015 are cities and 1100 is the single country entry. Importance only orders results
// of equal rank in search, and list order breaks any remaining tie because that sort is stable.
QList<GazetteerPlace> bundledPlaces()
{
    const QString kosovo = QStringLiteral("Kosovo");
    QList<GazetteerPlace> places{
        city(1001, "Prishtina", {"Pristina", "Prishtinë", "Priština"}, 42.6629, 21.1655, "District of Prishtina", {},
             kosovo, "xk", "10000", 0.62),
        city(1002, "Prizren", {}, 42.2139, 20.7397, "District of Prizren", {}, kosovo, "xk", "20000", 0.52),
        city(1003, "Peja", {"Peć", "Pejë"}, 42.6593, 20.2887, "District of Peja", {}, kosovo, "xk", "30000", 0.5),
        city(1004, "Mitrovica", {"Mitrovicë"}, 42.8914, 20.866, "District of Mitrovica", {}, kosovo, "xk", "40000",
             0.48),
        city(1005, "Gjilan", {"Gjilani", "Gnjilane"}, 42.4604, 21.4693, "District of Gjilan", {}, kosovo, "xk", "60000",
             0.46),
        city(1006, "Ferizaj", {"Uroševac"}, 42.3702, 21.1553, "District of Ferizaj", {}, kosovo, "xk", "70000", 0.46),
        city(1007, "Tirana", {"Tiranë", "Tirane"}, 41.3275, 19.8187, "Tirana Municipality", "Tirana County", "Albania",
             "al", "1001", 0.66),
        city(1008, "London", {}, 51.5074, -0.1278, "Greater London", "England", "United Kingdom", "gb", "WC2N 5DU",
             0.92),
        city(1009, "Berlin", {}, 52.52, 13.405, {}, "Berlin", "Germany", "de", "10117", 0.88),
        city(1010, "Munich", {"München", "Muenchen"}, 48.1351, 11.582, "Upper Bavaria", "Bavaria", "Germany", "de",
             "80331", 0.8),
        city(1011, "Vienna", {"Wien"}, 48.2082, 16.3738, {}, "Vienna", "Austria", "at", "1010", 0.82),
        city(1012, "Zurich", {"Zürich"}, 47.3769, 8.5417, "District of Zurich", "Zurich", "Switzerland", "ch", "8001",
             0.76),
        city(1013, "Istanbul", {"İstanbul"}, 41.0082, 28.9784, {}, "Istanbul", "Türkiye", "tr", "34122", 0.84),
        city(1014, "New York", {"New York City", "NYC"}, 40.7128, -74.006, {}, "New York", "United States", "us",
             "10007", 0.9),
        city(1015, "San Francisco", {}, 37.7749, -122.4194, "San Francisco County", "California", "United States", "us",
             "94103", 0.84),
    };
    // The country entry has no city, town, county, state or postcode, so its displayName is the
    // country name alone.
    GazetteerPlace country;
    country.placeId = 1100;
    country.name = kosovo;
    country.alternativeNames = {QStringLiteral("Kosova")};
    country.latitude = 42.6026;
    country.longitude = 20.903;
    country.addressType = QStringLiteral("country");
    country.category = QStringLiteral("boundary");
    country.importance = 0.7;
    country.country = kosovo;
    country.countryCode = QStringLiteral("xk");
    places.append(country);
    return places;
}

}  // namespace

// Takes city, or town when city is empty, then county, state, postcode and country, skipping empty
// and repeated parts. Berlin has both city and state "Berlin", so it gives "Berlin, 10117,
// Germany". When every part is empty, the name alone is returned.
QString GazetteerPlace::displayName() const
{
    QStringList parts;
    for (const QString& part : {city.isEmpty() ? town : city, county, state, postcode, country}) {
        if (!part.isEmpty() && !parts.contains(part))
            parts.append(part);
    }
    if (parts.isEmpty())
        parts.append(name);
    return parts.join(QStringLiteral(", "));
}

// Built on first use and kept for the whole process, so the references held by GeocoderService and
// TilePainter stay valid.
const Gazetteer& Gazetteer::bundled()
{
    static const Gazetteer gazetteer(bundledPlaces());
    return gazetteer;
}

QString Gazetteer::fold(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    bool space = false;
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark, and the mark is dropped here, so "Pejë" folds to "peje". A non-letter only sets a
    // pending space, written before the next letter or digit and only once output exists. Leading
    // and trailing punctuation therefore vanish and runs collapse: " Prishtina,  Kosovo! " gives
    // "prishtina kosovo".
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing)
            continue;
        if (c.isLetterOrNumber()) {
            if (space && !folded.isEmpty())
                folded.append(QLatin1Char(' '));
            space = false;
            folded.append(c.toLower());
        } else {
            space = true;
        }
    }
    // Dotless and dotted i fold alike.
    folded.replace(QChar(0x0131), QLatin1Char('i'));
    return folded;
}

QList<GazetteerPlace> Gazetteer::search(const QString& query, int limit) const
{
    // A query that folds to nothing, such as only punctuation, or a limit of zero or less yields
    // no results.
    const QString q = fold(query);
    if (q.isEmpty() || limit <= 0)
        return {};
    const QStringList words = q.split(QLatin1Char(' '));
    // Padding both ends lets a name match only as a whole word group: " prishtina kosovo "
    // contains " prishtina " but not " kosovo x ".
    const QString padded = QLatin1Char(' ') + q + QLatin1Char(' ');

    struct Scored {
        int rank;
        const GazetteerPlace* place;
    };
    QList<Scored> scored;
    for (const GazetteerPlace& place : m_places) {
        int best = 0;
        QStringList names = place.alternativeNames;
        names.prepend(place.name);
        for (const QString& raw : names) {
            const QString name = fold(raw);
            if (name.isEmpty())
                continue;
            // Rank 4 is equality with the whole query and 3 a whole word group inside it. Rank 2
            // is a prefix match on the last word of at least two letters, or on the whole query.
            // Rank 1 is a substring of at least three letters. The best over all spellings is
            // kept: "pri" gives both Prishtina and Prizren rank 2, through the last word.
            if (name == q)
                best = std::max(best, 4);
            else if (padded.contains(QLatin1Char(' ') + name + QLatin1Char(' ')))
                best = std::max(best, 3);  // "Prishtina, Kosovo" names Prishtina
            else if ((words.last().size() >= 2 && name.startsWith(words.last())) || name.startsWith(q))
                best = std::max(best, 2);  // still typing
            else if (q.size() >= 3 && name.contains(q))
                best = std::max(best, 1);
        }
        if (best > 0)
            scored.append({best, &place});
    }
    // "Prishtina, Kosovo" asks for the city; its country only narrows the search.
    scored.removeIf([&](const Scored& candidate) {
        if (candidate.place->addressType != QLatin1String("country"))
            return false;
        return std::any_of(scored.begin(), scored.end(), [&](const Scored& other) {
            return other.rank >= 3 && other.place->addressType != QLatin1String("country")
                && other.place->country == candidate.place->country;
        });
    });
    // Higher rank first, then higher importance. The stable sort keeps gazetteer order for full
    // ties, such as Gjilan before Ferizaj at 0.46.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        return a.place->importance > b.place->importance;
    });
    QList<GazetteerPlace> result;
    // The limit is applied only after ranking, so it cuts off the lowest-ranked places.
    for (const Scored& s : scored) {
        if (result.size() >= limit)
            break;
        result.append(*s.place);
    }
    return result;
}

}  // namespace talvine::backend
