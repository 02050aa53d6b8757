/*
 * Decides which worker-linked addresses may open, and opens documents. openableAddress is the one
 * check on an address; the other helpers read a document map through it, and openWorkerDocument
 * logs which address it chose, then hands the address to the given opener or to the document web
 * view.
 */
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"

#include "features/dashboard/dashboard_log.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/media/document_kind.h"
#include "shared/widgets/media/document_webview_screen.h"

#include <QWidget>

namespace talvine {

std::optional<QUrl> openableAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // StrictMode makes malformed text invalid instead of repairing it; isOpenableDocumentAddress
    // then judges the parsed URL.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || !isOpenableDocumentAddress(url))
        return std::nullopt;
    return url;
}

QString openableAddressText(const std::optional<QString>& text)
{
    if (!text)
        return {};
    const std::optional<QUrl> url = openableAddress(*text);
    // This returns the parsed URL's string form, which may differ in spelling from the text it
    // came from.
    return url ? url->toString() : QString();
}

std::optional<QUrl> openableDocumentUrl(const QJsonObject& document)
{
    // The document must be marked available, as rowrules::isTrue reads it, before its address is
    // checked at all.
    if (!rowrules::isTrue(document.value(QStringLiteral("available"))))
        return std::nullopt;
    return openableAddress(rowrules::textForm(document.value(QStringLiteral("view_url"))).value_or(QString()));
}

QString documentLabel(const QJsonObject& document)
{
    return rowrules::stringOrNull(document.value(QStringLiteral("label"))).value_or(QStringLiteral("Document"));
}

void openWorkerDocument(QWidget* context, const QJsonObject& document, const DocumentOpener& open)
{
    const std::optional<QUrl> url = openableDocumentUrl(document);
    // Both checks come before logging, so nothing is logged or opened for a document that cannot
    // open or for a null context.
    if (!url || !context)
        return;
    const QString viewUrl = document.value(QStringLiteral("view_url")).toString();
    // The raw view_url is compared with signed_url only to log which one was chosen; the address
    // itself never goes into the log.
    const bool chosenSigned = viewUrl == document.value(QStringLiteral("signed_url")).toString();
    const QString label = documentLabel(document);
    qCInfo(lcDocuments).noquote() << QStringLiteral("Opening document: label=") + label + QStringLiteral(" chosen=")
            + (chosenSigned ? QStringLiteral("signed") : QStringLiteral("legacy"));
    // A given opener takes precedence; without one the built-in document viewer opens.
    if (open)
        open(context, label, url->toString());
    else
        DocumentWebViewScreen::open(context, url->toString(), label);
}

}  // namespace talvine
