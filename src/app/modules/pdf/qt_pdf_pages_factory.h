#pragma once

#include "shared/widgets/media/pdf_pages.h"

namespace talvine {

// PDF pages on QtPdf: the object of the module talvine_pdf.
class QtPdfPagesFactory final : public QObject, public PdfPagesFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.talvine.PdfPagesFactory/1")
    Q_INTERFACES(talvine::PdfPagesFactory)
public:
    std::unique_ptr<PdfPages> create() override;
};

}  // namespace talvine
