#pragma once

#include <QString>
#include <QUrl>

namespace talvine {

// Which view a document's address opens: a PDF, a picture or a web page. Decided by the path of
// the address alone (lower-cased; the whole address when it does not parse), so an address whose
// query names a PDF is a web page.
enum class DocumentKind { pdf, image, web };

DocumentKind documentKindOf(const QString& address);
QString toString(DocumentKind kind);  // "pdf", "image", "web"

// The viewer loads only absolute http and https addresses: documents come from other users'
// profiles, and any other scheme (file:, data:, javascript: ...) could reach local files or run
// script in the app's context.
bool isOpenableDocumentAddress(const QUrl& url);

}  // namespace talvine
