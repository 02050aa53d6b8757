/*
 * Decides what the document viewer does with each navigation the web view asks about, compares
 * origins by scheme, host and port, and builds the header title from the page's host.
 */
#include "shared/widgets/media/document_link_policy.h"

#include "shared/widgets/media/document_kind.h"

namespace talvine {

namespace {

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // A missing port counts as the scheme's default, so an https address without a port and one
    // with port 443 compare equal; other schemes without a port get -1.
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// What a frame inside the page may show besides web addresses: its own empty documents.
bool isEmbeddedBlank(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0
        && (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

}  // namespace

bool isSameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

plugins::WebNavigation decideDocumentNavigation(const QUrl& origin, bool settled,
                                                const plugins::WebNavigationRequest& request)
{
    using plugins::WebNavigation;
    // The checks run in order: non-web addresses first, then new windows, then frames and the
    // origin, then redirects before the first page has settled.
    if (!isOpenableDocumentAddress(request.url)) {
        // The only non-web address loaded is an about:blank or about:srcdoc inside a sub-frame of
        // the page.
        const bool blankFrame = !request.mainFrame && !request.newWindow && isEmbeddedBlank(request.url);
        return blankFrame ? WebNavigation::load : WebNavigation::refuse;
    }
    if (request.newWindow)
        return request.userInitiated ? WebNavigation::openExternally : WebNavigation::refuse;
    // Sub-frames may load any web address; only the main frame is held to the origin.
    if (!request.mainFrame || isSameOrigin(origin, request.url))
        return WebNavigation::load;
    if (request.redirect && !settled)
        return WebNavigation::load;
    return WebNavigation::openExternally;
}

QString documentHeaderTitle(const QString& label, const QUrl& url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return label;
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1 · Not secure · %2").arg(label, host);
    return QStringLiteral("%1 · %2").arg(label, host);
}

}  // namespace talvine
