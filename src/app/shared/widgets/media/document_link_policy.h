#pragma once

// What the document viewer does with the addresses it meets. Documents come from other users'
// profiles, so the viewer shows a page for what it is and keeps it in its place:
// - its header names the page's host beside the document's label, and says when the page comes
//   over plain http;
// - the page stays on the origin (scheme, host, port) it was opened on; a server's redirects
//   while the first page loads are followed (the header then names where they led), every other
//   navigation of the page to another origin goes to the system browser instead;
// - addresses other than http and https are refused, never handed to the desktop;
// - a new window the user clicked for goes to the browser; one a script asks for is dropped.

#include "plugins/web_view.h"

#include <QString>
#include <QUrl>

namespace talvine {

// Whether a and b share scheme, host and port (the default port of the scheme when none).
bool isSameOrigin(const QUrl& a, const QUrl& b);

// `origin`: where the page was opened (or redirected to while loading first); `settled`: the
// first page has finished loading.
plugins::WebNavigation decideDocumentNavigation(const QUrl& origin, bool settled,
                                                const plugins::WebNavigationRequest& request);

// "<label> · <host>", or "<label> · Not secure · <host>" for plain http; the label alone for
// an address without a host.
QString documentHeaderTitle(const QString& label, const QUrl& url);

}  // namespace talvine
