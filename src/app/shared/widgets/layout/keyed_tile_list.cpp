#include "shared/widgets/layout/keyed_tile_list.h"

#include <QHash>
#include <QLayout>

#include <algorithm>
#include <cmath>

namespace talvine {
namespace detail {

// Items in rows of equal cells, in order: each takes its cell's width and the height it asks for
// at that width.
class TileGridLayout : public QLayout {
public:
    explicit TileGridLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~TileGridLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void setColumns(int columns)
    {
        m_columns = std::max(1, columns);
        invalidate();
    }
    int columns() const { return m_columns; }
    void setGaps(int row, int column)
    {
        m_rowGap = std::max(0, row);
        m_columnGap = std::max(0, column);
        invalidate();
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem* item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    void setAspectRatio(qreal ratio)
    {
        m_ratio = std::max<qreal>(0, ratio);
        invalidate();
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return sized(&QLayoutItem::sizeHint); }
    QSize minimumSize() const override { return sized(&QLayoutItem::minimumSize); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(contentsRect(), true);
    }

private:
    int gapsWidth() const { return (m_columns - 1) * m_columnGap; }

    QSize sized(QSize (QLayoutItem::*measure)() const) const
    {
        int widest = 0;
        for (QLayoutItem* item : m_items)
            widest = std::max(widest, (item->*measure)().width());
        const QMargins m = contentsMargins();
        const int width = widest * m_columns + gapsWidth() + m.left() + m.right();
        return {width, heightForWidth(width)};
    }

    // The height an item takes at `width`: the list's ratio when it has one; what the item needs
    // there when its height follows its width (its minimum size is for a narrower width then);
    // else its preferred height.
    int heightOf(QLayoutItem* item, int width) const
    {
        if (m_ratio > 0)
            return int(std::lround(width / m_ratio));
        if (item->hasHeightForWidth())
            return std::min(item->heightForWidth(width), item->maximumSize().height());
        const int minimum = item->minimumSize().height();
        return std::clamp(item->sizeHint().height(), minimum, std::max(minimum, item->maximumSize().height()));
    }

    // Lays the items out in `area` (moving them when `apply`) and answers the height they take.
    int place(const QRect& area, bool apply) const
    {
        const QMargins m = contentsMargins();
        const int inner = std::max(0, area.width() - (apply ? 0 : m.left() + m.right()));
        const int cells = std::max(0, inner - gapsWidth());
        int y = area.y() + (apply ? 0 : m.top());
        int height = 0;
        for (qsizetype first = 0; first < m_items.size(); first += m_columns) {
            const qsizetype last = std::min<qsizetype>(first + m_columns, m_items.size());
            int rowHeight = 0;
            for (qsizetype i = first; i < last; ++i) {
                const int column = int(i - first);
                // Cells split the width exactly, the leftover pixels going to the first ones.
                const int left = cells * column / m_columns;
                const int width = cells * (column + 1) / m_columns - left;
                const int itemHeight = heightOf(m_items[i], width);
                rowHeight = std::max(rowHeight, itemHeight);
                if (apply)
                    m_items[i]->setGeometry(QRect(area.x() + left + column * m_columnGap, y, width, itemHeight));
            }
            if (first > 0)
                height += m_rowGap;
            height += rowHeight;
            y += rowHeight + m_rowGap;
        }
        return height + (apply ? 0 : m.top() + m.bottom());
    }

    QList<QLayoutItem*> m_items;
    int m_columns = 1;
    int m_rowGap = 0;
    int m_columnGap = 0;
    qreal m_ratio = 0;
};

}  // namespace detail

KeyedTileList::KeyedTileList(int columns, QWidget* parent) : QWidget(parent), m_grid(new detail::TileGridLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_grid->setColumns(columns);
}

int KeyedTileList::columns() const
{
    return m_grid->columns();
}

void KeyedTileList::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_grid->columns())
        return;
    m_grid->setColumns(columns);
    updateGeometry();
}

void KeyedTileList::setSpacing(int rowSpacing, int columnSpacing)
{
    m_grid->setGaps(rowSpacing, columnSpacing);
    updateGeometry();
}

void KeyedTileList::setTileAspectRatio(qreal ratio)
{
    m_grid->setAspectRatio(ratio);
    updateGeometry();
}

QWidget* KeyedTileList::tile(const QString& key) const
{
    const qsizetype index = m_keys.indexOf(key);
    return index < 0 ? nullptr : m_tiles[index];
}

void KeyedTileList::applyKeys(const QStringList& keys, const BuildAt& build, const UpdateAt& update)
{
    // The tiles at hand by key, in their order (equal keys are matched one by one).
    QHash<QString, QList<QWidget*>> kept;
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        kept[m_keys[i]].append(m_tiles[i]);

    QList<QWidget*> tiles;
    QStringList tileKeys;
    tiles.reserve(keys.size());
    QList<QWidget*> dropped;
    for (int i = 0; i < keys.size(); ++i) {
        QWidget* tile = nullptr;
        auto found = kept.find(keys[i]);
        if (found != kept.end() && !found->isEmpty()) {
            tile = found->takeFirst();
            if (!update(tile, i)) {
                dropped.append(tile);
                tile = nullptr;
            }
        }
        if (!tile) {
            tile = build(i);
            if (!tile)
                continue;
            tile->setParent(this);
        }
        tiles.append(tile);
        tileKeys.append(keys[i]);
    }
    for (const QList<QWidget*>& rest : std::as_const(kept))
        dropped.append(rest);

    const bool same = tiles == m_tiles;
    m_tiles = tiles;
    m_keys = tileKeys;
    // A tile may be going away from inside one of its own handlers: hidden now, deleted later.
    for (QWidget* tile : std::as_const(dropped)) {
        m_grid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    if (!same)
        arrange();
}

void KeyedTileList::arrange()
{
    while (QLayoutItem* item = m_grid->takeAt(0))
        delete item;
    QWidget* previous = nullptr;
    for (QWidget* tile : std::as_const(m_tiles)) {
        m_grid->addWidget(tile);
        tile->show();
        // Tab goes through the tiles in row order.
        if (previous)
            QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
    updateGeometry();
}

}  // namespace talvine
