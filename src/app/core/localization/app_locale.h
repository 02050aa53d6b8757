#pragma once

#include <QString>

namespace talvine {

// A UI locale: a language code and an optional country code ("en", "tr", "en-US").
struct AppLocale {
    QString languageCode;
    QString countryCode;

    AppLocale() = default;
    explicit AppLocale(QString language, QString country = {})
        : languageCode(std::move(language)), countryCode(std::move(country))
    {}

    // False for the empty locale, which stands for "no choice: the system's languages decide".
    bool isSet() const { return !languageCode.isEmpty(); }

    // Parses "en", "tr_TR" or "tr-TR".
    static AppLocale fromName(const QString& name);

    // The language code with deprecated codes replaced by their current ones ("iw" -> "he").
    QString canonicalLanguageCode() const;
    static QString canonicalizeLanguageCode(const QString& code);

    bool operator==(const AppLocale&) const = default;
};

}  // namespace talvine
