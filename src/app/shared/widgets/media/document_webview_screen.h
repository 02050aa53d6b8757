#pragma once

// The full-window viewer of a document that a user entered as an address in their profile (a
// worker's documents and CV, portfolio items). The address alone picks the view: a PDF (through
// the PDF view's own file cache, pages on white fitted to the width), a picture (through the
// app's image cache, pan and zoom), or a web page (the embedded web view, adjusted after each
// load so pages made for wide screens fit, with a loading bar). Failures show "Could not open
// document" with "Retry" (a web page's with the web view's own description of the failure).
// Only http and https addresses are loaded; any other shows the error view and loads nothing.
// The header names the document's host beside its label; a web page stays on its origin, and
// what leaves it opens in the system browser (document_link_policy.h), the page staying shown.
//
//   DocumentWebViewScreen::open(this, document.viewUrl, document.label);   // over the window
//   // or place it yourself and close it on closeRequested():
//   auto* screen = new DocumentWebViewScreen(address, label);
//   connect(screen, &DocumentWebViewScreen::closeRequested, screen, &QObject::deleteLater);

#include "shared/widgets/media/document_kind.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace talvine {

namespace plugins {
class WebViewController;
struct WebNavigationRequest;
enum class WebNavigation;
}  // namespace plugins

class DocumentErrorView;
class AppScreenHeader;
class DocumentProgressBar;

class DocumentWebViewScreen : public QWidget {
    Q_OBJECT
public:
    DocumentWebViewScreen(const QString& address, const QString& label, QWidget* parent = nullptr);
    ~DocumentWebViewScreen() override;

    // Shows a viewer over the whole window of `context`, closed (and deleted) by its back action
    // or Escape. Tab stays inside it. Returns it.
    static DocumentWebViewScreen* open(QWidget* context, const QString& address, const QString& label);

    // The script run in a web page after each finished load (see the source).
    static QString viewportFixScript();
    // The detail the error view gives for an address that is not http or https.
    static QString refusedAddressText();

    QString address() const { return m_address; }
    QString label() const { return m_label; }
    // What the header shows (the label and the host of the page shown).
    QString headerTitle() const;
    // The origin the web page keeps to.
    QUrl origin() const { return m_origin; }
    DocumentKind kind() const { return m_kind; }
    // False for addresses the viewer refuses to load.
    bool isLoadable() const { return m_loadable; }
    int progress() const { return m_progress; }
    int reloadCount() const { return m_reloadCount; }
    QString errorText() const { return m_errorText; }
    bool isProgressBarVisible() const;
    // What fills the content area now (a PDF view, an image view, the web view or the error view).
    QWidget* content() const { return m_content; }
    DocumentErrorView* errorView() const;
    AppScreenHeader* header() const { return m_header; }
    plugins::WebViewController* webController() const { return m_controller.get(); }

public slots:
    void reload();

signals:
    void closeRequested();
    // The web page finished loading and was adjusted (tests and diagnostics).
    void pageAdjusted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void startWeb();
    void loadWeb();
    plugins::WebNavigation navigate(const plugins::WebNavigationRequest& request);
    void applyViewportFix();
    void rebuildContent();
    void showContent(QWidget* widget);
    void layoutContent();
    void setProgress(int progress);

    QString m_address;
    QString m_label;
    QUrl m_url;
    QUrl m_origin;
    bool m_settled = false;  // the first page of the current load has finished
    DocumentKind m_kind;
    bool m_loadable;
    int m_progress = 0;
    int m_reloadCount = 0;
    QString m_errorText;
    std::unique_ptr<plugins::WebViewController> m_controller;
    AppScreenHeader* m_header;
    QWidget* m_body;
    QPointer<QWidget> m_content;
    DocumentProgressBar* m_bar;
};

}  // namespace talvine
