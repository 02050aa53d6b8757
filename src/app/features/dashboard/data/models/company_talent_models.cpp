/*
 * Implements the talent filter's value operations. copyWith builds every derived filter, and reset
 * starts from the defaults and goes through it too. The criteria feed the active-count badge, the
 * request payload and the hash. The three sentinel texts here equal the member defaults in the
 * header, which is why a default filter counts zero and sends its sentinels unchanged. Employment
 * types pass through sortedTypes wherever order would show, so a set's iteration order never
 * changes the payload or the hash.
 */
#include "features/dashboard/data/models/company_talent_models.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace talvine {

namespace {

const QString kAnyGender = QStringLiteral("Any");
const QString kAnyExperience = QStringLiteral("Any Experience");
const QString kAnyTime = QStringLiteral("Any Time");

// QSet iteration order is unspecified, so sorting gives equal sets one order: {"Part-time",
// "Full-time"} always comes out as ["Full-time", "Part-time"].
QStringList sortedTypes(const QSet<QString>& types)
{
    QStringList sorted(types.cbegin(), types.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace

CompanyTalentFilter CompanyTalentFilter::copyWith(const CompanyTalentFilterChanges& changes) const
{
    CompanyTalentFilter next = *this;
    // value_or keeps this filter's field wherever the change is unset, so copyWith({}) returns a
    // filter equal to this one.
    next.m_search = changes.search.value_or(m_search);
    next.m_gender = changes.gender.value_or(m_gender);
    next.m_profession = changes.profession.value_or(m_profession);
    next.m_country = changes.country.value_or(m_country);
    next.m_city = changes.city.value_or(m_city);
    next.m_experience = changes.experience.value_or(m_experience);
    next.m_availability = changes.availability.value_or(m_availability);
    next.m_employmentTypes = changes.employmentTypes.value_or(m_employmentTypes);
    return next;
}

CompanyTalentFilter CompanyTalentFilter::reset() const
{
    // Starts from the default-constructed filter and carries over only the search text. For
    // example, search "nurse" with gender "Female" becomes every default with search "nurse".
    return CompanyTalentFilter().copyWith({.search = m_search});
}

int CompanyTalentFilter::activeFilterCount() const
{
    // Each bool adds 0 or 1. Gender, experience and availability count when they differ from their
    // sentinel exactly, so case matters and "any" counts. The free-text criteria count only when
    // non-blank after trimming, so a city of "  " adds nothing.
    return int(m_gender != kAnyGender) + int(!m_profession.trimmed().isEmpty()) + int(!m_country.trimmed().isEmpty())
        + int(!m_city.trimmed().isEmpty()) + int(m_experience != kAnyExperience) + int(m_availability != kAnyTime)
        + int(!m_employmentTypes.isEmpty());
}

QJsonObject CompanyTalentFilter::toRequestPayload() const
{
    // Texts are trimmed here and not in the filter, so equality and the hash still see them as
    // typed. Gender is lower-cased ("Female" becomes "female"), except the "Any" sentinel, which
    // goes as written.
    return QJsonObject{
        {QStringLiteral("search"), m_search.trimmed()},
        {QStringLiteral("gender"), m_gender == kAnyGender ? kAnyGender : m_gender.toLower()},
        {QStringLiteral("profession"), m_profession.trimmed()},
        {QStringLiteral("country"), m_country.trimmed()},
        {QStringLiteral("city"), m_city.trimmed()},
        {QStringLiteral("experience"), m_experience},
        {QStringLiteral("availability"), m_availability},
        {QStringLiteral("employmentTypes"), QJsonArray::fromStringList(sortedTypes(m_employmentTypes))},
    };
}

size_t qHash(const CompanyTalentFilter& filter, size_t seed)
{
    // Hashes the same fields operator== compares, with the set turned into a sorted list so that
    // equal sets give equal hashes.
    return qHashMulti(seed, filter.search(), filter.gender(), filter.profession(), filter.country(), filter.city(),
                      filter.experience(), filter.availability(), sortedTypes(filter.employmentTypes()));
}

}  // namespace talvine
