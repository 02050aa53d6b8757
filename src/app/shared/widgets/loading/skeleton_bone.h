#pragma once

// One grey bone of a skeleton placeholder: a text line, a circle, a pill, a rounded block or a
// button, painted in the theme's skeleton base colour, or with the shimmer of the AppSkeletonizer
// it sits in.
//
//   layout->addWidget(SkeletonBone::line(180, 15));       // a 180-wide line for 15-pixel text
//   layout->addWidget(SkeletonBone::line(-1, 14));        // a line across the full width
//   layout->addWidget(SkeletonBone::circle(44));
//   layout->addWidget(SkeletonBone::pill(78, 24));
//   layout->addWidget(SkeletonBone::block(34, 34, 10));   // width -1: full width
//   layout->addWidget(SkeletonBone::button(34));          // a full-width button, 34 high
// A line takes the height of a line of its text size and may shrink below its width when the
// space is short; the other bones keep their size unless made full-width.

#include <QWidget>

namespace talvine {

class AppSkeletonizer;

class SkeletonBone : public QWidget {
    Q_OBJECT
public:
    enum class Kind { line, circle, pill, block, button };

    static constexpr int kFull = -1;

    static SkeletonBone* line(int width, qreal textSize, QWidget* parent = nullptr);
    static SkeletonBone* circle(int diameter, QWidget* parent = nullptr);
    static SkeletonBone* pill(int width, int height, QWidget* parent = nullptr);
    static SkeletonBone* block(int width, int height, qreal radius, QWidget* parent = nullptr);
    static SkeletonBone* button(int height, QWidget* parent = nullptr);

    ~SkeletonBone() override;

    Kind kind() const { return m_kind; }
    // The width asked for (kFull: all the width there is).
    int boneWidth() const { return m_width; }
    // The text size of a line bone (0 for the others).
    qreal textSize() const { return m_textSize; }
    // Resizes the bone (WorkerTileSkeleton switches sizes with the space it gets).
    void setBoneSize(int width, int height);
    void setTextSize(qreal textSize);

    // Where the bone is drawn inside the widget and its corner radius.
    QRectF boneRect() const;
    qreal cornerRadius() const;

    // The height of a line bone's box for a text size, and of the bone drawn in it.
    static int lineBoxHeight(qreal textSize);
    static qreal lineBoneHeight(qreal textSize);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Paints the bone into `painter` (set up on this widget): the shimmer of the skeletonizer
    // when there is one, else the base colour. Allocates nothing.
    void paintBone(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SkeletonBone(Kind kind, int width, int height, qreal radius, qreal textSize, QWidget* parent);
    void attach();
    void detach();
    void applySizePolicy();

    Kind m_kind;
    int m_width;
    int m_height;
    qreal m_radius;
    qreal m_textSize;
    AppSkeletonizer* m_skeletonizer = nullptr;  // deregisters us before it goes
    friend class AppSkeletonizer;
};

}  // namespace talvine
