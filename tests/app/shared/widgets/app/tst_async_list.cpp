// The one async list: its face for each state of a read, rows kept by key across new lists,
// Retry under an error, an empty face of a list's own, the room around the message and below the
// last row, and where the skeleton and the message sit.
#include "shared/widgets/app/async_list.h"

#include "core/error/app_exception.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/paint/app_text.h"

#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace talvine;

namespace {

using Rows = QList<QJsonObject>;
using Value = state::AsyncValue<Rows>;

// A row with state of its own (a draft the user typed) besides what the row gives it.
class RowTile : public QLineEdit {
public:
    explicit RowTile(const QJsonObject& row) { setRow(row); }
    void setRow(const QJsonObject& row)
    {
        title = row.value("title").toString();
        ++updates;
    }
    QString title;
    int updates = 0;
};

Rows rows(const QStringList& ids)
{
    Rows list;
    for (const QString& id : ids)
        list.append(QJsonObject{{"id", id}, {"title", "Job " + id}});
    return list;
}

Value failed(const QString& message)
{
    return Value::error(std::make_exception_ptr(AppException(message)), message);
}

struct Fixture {
    AsyncList list{AsyncListStyle{.bottomInsetOverBar = 120, .bottomInset = 24}};
    QWidget* skeleton = new QWidget;
    Fixture()
    {
        list.setSkeleton(skeleton);
        list.setEmptyText("No jobs");
        list.resize(400, 600);
        list.show();
    }
    void show(const Value& value)
    {
        list.setValue(
            value, [](const QJsonObject& row) { return row.value("id").toString(); },
            [](const QJsonObject& row) { return new RowTile(row); },
            [](RowTile& tile, const QJsonObject& row) { tile.setRow(row); });
    }
    RowTile* tile(const QString& key) const { return static_cast<RowTile*>(list.rows()->tile(key)); }
};

}  // namespace

class TestAsyncList : public QObject {
    Q_OBJECT
private slots:
    void facesByState_data();
    void facesByState();
    void keyedUpdateKeepsRowsAndTheirState();
    void retryShowsOnlyUnderAnErrorAndCallsBack();
    void aCustomErrorText();
    void roomBelowTheLastRow_data();
    void anEmptyFaceOfItsOwn_data();
    void anEmptyFaceOfItsOwn();
    void theEmptyFaceIsReplacedAndRemoved();
    void anEmptyFaceStandsInsideThePadding();
    void roomBelowTheLastRow();
    void anEmptyIconShowsOnlyOverTheEmptyLine_data();
    void anEmptyIconShowsOnlyOverTheEmptyLine();
    void roomAroundTheMessage_data();
    void roomAroundTheMessage();
    void whereTheSkeletonAndTheMessageSit_data();
    void whereTheSkeletonAndTheMessageSit();
    void aFaceShowsAtTheListsSizeAtOnce();
};

void TestAsyncList::facesByState_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rowCount");
    QTest::newRow("first load") << Value::loading() << int(AsyncList::Face::skeleton) << QString() << 0;
    QTest::newRow("failed first load") << failed("offline") << int(AsyncList::Face::error) << "Error: offline" << 0;
    QTest::newRow("empty") << Value::data({}) << int(AsyncList::Face::empty) << "No jobs" << 0;
    QTest::newRow("rows") << Value::data(rows({"a", "b"})) << int(AsyncList::Face::rows) << QString() << 2;
    // After a result, a reload keeps showing it.
    QTest::newRow("reloading rows") << Value::loading().withPrevious(Value::data(rows({"a"})))
                                    << int(AsyncList::Face::rows) << QString() << 1;
    QTest::newRow("retrying after an error")
        << Value::loading().withPrevious(failed("offline")) << int(AsyncList::Face::error) << "Error: offline" << 0;
}

