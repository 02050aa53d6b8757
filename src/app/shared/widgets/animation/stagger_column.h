#pragma once

// A column whose children enter one after another (AnimatedAppear each, 60 ms apart).
//
//   auto* column = new StaggerColumn({header, stats, list}, /*spacing=*/18);
// Children are stretched across the width; the column is as tall as its children.

#include <QList>
#include <QWidget>

namespace talvine {

class AnimatedAppear;

class StaggerColumn : public QWidget {
    Q_OBJECT
public:
    explicit StaggerColumn(const QList<QWidget*>& children, qreal spacing = 0, int intervalMs = 60,
                           int initialDelayMs = 0, QWidget* parent = nullptr);

    // The entrance wrapper of each child, in order.
    const QList<AnimatedAppear*>& items() const { return m_items; }

private:
    QList<AnimatedAppear*> m_items;
};

}  // namespace talvine
