#pragma once

// An area of pages that only code changes (no swiping): one page shows at a time, each page is
// built the first time it is shown, and a change slides from the current page straight to the
// target page over 380 ms with an ease-out exponential curve; the pages between the two are
// neither built nor shown.
//
//   auto* pages = new SlidingPageArea({[] { return new JobsListPage; }, [] { return new SavedJobsPage; }});
//   connect(tabs, &GlassTabBar::selected, pages, &SlidingPageArea::setCurrentIndex);
// Pages fill the area; a hidden area changes its page at once and builds it when shown.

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

    QList<PageFactory> m_factories;
    QList<QPointer<QWidget>> m_pages;
    int m_current = 0;
    int m_leaving = -1;  // the page sliding out, while a slide runs
    AnimationController* m_slide;
};

}  // namespace talvine
