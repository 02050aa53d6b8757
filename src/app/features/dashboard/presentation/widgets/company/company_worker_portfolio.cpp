/*
 * Turns the free-form "portfolio" object of a worker profile into the headline, about text, work
 * photos, links and projects that the company's worker view shows, and sorts linked addresses into
 * images, PDFs and other files. read() yields the object or nothing, and every other portfolio
 * reader returns nothing or an empty list when it gets nothing. Each reader accepts several member
 * names and takes the first one that qualifies. A project without its own image or link uses the
 * address of its first file for both. The file kind comes from the lower-cased ending of the
 * address path.
 */
#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"

#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "shared/models/row_value_rules.h"

#include <QJsonArray>
#include <QUrl>

#include <initializer_list>

namespace talvine {

namespace {

// The first member that counts as text, trimmed.
std::optional<QString> firstText(const QJsonObject& object, std::initializer_list<const char*> names)
{
    // Names are tried in the order given, and the first one that stringOrNull turns into text
    // wins, so an earlier name that holds a non-text value falls through to the next.
    for (const char* name : names) {
        if (const std::optional<QString> text = rowrules::stringOrNull(object.value(QLatin1String(name))))
            return text;
    }
    return std::nullopt;
}

// The first member that is present and not null.
QJsonValue firstPresent(const QJsonObject& object, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QJsonValue value = object.value(QLatin1String(name));
        // Only null and missing members are skipped; any other value, even an empty array or an
        // empty string, is returned and ends the search.
        if (!value.isNull() && !value.isUndefined())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QStringList listMember(const std::optional<QJsonObject>& portfolio, std::initializer_list<const char*> names)
{
    if (!portfolio)
        return {};
    // Because firstPresent stops at the first non-null member, a present but empty "gallery" gives
    // an empty list even when "portfolio_gallery" has entries.
    return profiledisplay::splitDisplayValues(firstPresent(*portfolio, names));
}

QString lowerPath(const QString& url)
{
    const QString trimmed = url.trimmed();
    // An address that QUrl rejects in strict mode is compared as its whole trimmed, lower-cased
    // text.
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid())
        return trimmed.toLower();
    return parsed.path().toLower();
}

bool pathEndsWith(const QString& url, std::initializer_list<const char*> endings)
{
    // A blank address never matches any ending.
    if (url.trimmed().isEmpty())
        return false;
    const QString path = lowerPath(url);
    for (const char* ending : endings) {
        if (path.endsWith(QLatin1String(ending)))
            return true;
    }
    return false;
}

}  // namespace

namespace portfolio {

std::optional<QJsonObject> read(const QJsonObject& profile)
{
    const QJsonValue value = profile.value(QStringLiteral("portfolio"));
    // An array, a string, null or a missing member all give nothing.
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QString> headline(const std::optional<QJsonObject>& portfolio)
{
    return portfolio ? firstText(*portfolio, {"headline"}) : std::nullopt;
}

std::optional<QString> about(const std::optional<QJsonObject>& portfolio)
{
    return portfolio ? firstText(*portfolio, {"about"}) : std::nullopt;
}

QStringList workPhotos(const std::optional<QJsonObject>& portfolio)
{
    return listMember(portfolio, {"gallery", "videos", "portfolio_gallery"});
}

QStringList links(const std::optional<QJsonObject>& portfolio)
{
    return listMember(portfolio, {"links", "portfolio_links", "websites"});
}

QList<PortfolioProject> projects(const std::optional<QJsonObject>& portfolio)
{
    QList<PortfolioProject> out;
    if (!portfolio)
        return out;
    // A null "projects" falls through to "portfolio_items", but a "projects" value that is present
    // and not an array ends with an empty list and does not try the other name.
    const QJsonValue items = firstPresent(*portfolio, {"projects", "portfolio_items"});
    if (!items.isArray())
        return out;
    for (const QJsonValue& item : items.toArray()) {
        if (std::optional<PortfolioProject> project = readProject(item))
            out.append(std::move(*project));
    }
    return out;
}

std::optional<PortfolioProject> readProject(const QJsonValue& item)
{
    if (!item.isObject())
        return std::nullopt;
    const QJsonObject object = item.toObject();
    PortfolioProject project;
    // Files are read first so that the first file's address can fill in for a missing image or
    // link below.
    project.files = readFiles(object.value(QStringLiteral("files")));
    const std::optional<QString> firstFile
        = project.files.isEmpty() ? std::nullopt : std::optional<QString>(project.files.first().url);
    project.title = firstText(object, {"title", "name", "headline"});
    project.description = firstText(object, {"desc", "description", "about", "content"});
    project.imageUrl = firstText(object, {"image_url", "image", "thumbnail_url"});
    // The first file stands in for the picture only when no image member held text.
    if (!project.imageUrl)
        project.imageUrl = firstFile;
    project.link = firstText(object, {"link", "url", "website"});
    if (!project.link)
        project.link = firstFile;
    // An item with no title, description, image, link or file has nothing to show and is dropped.
    if (!project.title && !project.description && !project.imageUrl && !project.link && project.files.isEmpty())
        return std::nullopt;
    return project;
}

QList<PortfolioFile> readFiles(const QJsonValue& files)
{
    QList<PortfolioFile> out;
    if (!files.isArray())
        return out;
    for (const QJsonValue& item : files.toArray()) {
        // toObject on a non-object item gives an empty object, which has no "url" and so is
        // skipped.
        const QJsonObject file = item.toObject();
        const std::optional<QString> url = rowrules::stringOrNull(file.value(QStringLiteral("url")));
        if (!url)
            continue;
        // A file without a text "name" is named by titleFromUrl.
        out.append({rowrules::stringOrNull(file.value(QStringLiteral("name"))).value_or(titleFromUrl(*url)), *url});
    }
    return out;
}

QString titleFromUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return QStringLiteral("Portfolio item");
    // An absolute address gives its host name; a relative one such as "docs/cv.pdf" has no host
    // and comes back whole.
    return parsed.host().isEmpty() ? url : parsed.host();
}

}  // namespace portfolio

bool looksLikeImageUrl(const QString& url)
{
    // The ending must follow the last path segment's name, so "/img.png/view" is not an image.
    return pathEndsWith(url, {".png", ".jpg", ".jpeg", ".webp", ".gif", ".bmp", ".heic", ".heif"});
}

bool looksLikePdfUrl(const QString& url)
{
    return pathEndsWith(url, {".pdf"});
}

QString fileKindLabel(const QString& url)
{
    // Image endings are tested before PDF; the two sets share no ending, so the order does not
    // change the result.
    if (looksLikeImageUrl(url))
        return QStringLiteral("Image");
    if (looksLikePdfUrl(url))
        return QStringLiteral("PDF");
    return QStringLiteral("File");
}

}  // namespace talvine
