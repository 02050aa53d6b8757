#pragma once

// The worker's professional fields, in the order of the form: the profile key each is loaded
// from, the text key of its form label, its read card label and how its text is formed.

#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

namespace talvine::worker_fields {

enum class Kind { text, salary, list, document };

struct Field {
    const char* key;  // of the normalised profile
    const char* labelKey;  // of the text table (the form's label)
    const char* readLabel;  // in the read card
    const char* icon;
    Kind kind;
};

inline constexpr std::array<Field, 17> kFields{{
    {"profession", "profession", "Profession", "work_outline", Kind::text},
    {"skills", "skills", "Skills", "build", Kind::text},
    {"experience_level", "experience_level", "Experience", "trending_up", Kind::text},
    {"expected_salary", "expected_salary", "Expected Salary", "attach_money", Kind::salary},
    {"work_auth_status", "work_auth", "Work Authorization", "verified_user", Kind::text},
    {"availability", "availability", "Availability", "event", Kind::text},
    {"location_pref", "location_pref", "Location Preference", "place", Kind::text},
    {"languages", "languages", "Languages", "translate", Kind::list},
    {"driving_licenses", "driving_licenses", "Driving Licenses", "directions_car", Kind::list},
    {"flexibility", "flexibility", "Flexibility", "swap_horiz", Kind::list},
    {"qualities", "qualities", "Qualities", "star_border", Kind::list},
    {"portfolio_links", "portfolio_links", "Portfolio Links", "link", Kind::list},
    {"passport_url", "passport_url", "Passport", "flight", Kind::document},
    {"id_card_url", "id_card_url", "ID Card", "credit_card", Kind::document},
    {"birth_cert_url", "birth_cert_url", "Birth Certificate", "cake", Kind::document},
    {"criminal_record_url", "criminal_record_url", "Criminal Record", "gavel", Kind::document},
    {"school_diploma_url", "school_diploma_url", "School Diploma", "school", Kind::document},
}};

inline constexpr int kSalary = 3;
inline constexpr int kPortfolioLinks = 11;

// The salary as the profile holds it (a whole number) in decimal digits; "" without one.
QString readSalaryAmount(const QJsonValue& value);
// A list's items' text forms, trimmed, without the empty ones, joined by ", "; any other value
// its text form; "" when absent.
QString joinValues(const QJsonValue& value);
// The text trimmed, or "-" when that is empty.
QString fallbackLabel(const QString& text);
// The salary field's text as the number to store: nothing for blank text (stored as null), the
// number for decimal digits 0 to 9 (surrounding blanks allowed) that fit a signed 64-bit
// integer; an error for anything else.
struct SalaryInput {
    std::optional<qint64> amount;
    bool valid = true;
};
SalaryInput parseSalaryInput(const QString& text);

}  // namespace talvine::worker_fields
