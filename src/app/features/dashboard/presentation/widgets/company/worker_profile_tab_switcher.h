#pragma once

// The selected tab's content of the company's worker profile (documents or portfolio). A
// switch runs 260 ms on an ease-out cubic curve: the new content fades in while it slides 6% of
// its width into place (the documents from the left, the portfolio from the right); the old one
// does the same backwards. Its height follows the shown content (the larger of the two while
// they cross).

#include <QWidget>

namespace talvine {

class AnimationController;
class TabContentHolder;

class WorkerProfileTabSwitcher : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwitchMs = 260;

    // Takes both contents; `index` is the one shown first (0 documents, 1 portfolio).
    WorkerProfileTabSwitcher(QWidget* documents, QWidget* portfolio, int index, QWidget* parent = nullptr);

    QWidget* content(int index) const;
    int currentIndex() const { return m_current; }
    // Slides to `index` (0 or 1; the shown one or another value does nothing).
    void setCurrentIndex(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int holderHeight(int index, int width) const;
    // Places a content at its progress: 1 in place and opaque, 0 away by the slide and clear.
    void placeAt(int index, qreal progress);
    void place();

    TabContentHolder* m_holders[2];
    int m_current;
    int m_leaving = -1;
    AnimationController* m_motion;
};

}  // namespace talvine
