/*
 * Shows PDF documents through QtPdf: the factory makes one QtPdfPages per call, each owning a
 * multi-page view fitted to width and a document that reads from an in-memory buffer. A caller
 * shows widget(), then calls open() with the bytes and a callback that gets empty text on success
 * or a readable error.
 */
#include "modules/pdf/qt_pdf_pages_factory.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>

namespace talvine {
namespace {

QString pdfErrorText(QPdfDocument::Error error)
{
    // Password and protection errors get their own texts, a missing file and unready data share
    // one, and every other code falls to the generic text.
    switch (error) {
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("The document is protected by a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("The document uses an unsupported protection");
    case QPdfDocument::Error::FileNotFound:
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("The document could not be read");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("The file is not a valid PDF document");
    default:
        return QStringLiteral("The document could not be opened");
    }
}

class QtPdfPages final : public PdfPages {
public:
    // Neither the view nor the document has a parent, so this object owns both; the buffer is the
    // document's child and goes with it.
    QtPdfPages() : m_view(new QPdfView), m_document(new QPdfDocument), m_buffer(new QBuffer(m_document))
    {
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_view->setFrameShape(QFrame::NoFrame);
    }

    // The view is watched by QPointer because a caller may reparent the widget; if its new parent
    // already destroyed it, the pointer is null and that delete does nothing.
    ~QtPdfPages() override
    {
        // The view (and the renderer working for it) goes before the document it draws.
        delete m_view.data();
        delete m_document;
    }

    QWidget* widget() override { return m_view; }

    void open(const QByteArray& bytes, std::function<void(const QString&)> done) override
    {
        // The handler's context is the document, which the destructor deletes, so it cannot
        // outlive this object; done is cleared on its first call, so later status changes do
        // nothing.
        QObject::connect(m_document, &QPdfDocument::statusChanged, m_document,
                         [this, done = std::move(done)](QPdfDocument::Status status) mutable {
                             if (!done)
                                 return;
                             if (status == QPdfDocument::Status::Ready) {
                                 if (m_view)
                                     m_view->setDocument(m_document);
                                 std::exchange(done, nullptr)(QString());
                             } else if (status == QPdfDocument::Status::Error) {
                                 std::exchange(done, nullptr)(pdfErrorText(m_document->error()));
                             }
                         });
        // The connection is made before load(), so a status change emitted during loading is still
        // seen.
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_document->load(m_buffer);
    }

    int pageCount() const override { return m_document->pageCount(); }

private:
    QPointer<QPdfView> m_view;
    QPdfDocument* m_document;
    QBuffer* m_buffer;  // a child of the document, which reads from it until it closes
};

}  // namespace

std::unique_ptr<PdfPages> QtPdfPagesFactory::create()
{
    return std::make_unique<QtPdfPages>();
}

}  // namespace talvine