void TestAsyncList::facesByState()
{
    QFETCH(Value, value);
    QFETCH(int, face);
    QFETCH(QString, message);
    QFETCH(int, rowCount);
    Fixture f;
    f.show(value);
    QCOMPARE(int(f.list.face()), face);
    // Exactly one face is shown.
    QCOMPARE(f.skeleton->isVisible(), face == int(AsyncList::Face::skeleton));
    QCOMPARE(f.list.scrollArea()->isVisible(), face == int(AsyncList::Face::rows));
    QCOMPARE(f.list.messageText()->isVisible(), !message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(f.list.messageText()->text(), message);
    if (face == int(AsyncList::Face::rows))
        QCOMPARE(f.list.rows()->tiles().size(), rowCount);
}

void TestAsyncList::keyedUpdateKeepsRowsAndTheirState()
{
    Fixture f;
    f.show(Value::data(rows({"a", "b", "c"})));
    QPointer<RowTile> b = f.tile("b");
    QPointer<RowTile> c = f.tile("c");
    b->setText("a draft");

    Rows next = rows({"d", "c", "b"});
    next[2]["title"] = "Job b, renamed";
    f.show(Value::data(next));
    // Kept tiles are updated in place, in the new order; a gone key's tile is deleted.
    QCOMPARE(f.list.rows()->keys(), (QStringList{"d", "c", "b"}));
    QVERIFY(b && c);
    QCOMPARE(f.tile("b"), b.data());
    QCOMPARE(b->title, QString("Job b, renamed"));
    QCOMPARE(b->text(), QString("a draft"));
    QCOMPARE(b->updates, 2);
    QTRY_VERIFY(!f.list.rows()->tile("a"));

    // A reload keeps the tiles as they are.
    f.show(Value::loading().withPrevious(Value::data(next)));
    QCOMPARE(f.tile("b"), b.data());
    QCOMPARE(b->text(), QString("a draft"));
}

void TestAsyncList::retryShowsOnlyUnderAnErrorAndCallsBack()
{
    Fixture f;
    f.show(failed("offline"));
    // No retry given: no button.
    QVERIFY(!f.list.retryButton()->isVisible());

    int retries = 0;
    f.list.setRetry([&] { ++retries; });
    QVERIFY(f.list.retryButton()->isVisible());
    QTest::mouseClick(f.list.retryButton(), Qt::LeftButton);
    QCOMPARE(retries, 1);

    f.show(Value::data({}));
    QVERIFY(!f.list.retryButton()->isVisible());
    QCOMPARE(f.list.messageText()->text(), QString("No jobs"));
    f.show(Value::data(rows({"a"})));
    QVERIFY(!f.list.retryButton()->isVisible());
    f.show(failed("offline again"));
    QVERIFY(f.list.retryButton()->isVisible());
}

void TestAsyncList::aCustomErrorText()
{
    Fixture f;
    QSignalSpy faces(&f.list, &AsyncList::faceChanged);
    f.list.setErrorText([](const QString& message) { return "Could not load jobs (" + message + ")"; });
    f.show(failed("timeout"));
    QCOMPARE(f.list.messageText()->text(), QString("Could not load jobs (timeout)"));
    QCOMPARE(faces.size(), 1);
    // The same face again is no change.
    f.show(failed("timeout"));
    QCOMPARE(faces.size(), 1);
}

void TestAsyncList::anEmptyFaceOfItsOwn_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("faceShown");
    QTest::addColumn<bool>("lineShown");
    QTest::newRow("empty: the face in place of the line") << Value::data({}) << true << false;
    QTest::newRow("error: the line, not the face") << failed("offline") << false << true;
    QTest::newRow("retrying after an error: the line")
        << Value::loading().withPrevious(failed("offline")) << false << true;
    QTest::newRow("rows: neither") << Value::data(rows({"a"})) << false << false;
    QTest::newRow("first load: neither") << Value::loading() << false << false;
}

void TestAsyncList::anEmptyFaceOfItsOwn()
{
    QFETCH(Value, value);
    QFETCH(bool, faceShown);
    QFETCH(bool, lineShown);
    Fixture f;
    auto* face = new QLabel("Nothing here yet");
    f.list.setEmptyFace(face);
    QCOMPARE(f.list.emptyFace(), face);
    // Each state in turn after an empty result, so the face also goes when the list fills.
    f.show(Value::data({}));
    f.show(value);
    QCOMPARE(face->isVisible(), faceShown);
    QCOMPARE(f.list.messageText()->isVisible(), lineShown);
    if (faceShown) {
        // Centred where the line would be.
        QTRY_VERIFY(face->height() > 0);
        const QPoint centre = face->mapTo(&f.list, face->rect().center());
        QVERIFY2(qAbs(centre.y() - f.list.height() / 2) <= 1, qPrintable(QString::number(centre.y())));
    }
}

