#pragma once

// Shows its child as a skeleton placeholder: every SkeletonBone inside shimmers with the theme's
// skeleton configuration (a diagonal band sweeping from left to right once every 2 s), while cards
// and other containers are drawn as they are. The whole subtree ignores the pointer: clicks and
// wheel turns reach whatever lies behind it.
//
//   auto* skeleton = new AppSkeletonizer(column);   // column holds ApplicationCardSkeletons
//   layout->addWidget(skeleton);
// All skeletonizers read the one clock (clock/clock.h), so placeholders on one screen sweep in step.
// The shimmer brush is built once per size and brightness; a frame only moves its origin.

#include "clock/clock_timer.h"
#include "core/theme/skeleton_config.h"

#include <QBrush>
#include <QWidget>

#include <vector>

namespace talvine {

class SkeletonBone;

class AppSkeletonizer : public QWidget {
    Q_OBJECT
public:
    explicit AppSkeletonizer(QWidget* child, QWidget* parent = nullptr);
    ~AppSkeletonizer() override;

    QWidget* child() const { return m_child; }

    // The sweep position at a clock time: -0.5 .. 1.5 of the width, one sweep per period.
    static qreal sweepValue(qint64 nowMs, const SkeletonConfig& config);
    // The colour the shimmer gives a point (in this widget's coordinates) now.
    QColor shimmerColorAt(const QPointF& point) const;

    // What bones paint with: the gradient in this widget's coordinates and its current shift.
    const QBrush& shimmerBrush() const { return m_brush; }
    qreal shimmerShift() const { return m_shift; }
    const SkeletonConfig& config() const;
    int boneCount() const { return int(m_bones.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addBone(SkeletonBone* bone);
    void removeBone(SkeletonBone* bone);
    void rebuildBrush();
    void onFrame(qint64 nowMs);
    void startTicking();
    void stopTicking();

    QWidget* m_child;
    QBrush m_brush;
    qreal m_shift = 0;
    ClockTimer m_frames;  // while shown
    std::vector<SkeletonBone*> m_bones;
    friend class SkeletonBone;
};

}  // namespace talvine
