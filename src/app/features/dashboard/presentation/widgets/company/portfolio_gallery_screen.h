#pragma once

// The full-window gallery of a worker's portfolio pictures: black, a top bar with a white back
// arrow and the title with the position ("Work Photos 2/5"), one picture per page, shown whole,
// zoomable and draggable, a broken-image icon for a picture that fails. The Left and Right keys
// and the arrows at the sides turn the pages; Escape or the back arrow closes it.
//
//   PortfolioGalleryScreen::open(this, QStringLiteral("Work Photos"), photos, index);

#include <QStringList>
#include <QWidget>

class QStackedLayout;

namespace talvine {

class AppIconButton;
class AppText;

class PortfolioGalleryScreen : public QWidget {
    Q_OBJECT
public:
    PortfolioGalleryScreen(const QString& title, const QStringList& imageUrls, int initialIndex,
                           QWidget* parent = nullptr);

    // Shows a gallery over the whole window of `context`, deleted when it closes; nothing for an
    // empty list. Returns it.
    static PortfolioGalleryScreen* open(QWidget* context, const QString& title, const QStringList& imageUrls,
                                        int initialIndex);

    int currentIndex() const { return m_currentIndex; }
    int pageCount() const { return int(m_urls.size()); }
    QString titleText() const;
    QWidget* page(int index) const;

public slots:
    void showPage(int index);
    void next() { showPage(m_currentIndex + 1); }
    void previous() { showPage(m_currentIndex - 1); }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_title;
    QStringList m_urls;
    int m_currentIndex = 0;
    AppText* m_titleText;
    QStackedLayout* m_pages;
    AppIconButton* m_previous;
    AppIconButton* m_next;
};

}  // namespace talvine
