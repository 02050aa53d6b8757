/*
 * Stacks the given widgets in a margin-free vertical column and wraps each one in an
 * AnimatedAppear. Each wrapper's delay grows by intervalMs per position, so the children enter one
 * after another.
 */
#include "shared/widgets/animation/stagger_column.h"

#include "shared/widgets/animation/animated_appear.h"

#include <QVBoxLayout>

namespace talvine {

StaggerColumn::StaggerColumn(const QList<QWidget*>& children, qreal spacing, int intervalMs, int initialDelayMs,
                             QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    for (int i = 0; i < children.size(); ++i) {
        if (i > 0 && spacing > 0)
            layout->addSpacing(qRound(spacing));
        // The delay is initialDelayMs + i * intervalMs. For example, 0 and 60 give three children
        // delays of 0, 60 and 120 ms.
        auto* item = new AnimatedAppear(children[i], initialDelayMs + i * intervalMs, this);
        m_items.append(item);
        layout->addWidget(item);
    }
    layout->addStretch(0);
}

}  // namespace talvine
