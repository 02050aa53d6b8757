// The keyed list and grid: tiles kept by key across new lists of rows.
#include "shared/widgets/layout/keyed_tile_list.h"

#include <QApplication>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

using namespace talvine;

namespace {

// id is the key the list matches tiles by; title is the data a tile shows.
struct Row {
    QString id;
    QString title;
};

// A tile with state of its own (a draft the user typed) besides what its row gives it.
class Tile : public QLineEdit {
public:
    // The constructor already calls setRow, so a new tile starts with updates at 1. A kept tile
    // that gets one more row reaches 2.
    explicit Tile(const Row& row) { setRow(row); }
    void setRow(const Row& row)
    {
        title = row.title;
        ++updates;
    }
    QString title;
    int updates = 0;
};

// Each spec item is "key:title" or just "key"; in the second case the title repeats the key. For
// example "a:A2" gives {a, A2} and "c" gives {c, c}.
QList<Row> rows(const QStringList& spec)
{
    QList<Row> list;
    for (const QString& item : spec) {
        const QStringList parts = item.split(QLatin1Char(':'));
        list.append({parts[0], parts.value(1, parts[0])});
    }
    return list;
}

// The list belongs to the window through its layout. builds counts how often the factory ran.
struct Host {
    QWidget window;
    KeyedTileList* list;
    int builds = 0;

