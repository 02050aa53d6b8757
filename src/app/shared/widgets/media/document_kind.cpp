/*
 * Sorts document addresses into PDF, picture or web page by the ending of their path, names those
 * kinds, and admits only absolute http and https addresses that have a host.
 */
#include "shared/widgets/media/document_kind.h"

#include <array>

namespace talvine {

DocumentKind documentKindOf(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Example: the path /files/CV.PDF with the query ?v=2 lowers to /files/cv.pdf, which ends in
    // .pdf, so the address is a PDF.
    const QString text = (url.isValid() ? url.path() : address).toLower();
    if (text.endsWith(QLatin1String(".pdf")))
        return DocumentKind::pdf;
    static const std::array<QLatin1String, 9> images
        = {QLatin1String(".png"),  QLatin1String(".jpg"),  QLatin1String(".jpeg"),
           QLatin1String(".webp"), QLatin1String(".gif"),  QLatin1String(".bmp"),
           QLatin1String(".heic"), QLatin1String(".heif"), QLatin1String(".jfif")};
    for (const QLatin1String& ending : images) {
        if (text.endsWith(ending))
            return DocumentKind::image;
    }
    return DocumentKind::web;
}

QString toString(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::pdf:
        return QStringLiteral("pdf");
    case DocumentKind::image:
        return QStringLiteral("image");
    case DocumentKind::web:
        return QStringLiteral("web");
    }
    return QStringLiteral("web");
}

bool isOpenableDocumentAddress(const QUrl& url)
{
    // An address without a host, such as https:relative, is refused even though its scheme is
    // right.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace talvine
