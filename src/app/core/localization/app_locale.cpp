/*
 * Parses locale names into a language and a country, and maps deprecated language codes to their
 * replacements through a table built on first use. fromName only splits the text; canonicalisation
 * happens later, when a caller asks for the canonical code.
 */
#include "core/localization/app_locale.h"

#include <QHash>

namespace talvine {
namespace {

// Deprecated language subtags and the codes that replaced them.
const QHash<QString, QString>& deprecatedLanguageCodes()
{
    // Built once, on the first call; the initialisation of a function-local static is thread-safe,
    // and later calls share the same table.
    static const QHash<QString, QString> table = [] {
        static const char* const pairs[][2] = {
            {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},   {"aam", "aas"},
            {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"},
            {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"},
            {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"},
            {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
            {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
            {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mst", "mry"},
            {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"},
            {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"},
            {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
            {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"},
            {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
            {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
        };
        QHash<QString, QString> h;
        for (const auto& p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return h;
    }();
    return table;
}

}  // namespace

AppLocale AppLocale::fromName(const QString& name)
{
    // Hyphens become underscores so both separators split alike: "tr-TR" becomes "tr_TR" and then
    // ["tr", "TR"].
    const QStringList parts = QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'));
    // value() gives an empty string past the end, so "en" gets an empty country and "" gives the
    // unset locale; any parts after the second are dropped.
    return AppLocale(parts.value(0), parts.value(1));
}

QString AppLocale::canonicalLanguageCode() const
{
    return canonicalizeLanguageCode(languageCode);
}

QString AppLocale::canonicalizeLanguageCode(const QString& code)
{
    // The lookup is exact and case-sensitive; a code not in the table, the empty one included,
    // comes back unchanged.
    return deprecatedLanguageCodes().value(code, code);
}

}  // namespace talvine
