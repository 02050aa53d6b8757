#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

namespace talvine {

// The fields a copyWith() replaces; a field left unset keeps its value.
struct CompanyTalentFilterChanges {
    std::optional<QString> search = std::nullopt;
    std::optional<QString> gender = std::nullopt;
    std::optional<QString> profession = std::nullopt;
    std::optional<QString> country = std::nullopt;
    std::optional<QString> city = std::nullopt;
    std::optional<QString> experience = std::nullopt;
    std::optional<QString> availability = std::nullopt;
    std::optional<QSet<QString>> employmentTypes = std::nullopt;
};

// The company's talent filter: the search text and the sheet's criteria. Immutable; the default
// value holds every default. Equal filters (texts as written, employment types as a set) hash
// alike, so a filter can be part of a provider family key.
class CompanyTalentFilter {
public:
    CompanyTalentFilter() = default;

    const QString& search() const { return m_search; }
    const QString& gender() const { return m_gender; }
    const QString& profession() const { return m_profession; }
    const QString& country() const { return m_country; }
    const QString& city() const { return m_city; }
    const QString& experience() const { return m_experience; }
    const QString& availability() const { return m_availability; }
    const QSet<QString>& employmentTypes() const { return m_employmentTypes; }

    // A new filter with the given fields replaced:
    //   filter.copyWith({.gender = QStringLiteral("Female")})
    CompanyTalentFilter copyWith(const CompanyTalentFilterChanges& changes) const;
    // Every field back at its default except the search text.
    CompanyTalentFilter reset() const;
    // How many criteria differ from their defaults (0 to 7; the search text never counts).
    int activeFilterCount() const;
    // The "filters" member of the talent search request.
    QJsonObject toRequestPayload() const;

    friend bool operator==(const CompanyTalentFilter&, const CompanyTalentFilter&) = default;

private:
    QString m_search;
    QString m_gender = QStringLiteral("Any");
    QString m_profession;
    QString m_country;
    QString m_city;
    QString m_experience = QStringLiteral("Any Experience");
    QString m_availability = QStringLiteral("Any Time");
    QSet<QString> m_employmentTypes;
};

size_t qHash(const CompanyTalentFilter& filter, size_t seed = 0);

}  // namespace talvine
