#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a worker's free-form portfolio (the "portfolio" member of the normalised profile) into
// what the company's worker profile shows: headline, about text, work photos, links and projects
// with their attached files; and telling image and PDF addresses from other files.
namespace talvine {

struct PortfolioFile {
    QString name;
    QString url;

    friend bool operator==(const PortfolioFile&, const PortfolioFile&) = default;
};

struct PortfolioProject {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> imageUrl;
    std::optional<QString> link;
    QList<PortfolioFile> files;

    friend bool operator==(const PortfolioProject&, const PortfolioProject&) = default;
};

namespace portfolio {

// The profile's "portfolio" when it is an object; nothing otherwise (every reader below then
// gives nothing or an empty list).
std::optional<QJsonObject> read(const QJsonObject& profile);

std::optional<QString> headline(const std::optional<QJsonObject>& portfolio);
std::optional<QString> about(const std::optional<QJsonObject>& portfolio);
// The first of "gallery", "videos" and "portfolio_gallery" that is not null, as a list of texts
// (an empty list still wins over the next member).
QStringList workPhotos(const std::optional<QJsonObject>& portfolio);
// The first of "links", "portfolio_links" and "websites" that is not null, the same way.
QStringList links(const std::optional<QJsonObject>& portfolio);
// The first of "projects" and "portfolio_items" that is not null, each readable item in order.
QList<PortfolioProject> projects(const std::optional<QJsonObject>& portfolio);

// One project item; nothing for an item that is not an object or holds nothing to show.
std::optional<PortfolioProject> readProject(const QJsonValue& item);
// A "files" member: the items that are objects with a text "url", named by their text "name"
// or by titleFromUrl.
QList<PortfolioFile> readFiles(const QJsonValue& files);
// The host of an address, else the address itself; "Portfolio item" when it does not parse.
QString titleFromUrl(const QString& url);

}  // namespace portfolio

// The kind of a linked item, by the lower-cased path of its address (the whole text when it does
// not parse): an image (png, jpg, jpeg, webp, gif, bmp, heic, heif), a PDF, or another file.
bool looksLikeImageUrl(const QString& url);
bool looksLikePdfUrl(const QString& url);
// "Image", "PDF" or "File".
QString fileKindLabel(const QString& url);

}  // namespace talvine
