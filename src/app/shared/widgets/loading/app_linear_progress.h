#pragma once

// A thin indeterminate progress bar, 2 logical pixels high and as wide as its place: two
// segments of the theme's primary colour run across a track of primary at 0.24, again and again
// while the bar is shown.
//
//   auto* searching = new AppLinearProgress;
//   column->addWidget(searching);
//   searching->setVisible(busy);

#include <QWidget>

namespace talvine {

class AnimationController;

class AppLinearProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 2;
    static constexpr int kCycleMs = 1800;

    explicit AppLinearProgress(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {100, kHeight}; }
    QSize minimumSizeHint() const override { return {0, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AnimationController* m_cycle;
};

}  // namespace talvine
