#pragma once

// An area of pages that only code changes (no swiping): one page shows at a time, each page is
// built the first time it is shown, and a change slides from the current page straight to the
// target page over 380 ms with an ease-out exponential curve; the pages between the two are
// neither built nor shown.
//
//   auto* pages = new SlidingPageArea({[] { return new JobsListPage; }, [] { return new SavedJobsPage; }});
//   connect(tabs, &GlassTabBar::selected, pages, &SlidingPageArea::setCurrentIndex);
// Pages fill the area; a hidden area changes its page at once and builds it when shown.
// With setDisposesLeftPages(true) a page that is left is deleted once it is out of sight (after
// its slide) and built anew the next time it is shown; the area then holds only what is shown.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace talvine {

class AnimationController;

class SlidingPageArea : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*()>;

    static constexpr int kSlideMs = 380;

    explicit SlidingPageArea(QList<PageFactory> pages, QWidget* parent = nullptr);

    int count() const { return int(m_factories.size()); }
    int currentIndex() const { return m_current; }
    // The page at `index`, or nullptr while it has not been shown yet.
    QWidget* page(int index) const;
    bool isSliding() const;

    // Whether a page that is left is deleted once it is out of sight (off by default: pages
    // are kept from their first show on).
    void setDisposesLeftPages(bool dispose) { m_disposeLeft = dispose; }
    bool disposesLeftPages() const { return m_disposeLeft; }

    // Makes the page at `index` the current one (another index does nothing). A shown area
    // slides to it from the page shown now; a slide still running ends at once first.
    void setCurrentIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* ensurePage(int index);
    void finishSlide();
    void place();
    void leave(int index);

    QList<PageFactory> m_factories;
    QList<QPointer<QWidget>> m_pages;
    int m_current = 0;
    int m_leaving = -1;  // the page sliding out, while a slide runs
    bool m_disposeLeft = false;
    AnimationController* m_slide;
};

}  // namespace talvine
