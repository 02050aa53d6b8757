#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// Opening what a worker linked in their profile (documents, portfolio files and links). These
// addresses are other users' text: only http and https addresses with a host open; any other
// reads as unavailable and does nothing.
namespace talvine {

// The address of the text (trimmed) when it is one the viewer opens, else nothing.
std::optional<QUrl> openableAddress(const QString& text);
// The same as text: the address to open, or empty for none (and for no text).
QString openableAddressText(const std::optional<QString>& text);

// The address a document map opens: its "view_url" when the document is available and the
// address is openable.
std::optional<QUrl> openableDocumentUrl(const QJsonObject& document);

// The document's label, or "Document".
QString documentLabel(const QJsonObject& document);

// Opens the document after a diagnostic line naming the label and which address was chosen
// (signed or legacy, never the address itself): through `open` when given, else in the document
// viewer over the window of `context`. Nothing for a document that is not openable.
using DocumentOpener = std::function<void(QWidget* context, const QString& label, const QString& address)>;
void openWorkerDocument(QWidget* context, const QJsonObject& document, const DocumentOpener& open = {});

}  // namespace talvine
