/*
 * Builds the worker profile's Documents card: one LinkedItemRow per document, checked through
 * openableDocumentUrl, or a single empty-state row when the list is empty.
 */
#include "features/dashboard/presentation/widgets/company/worker_documents_tab.h"

#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "features/dashboard/presentation/widgets/company/empty_section_state.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "features/dashboard/presentation/widgets/company/linked_item_row.h"
#include "features/dashboard/presentation/widgets/company/media_url_opener.h"
#include "features/dashboard/presentation/widgets/company/profile_section_card.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"

namespace talvine {

QWidget* workerDocumentsTab(const QList<QJsonObject>& documents)
{
    QList<QWidget*> rows;
    // The empty state becomes the card's only row, since the loop below adds nothing for an empty
    // list.
    if (documents.isEmpty())
        rows.append(emptySectionState("description", QStringLiteral("No uploaded documents yet")));
    for (const QJsonObject& document : documents) {
        const std::optional<QUrl> url = openableDocumentUrl(document);
        const QString address = url ? url->toString() : QString();
        auto* row = new LinkedItemRow(
            url ? kindIconOf(address) : kindIconOf(document.value(QStringLiteral("view_url")).toString()),
            documentLabel(document),
            url ? fileKindLabel(address) + QStringLiteral(" • Tap to open") : QStringLiteral("Unavailable"),
            url.has_value(), [document](QWidget* context) { openWorkerDocument(context, document, openMediaUrl); });
        row->setObjectName(QStringLiteral("workerDocumentRow"));
        rows.append(row);
    }
    // The rows go into a card titled "Documents", named so the tab can be found by its object
    // name.
    auto* tab = new ProfileSectionCard(QStringLiteral("Documents"), rows);
    tab->setObjectName(QStringLiteral("company-worker-documents-tab"));
    return tab;
}

}  // namespace talvine