void TestAsyncList::theEmptyFaceIsReplacedAndRemoved()
{
    Fixture f;
    QPointer<QLabel> first = new QLabel("first");
    f.list.setEmptyFace(first);
    f.show(Value::data({}));
    QVERIFY(first->isVisible());

    // A new face while the list is empty shows at once; the earlier one is deleted.
    auto* second = new QLabel("second");
    f.list.setEmptyFace(second);
    QVERIFY(!first);
    QVERIFY(second->isVisible());
    QVERIFY(!f.list.messageText()->isVisible());

    // None: the empty line again.
    QPointer<QLabel> gone = second;
    f.list.setEmptyFace(nullptr);
    QVERIFY(!gone);
    QVERIFY(!f.list.emptyFace());
    QVERIFY(f.list.messageText()->isVisible());
    QCOMPARE(f.list.messageText()->text(), QString("No jobs"));
}

void TestAsyncList::anEmptyFaceStandsInsideThePadding()
{
    AsyncList list(AsyncListStyle{.messagePadding = QMargins(24, 0, 24, 0)});
    auto* face = new QLabel("Nothing");
    list.setEmptyFace(face);
    list.resize(400, 600);
    list.show();
    list.setValue(
        Value::data({}), [](const QJsonObject& row) { return row.value("id").toString(); },
        [](const QJsonObject& row) { return new RowTile(row); },
        [](RowTile& tile, const QJsonObject& row) { tile.setRow(row); });
    QTRY_VERIFY(face->width() > 0);
    const QRect box(face->mapTo(&list, QPoint(0, 0)), face->size());
    QCOMPARE(box.left(), 24);
    QCOMPARE(box.right(), list.width() - 1 - 24);
}

void TestAsyncList::roomBelowTheLastRow_data()
{
    QTest::addColumn<bool>("insideRows");
    QTest::addColumn<bool>("skeletonInset");
    QTest::newRow("below the rows, the skeleton too") << false << true;
    QTest::newRow("inside the rows, the skeleton too") << true << true;
    QTest::newRow("inside the rows, the skeleton without") << true << false;
}

void TestAsyncList::roomBelowTheLastRow()
{
    QFETCH(bool, insideRows);
    QFETCH(bool, skeletonInset);
    // A window below the desktop width has the floating bottom bar, a wider one none.
    QWidget window;
    auto* list
        = new AsyncList(AsyncListStyle{.padding = QMargins(16, 8, 16, 4),
                                       .bottomInsetOverBar = 120,
                                       .bottomInset = 24,
                                       .insetInsideRows = insideRows,
                                       .skeletonRoom = skeletonInset ? AsyncListStyle::SkeletonRoom::paddingAndInset
                                                                     : AsyncListStyle::SkeletonRoom::padding},
                        &window);
    auto* skeleton = new QWidget;
    list->setSkeleton(skeleton);
    const auto room = [&](int inset) {
        // Around the rows, inside their own box, and around the skeleton.
        QCOMPARE(list->scrollArea()->widget()->layout()->contentsMargins(),
                 QMargins(16, 8, 16, insideRows ? 0 : inset));
        QCOMPARE(list->rows()->contentsMargins(), QMargins(0, 0, 0, insideRows ? inset : 0));
        QCOMPARE(skeleton->parentWidget()->layout()->contentsMargins(), QMargins(16, 8, 16, skeletonInset ? inset : 4));
    };
    window.resize(420, 700);
    window.show();
    QTRY_COMPARE(list->bottomInset(), 120);
    room(120);
    window.resize(1280, 700);
    QTRY_COMPARE(list->bottomInset(), 24);
    room(24);
}

void TestAsyncList::anEmptyIconShowsOnlyOverTheEmptyLine_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("iconShown");
    QTest::newRow("first load") << Value::loading() << false;
    QTest::newRow("failed") << failed("offline") << false;
    QTest::newRow("empty") << Value::data({}) << true;
    QTest::newRow("rows") << Value::data(rows({"a"})) << false;
}

void TestAsyncList::anEmptyIconShowsOnlyOverTheEmptyLine()
{
    QFETCH(Value, value);
    QFETCH(bool, iconShown);
    // The icon may be given before or after the first result.
    for (const bool iconFirst : {true, false}) {
        Fixture f;
        auto* icon = new QWidget;
        icon->setFixedSize(48, 48);
        if (iconFirst)
            f.list.setEmptyIcon(icon);
        f.show(value);
        if (!iconFirst)
            f.list.setEmptyIcon(icon);
        QCOMPARE(f.list.emptyIcon(), icon);
        QCOMPARE(icon->isVisible(), iconShown);
        if (f.list.face() == AsyncList::Face::error) {
            // The icon's gap stays on the error face: the line stands half of it lower than in a
            // list without an icon.
            Fixture plain;
            plain.show(value);
            const int top = f.list.messageText()->mapTo(&f.list, QPoint()).y();
            QCOMPARE(top - plain.list.messageText()->mapTo(&plain.list, QPoint()).y(), f.list.style().emptyIconGap / 2);
        }
        if (!iconShown)
            continue;
        // Centred over the line, the style's gap above it.
        const QRect line(f.list.messageText()->mapTo(&f.list, QPoint()), f.list.messageText()->size());
        const QRect box(icon->mapTo(&f.list, QPoint()), icon->size());
        QCOMPARE(box.center().x(), line.center().x());
        QCOMPARE(line.top() - box.bottom() - 1, f.list.style().emptyIconGap);
    }
}

