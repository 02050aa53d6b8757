#pragma once

// The pieces of DocumentWebViewScreen (not for use elsewhere): the error view, the
// image and PDF views and the loading bar of web pages.

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <memory>

class QStackedLayout;

namespace talvine {

class AppButton;
class AppIconButton;
class AppText;
class CircularSpinner;
class InteractiveViewer;
class PdfPages;

namespace imagecache {
class CachedNetworkImage;
}

// "Could not open document", the detail, and "Retry".
class DocumentErrorView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentErrorView(const QString& detail, QWidget* parent = nullptr);
    QString detail() const;
    AppButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    AppText* m_detail;
    AppButton* m_retry;
};

// A centred circular progress indicator.
class DocumentLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentLoadingView(QWidget* parent = nullptr);
};

// The picture of the address through the app's image cache, contained in the box, in a
// pan-and-zoom viewer; the loading indicator while it loads, the error view if it fails.
class DocumentImageView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentImageView(const QUrl& url, QWidget* parent = nullptr);
    imagecache::CachedNetworkImage* image() const { return m_image; }
    InteractiveViewer* viewer() const { return m_viewer; }
    DocumentErrorView* errorView() const;

signals:
    void retryRequested();

private:
    imagecache::CachedNetworkImage* m_image;
    InteractiveViewer* m_viewer;
};

// The PDF of the address, downloaded through the PDF view's own file cache, one page after
// another fitted to the width (PdfPages); the loading indicator while it loads, the error view if
// it fails.
class DocumentPdfView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, ready, failed };
    Q_ENUM(State)

    explicit DocumentPdfView(const QUrl& url, QWidget* parent = nullptr);
    ~DocumentPdfView() override;

    State state() const { return m_state; }
    QString errorText() const { return m_error; }
    // The pages; nullptr when the PDF module cannot be loaded.
    PdfPages* pages() const { return m_pages.get(); }
    DocumentErrorView* errorView() const { return m_errorView; }

signals:
    void stateChanged(talvine::DocumentPdfView::State state);
    void retryRequested();

private:
    QCoro::Task<void> load();
    void fail(const QString& error);
    void setState(State state);

    QUrl m_url;
    State m_state = State::loading;
    QString m_error;
    std::unique_ptr<PdfPages> m_pages;
    DocumentErrorView* m_errorView = nullptr;
    QStackedLayout* m_stack;
};

// The thin bar at the top edge of a loading web page, filled to progress / 100.
class DocumentProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 4;
    explicit DocumentProgressBar(QWidget* parent = nullptr);
    void setProgress(int percent);
    int progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_progress = 0;
};

}  // namespace talvine
