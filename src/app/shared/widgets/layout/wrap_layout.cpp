/*
 * A QLayout that places its items in runs from left to right and starts a new run when the next
 * item would pass the width. arrange() is the one pass behind both heightForWidth (measure only)
 * and setGeometry (measure and place), so the height a parent asks for matches what is laid out.
 * The setters invalidate, so the parent asks again.
 */
#include "shared/widgets/layout/wrap_layout.h"

#include <QWidget>

#include <vector>

namespace talvine {

WrapLayout::WrapLayout(int spacing, int runSpacing, QWidget* parent)
    : QLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items, so each one taken out here is deleted.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::setRunAlignment(Qt::Alignment alignment)
{
    m_runAlignment = alignment;
    invalidate();
}

void WrapLayout::setSpacing(int spacing)
{
    m_spacing = spacing;
    invalidate();
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int WrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const
{
    // The minimum is the largest single item minimum, because at worst each item sits on a run of
    // its own.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const
{
    // One run of everything.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes only between shown items: three shown items 40, 50 and 60 wide with spacing
        // 8 give 166.
        width += hint.width() + (shown++ > 0 ? m_spacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int maxWidth = std::max(0, area.width());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    std::vector<Placed> run;
    int y = area.top();
    int total = 0;
    auto flush = [&](int runWidth, int runHeight) {
        if (run.empty())
            return;
        int x = area.left();
        // Centred runs split the free space: with width 200 and a run of 168, the run starts 16
        // in.
        if (m_runAlignment & Qt::AlignHCenter)
            x += (maxWidth - runWidth) / 2;
        else if (m_runAlignment & Qt::AlignRight)
            x += maxWidth - runWidth;
        if (apply) {
            for (const Placed& p : run) {
                // Items shorter than their run are centred vertically in it.
                p.item->setGeometry(QRect(QPoint(x, y + (runHeight - p.size.height()) / 2), p.size));
                x += p.size.width() + m_spacing;
            }
        }
        run.clear();
        y += runHeight;
    };
    int runWidth = 0;
    int runHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item keeps its preferred size, narrowed to the width, but never below its own minimum
        // (which is itself capped at the width).
        QSize size = item->sizeHint().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX));
        size = size.expandedTo(item->minimumSize().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX)));
        const int needed = run.empty() ? size.width() : runWidth + m_spacing + size.width();
        // With width 200 and spacing 8, items 80, 80 and 80 give runs of 80 and then 168. The
        // third would need 256, so the first run is flushed and the third item starts a new run,
        // runSpacing lower.
        if (!run.empty() && needed > maxWidth) {
            flush(runWidth, runHeight);
            y += m_runSpacing;
            runWidth = 0;
            runHeight = 0;
        }
        runWidth = run.empty() ? size.width() : runWidth + m_spacing + size.width();
        runHeight = std::max(runHeight, size.height());
        run.push_back({item, size});
    }
    flush(runWidth, runHeight);
    total = y - area.top();
    const QMargins m = contentsMargins();
    return total + m.top() + m.bottom();
}

}  // namespace talvine