    explicit Host(int columns = 1)
    {
        list = new KeyedTileList(columns);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
        column->addStretch(1);
        window.resize(420, 600);
        window.show();
    }
    void show(const QStringList& spec)
    {
        // The three callbacks are: the key of a row, the factory for a key with no tile, and the
        // update applied to a kept tile.
        list->setRows(
            rows(spec), [](const Row& r) { return r.id; },
            [this](const Row& r) {
                ++builds;
                return new Tile(r);
            },
            [](Tile& tile, const Row& r) { tile.setRow(r); });
        // Pending deferred deletes run first, so a tile that was dropped and scheduled for
        // deletion is destroyed before a QPointer is checked. The remaining events then run, so
        // layout has settled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    Tile* tile(const QString& key) const { return static_cast<Tile*>(list->tile(key)); }
    // The titles top to bottom (then left to right), as shown.
    QStringList shownTitles() const
    {
        // Tiles are sorted by y, then x, to give the visual order. Hidden tiles are skipped.
        QList<Tile*> tiles;
        for (QWidget* w : list->tiles())
            tiles.append(static_cast<Tile*>(w));
        std::sort(tiles.begin(), tiles.end(),
                  [](Tile* a, Tile* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
        QStringList titles;
        for (Tile* t : tiles) {
            if (t->isVisible())
                titles.append(t->title);
        }
        return titles;
    }
};

}  // namespace

class TestKeyedTileList : public QObject {
    Q_OBJECT
private slots:
    void reloadKeepsTilesByKey_data();
    void reloadKeepsTilesByKey();
    void tabFollowsTheNewOrder();
    void gridCellsShareTheWidth();
    void equalKeysAreMatchedInOrder();
    void aRatioSetsEveryTilesHeight();
};

void TestKeyedTileList::reloadKeepsTilesByKey_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("next");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("newTiles");
    const QStringList keepAll{"a:A2", "b:B2", "c:C2"};
    QTest::newRow("list, same keys, new data") << 1 << keepAll << QStringList{"A2", "B2", "C2"} << 0;
    QTest::newRow("list, reordered") << 1 << QStringList{"c", "a", "b"} << QStringList{"c", "a", "b"} << 0;
    // b goes and d comes, so exactly one tile is built.
    QTest::newRow("list, one gone, one new") << 1 << QStringList{"a", "d", "c"} << QStringList{"a", "d", "c"} << 1;
    QTest::newRow("list, b gone") << 1 << QStringList{"c", "a"} << QStringList{"c", "a"} << 0;
    QTest::newRow("list, emptied") << 1 << QStringList{} << QStringList{} << 0;
    // In a two-column grid, d and e are new, giving two builds.
    QTest::newRow("grid, reordered and grown")
        << 2 << QStringList{"d", "b", "a", "c", "e"} << QStringList{"d", "b", "a", "c", "e"} << 2;
}

void TestKeyedTileList::reloadKeepsTilesByKey()
{
    QFETCH(int, columns);
    QFETCH(QStringList, next);
    QFETCH(QStringList, titles);
    QFETCH(int, newTiles);
    Host host(columns);
    host.show({"a", "b", "c"});
    QCOMPARE(host.shownTitles(), (QStringList{"a", "b", "c"}));
    QHash<QString, QPointer<Tile>> before;
    for (const QString& key : QStringList{"a", "b", "c"}) {
        before[key] = host.tile(key);
        before[key]->setText(QStringLiteral("draft of ") + key);  // the tile's own state
    }
    // Reset so that builds counts only the factory calls made by the second show.
    host.builds = 0;

    host.show(next);
    QCOMPARE(host.builds, newTiles);
    QCOMPARE(host.shownTitles(), titles);
    QStringList nextKeys;
    for (const Row& row : rows(next))
        nextKeys.append(row.id);
    // keys() must follow the new rows' order, not the order in which tiles were built.
    QCOMPARE(host.list->keys(), nextKeys);
    for (const QString& key : QStringList{"a", "b", "c"}) {
        if (nextKeys.contains(key)) {
            // The same object, updated in place, its own state intact.
            QCOMPARE(host.tile(key), before[key].data());
            QCOMPARE(before[key]->text(), QStringLiteral("draft of ") + key);
            // 2 means one update from the constructor and one from the reload.
            QCOMPARE(before[key]->updates, 2);
        } else {
            // A null QPointer means the tile was deleted.
            QVERIFY2(!before[key], qPrintable(key));
        }
    }
}

void TestKeyedTileList::tabFollowsTheNewOrder()
{
    Host host;
    host.show({"a", "b", "c"});
    // d is inserted before a. Tab must reach it second, after c, even though it was built last.
    host.show({"c", "d", "a", "b"});
    host.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.tile("c")->setFocus();
    QStringList order{"c"};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(static_cast<Tile*>(QApplication::focusWidget())->title);
    }
    QCOMPARE(order, (QStringList{"c", "d", "a", "b"}));
}

void TestKeyedTileList::gridCellsShareTheWidth()
{
    Host host(3);
    host.list->setSpacing(12, 10);
    host.show({"a"});
    // One tile in a grid of three takes one third, not the whole row.
    const int cell = (host.list->width() - 2 * 10) / 3;
    QVERIFY2(std::abs(host.tile("a")->width() - cell) <= 1, qPrintable(QString::number(host.tile("a")->width())));
    host.show({"a", "b", "c", "d"});
    QCOMPARE(host.tile("d")->x(), 0);
    // With three columns, d wraps to a second row at x 0, one row gap of 12 below a's last pixel
    // row.
    QCOMPARE(host.tile("d")->y(), host.tile("a")->geometry().bottom() + 1 + 12);
    host.list->setColumns(2);
    QCoreApplication::processEvents();
    QCOMPARE(host.shownTitles(), (QStringList{"a", "b", "c", "d"}));
    // Going down to two columns moves c to the start of the second row.
    QCOMPARE(host.tile("c")->x(), 0);
}

void TestKeyedTileList::equalKeysAreMatchedInOrder()
{
    Host host;
    host.show({"x:first", "y", "x:second"});
    QPointer<Tile> first = host.tile("x");
    const QList<QWidget*> tiles = host.list->tiles();
    // tiles()[2] is the second x, since the tiles follow the row order x, y, x.
    QPointer<Tile> second = static_cast<Tile*>(tiles[2]);
    // Equal keys are matched in order: the single new x takes the first x's tile, and the second x
    // and y are deleted.
    host.show({"x:one"});
    // The first x keeps its tile; the second x and y are gone.
    QCOMPARE(host.tile("x"), first.data());
    QCOMPARE(first->title, QStringLiteral("one"));
    QVERIFY(!second);
    QCOMPARE(host.list->tiles().size(), 1);
}

void TestKeyedTileList::aRatioSetsEveryTilesHeight()
{
    Host host(2);
    host.list->setSpacing(10, 10);
    host.list->setTileAspectRatio(0.74);
    host.show({"a", "b", "c"});
    // Line edits keep a fixed height of their own; these may grow.
    for (QWidget* tile : host.list->tiles())
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    host.list->updateGeometry();
    QCoreApplication::processEvents();
    const int cell = (host.list->width() - 10) / 2;
    // The ratio is width over height. At a list width of 420 a cell is (420 - 10) / 2 = 205 wide
    // and lround(205 / 0.74) = 277 high.
    const int height = int(std::lround(cell / 0.74));
    for (const char* key : {"a", "b", "c"})
        QVERIFY2(std::abs(host.tile(key)->height() - height) <= 1, key);
    QCOMPARE(host.tile("c")->y(), host.tile("a")->geometry().bottom() + 1 + 10);
    // Two rows plus one gap of 10, within 2 px.
    QVERIFY(std::abs(host.list->height() - (2 * height + 10)) <= 2);
    // Without a ratio the tiles take their own height again.
    host.list->setTileAspectRatio(0);
    QCoreApplication::processEvents();
    QCOMPARE(host.tile("a")->height(), host.tile("a")->sizeHint().height());
}

QTEST_MAIN(TestKeyedTileList)
#include "tst_keyed_tile_list.moc"
