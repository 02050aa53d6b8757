#pragma once

// The pages of a PDF document as the document viewer shows them: one after another, fitted to
// the width, painted on white. They come from the PDF module (QtPdf, modules/pdf), which the
// viewer loads when it first shows a PDF, so the application does not link QtPdf.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace talvine {

class PdfPages {
public:
    virtual ~PdfPages() = default;
    // The view of the pages. The PdfPages keeps it (deleting it before the document it draws)
    // wherever it is placed.
    virtual QWidget* widget() = 0;
    // Reads the document from its bytes; `done` runs once, with the empty text when the pages can
    // be shown, else with the reason they cannot.
    virtual void open(const QByteArray& bytes, std::function<void(const QString& error)> done) = 0;
    virtual int pageCount() const = 0;
};

// The object of the PDF module.
class PdfPagesFactory {
public:
    static constexpr char kModule[] = "talvine_pdf";

    virtual ~PdfPagesFactory() = default;
    virtual std::unique_ptr<PdfPages> create() = 0;
};

}  // namespace talvine

Q_DECLARE_INTERFACE(talvine::PdfPagesFactory, "com.talvine.PdfPagesFactory/1")
