#pragma once

// A column (or a grid) of tiles, one per row, that keeps each row's tile across new lists: a
// row whose key the list already shows keeps its tile, which is updated in place; rows with new
// keys get new tiles; tiles whose key is gone are deleted; the tiles follow the rows' order. So a
// tile's own state (an override, a busy flag, a selected tab) survives a reload.
//
//   auto* list = new KeyedTileList;                 // KeyedTileList(3): a grid of three columns
//   list->setSpacing(12);
//   list->setRows(jobs, [](const QJsonObject& job) { return job.value("id").toString(); },
//                 [](const QJsonObject& job) { return new WorkerJobCard(job); },
//                 [](WorkerJobCard& card, const QJsonObject& job) { card.setJob(job); });
// The list does not scroll; it grows with its tiles inside the screen's scroll area. Grid cells
// share the width equally, whatever the tiles would like; a grid row is as tall as its tallest
// tile, and tiles stand at its top with their own height, unless the list gives every tile one
// width-to-height ratio (setTileAspectRatio). Equal keys are matched in
// order (the first kept tile of a key goes to the first row with it, and so on).

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace talvine {

namespace detail {
class TileGridLayout;
}

class KeyedTileList : public QWidget {
    Q_OBJECT
public:
    explicit KeyedTileList(int columns = 1, QWidget* parent = nullptr);

    // Columns of the grid (at least 1; 1 is a vertical list). The tiles are placed anew.
    void setColumns(int columns);
    int columns() const;
    // Gaps between grid rows and between columns.
    void setSpacing(int rowSpacing, int columnSpacing = 0);
    // Every tile as tall as its width divided by `ratio`, within its maximum height (0, the
    // default: the tile's own height).
    void setTileAspectRatio(qreal ratio);

    // Shows `rows`: keyOf(row) gives a row's key (text), build(row) a new tile (a Tile*), and
    // update(tile, row) brings a kept tile up to date. A kept tile of another type than build's
    // is replaced by a new one.
    template <class Row, class KeyOf, class Build, class Update>
    void setRows(const QList<Row>& rows, KeyOf keyOf, Build build, Update update)
    {
        using Tile = std::remove_pointer_t<std::invoke_result_t<Build&, const Row&>>;
        QStringList keys;
        keys.reserve(rows.size());
        for (const Row& row : rows)
            keys.append(keyOf(row));
        applyKeys(
            keys, [&](int i) -> QWidget* { return build(rows[i]); },
            [&](QWidget* tile, int i) {
                auto* typed = dynamic_cast<Tile*>(tile);
                if (typed)
                    update(*typed, rows[i]);
                return typed != nullptr;
            });
    }

    // The tiles in row order, and their keys.
    const QList<QWidget*>& tiles() const { return m_tiles; }
    const QStringList& keys() const { return m_keys; }
    // The tile of the first row with `key`, or nullptr.
    QWidget* tile(const QString& key) const;

private:
    using BuildAt = std::function<QWidget*(int index)>;
    using UpdateAt = std::function<bool(QWidget* tile, int index)>;

    void applyKeys(const QStringList& keys, const BuildAt& build, const UpdateAt& update);
    void arrange();

    detail::TileGridLayout* m_grid;
    QList<QWidget*> m_tiles;
    QStringList m_keys;
};

}  // namespace talvine
