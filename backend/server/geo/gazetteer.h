#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace talvine::backend {

// One named place of the bundled gazetteer, with Nominatim-style address details.
struct GazetteerPlace {
    qint64 placeId = 0;
    QString name;
    QStringList alternativeNames;  // other spellings a search may use
    double latitude = 0;
    double longitude = 0;
    QString addressType;  // "city", "town", "country"
    QString category;  // "place" or "boundary"
    double importance = 0;
    // address details
    QString city;
    QString town;
    QString county;
    QString state;
    QString country;
    QString countryCode;
    QString postcode;

    QString displayName() const;
};

// The places of the demo data: the towns and cities the demo jobs are in.
class Gazetteer {
public:
    // The bundled places.
    static const Gazetteer& bundled();

    explicit Gazetteer(QList<GazetteerPlace> places) : m_places(std::move(places)) {}

    // Places matching a free-text query, best first: a place whose name (or another spelling)
    // equals a word group of the query, then one whose name starts with the query's last word,
    // then one whose name contains it. A country named next to one of its places is left out.
    // Letter case and accents are ignored.
    QList<GazetteerPlace> search(const QString& query, int limit) const;

    const QList<GazetteerPlace>& places() const { return m_places; }

    // Lower case without accents, runs of non-letters as one space.
    static QString fold(const QString& text);

private:
    QList<GazetteerPlace> m_places;
};

}  // namespace talvine::backend