void TestAsyncList::roomAroundTheMessage_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("error") << failed("offline");
    QTest::newRow("empty") << Value::data({});
}

void TestAsyncList::roomAroundTheMessage()
{
    // A list inside the screen's own scroll area is as tall as its line and the room around it,
    // the line standing inside that room.
    QFETCH(Value, value);
    AsyncList list(AsyncListStyle{.scrolls = false, .messagePadding = QMargins(0, 24, 0, 24)});
    list.setEmptyText("No jobs");
    list.setValue(
        value, [](const QJsonObject& row) { return row.value("id").toString(); },
        [](const QJsonObject& row) { return new RowTile(row); },
        [](RowTile& tile, const QJsonObject& row) { tile.setRow(row); });
    const int lineHeight = list.messageText()->heightForWidth(400);
    QCOMPARE(list.heightForWidth(400), 24 + lineHeight + 24);
    list.resize(400, list.heightForWidth(400));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.messageText()->geometry().height(), lineHeight);
    QCOMPARE(list.messageText()->mapTo(&list, QPoint(0, 0)).y(), 24);
}

void TestAsyncList::whereTheSkeletonAndTheMessageSit_data()
{
    QTest::addColumn<bool>("padsSkeleton");
    QTest::addColumn<QMargins>("messagePadding");
    QTest::addColumn<QRect>("skeleton");
    QTest::addColumn<int>("messageLeft");
    QTest::addColumn<int>("messageWidth");
    // A 400 x 600 list with 16, 8, 16 of padding and 24 below the last row (no bottom bar).
    QTest::newRow("skeleton inside the padding, message edge to edge")
        << true << QMargins() << QRect(16, 8, 368, 568) << 0 << 400;
    QTest::newRow("skeleton filling the face, message inside its padding")
        << false << QMargins(16, 0, 16, 0) << QRect(0, 0, 400, 600) << 16 << 368;
}

void TestAsyncList::whereTheSkeletonAndTheMessageSit()
{
    QFETCH(bool, padsSkeleton);
    QFETCH(QMargins, messagePadding);
    QFETCH(QRect, skeleton);
    QFETCH(int, messageLeft);
    QFETCH(int, messageWidth);
    AsyncList list(AsyncListStyle{.padding = QMargins(16, 8, 16, 0),
                                  .bottomInsetOverBar = 24,
                                  .bottomInset = 24,
                                  .skeletonRoom = padsSkeleton ? AsyncListStyle::SkeletonRoom::paddingAndInset
                                                               : AsyncListStyle::SkeletonRoom::none,
                                  .messagePadding = messagePadding});
    auto* bones = new QWidget;
    list.setSkeleton(bones);
    list.resize(400, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_COMPARE(QRect(bones->mapTo(&list, QPoint(0, 0)), bones->size()), skeleton);

    list.setValue(
        failed("offline"), [](const QJsonObject& row) { return row.value("id").toString(); },
        [](const QJsonObject& row) { return new RowTile(row); },
        [](RowTile& tile, const QJsonObject& row) { tile.setRow(row); });
    AppText* line = list.messageText();
    QTRY_VERIFY(line->isVisible());
    QTRY_COMPARE(line->mapTo(&list, QPoint(0, 0)).x(), messageLeft);
    QCOMPARE(line->width(), messageWidth);
}

void TestAsyncList::aFaceShowsAtTheListsSizeAtOnce()
{
    // Without waiting for a layout pass: a screen that is grabbed (or reads a row's size) right
    // after the rows arrive finds them laid out in the whole list, as a stacked face would be.
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    f.show(Value::data(rows({"a", "b"})));
    QCOMPARE(f.list.scrollArea()->geometry(), f.list.rect());
    f.show(failed("offline"));
    QCOMPARE(f.list.messageText()->parentWidget()->geometry(), f.list.rect());
}

QTEST_MAIN(TestAsyncList)
#include "tst_async_list.moc"
