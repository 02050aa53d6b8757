// The Chat tab: the conversation list by the state of the summaries, what a tile shows of a
// summary, the space under the last tile, and opening a conversation at its address.
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/chat/presentation/widgets/chat_conversation_tile.h"

#include "core/routes/app_location.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"
#include "state/stream.h"

#include "chat_screen_host.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <stdexcept>

using namespace chattest;

// Registering the view enum lets it be a data column of `theListFollowsTheSummaries`.
Q_DECLARE_METATYPE(talvine::ChatConversationList::View)

namespace {

using Summaries = QList<QJsonObject>;

// The summaries as the test hands them to the screen.
struct FedSummaries {
    // Each `FedSummaries` has its own controller, so two hosts in one test get separate streams.
    std::shared_ptr<state::StreamController<Summaries>> controller
        = std::make_shared<state::StreamController<Summaries>>(true);

    // The lambda holds its own copy of the shared pointer, so the stream lives as long as the
    // override does, not only as long as this struct.
    state::Override override() const
    {
        return chatConversationsProvider.overrideWith(
            [controller = controller](state::Ref&) { return controller->stream(); });
    }
};

// By default the preview is "Hello", the row is read and there is no avatar. The fixed
// `created_at` of 2024-05-01T10:00 shows as "2024-05-01" on a tile.
QJsonObject summary(const QString& otherId, const QString& name, const QString& preview = QStringLiteral("Hello"),
                    bool unread = false, const QJsonValue& avatarUrl = QJsonValue::Null,
                    const QJsonValue& avatarVersion = QJsonValue::Null)
{
    return QJsonObject{{"id", otherId + "-m"},
                       {"other_id", otherId},
                       {"other_name", name},
                       {"other_avatar_url", avatarUrl},
                       {"other_avatar_updated_at", avatarVersion},
                       {"created_at", "2024-05-01T10:00:00+00:00"},
                       {"has_unread", unread},
                       {"preview", preview}};
}

// `value` gives null for an index past the end and `qobject_cast` gives null for a non-tile, so
// QTRY_VERIFY on this can wait for a tile to appear.
ChatConversationTile* tileAt(ChatConversationList* list, int index)
{
    return qobject_cast<ChatConversationTile*>(list->tiles()->tiles().value(index));
}

}  // namespace

class TestChatScreen : public QObject {
    Q_OBJECT

private slots:
    // The title is "Chat", there is no back button, and the only header action is the notification
    // bell.
    void theHeaderReadsChatAndCarriesTheBell()
    {
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        auto* screen = host.show(new ChatScreen(host.container()));
        QVERIFY(screen->header()->titleText());
        QCOMPARE(screen->header()->titleText()->text(), QStringLiteral("Chat"));
        QVERIFY(!screen->header()->backButton());
        QCOMPARE(screen->header()->actions().size(), 1);
        QVERIFY(qobject_cast<NotificationBellAction*>(screen->header()->actions().first()));
    }

    // `step` picks what the stream receives: 0 nothing, 1 an error, 2 an empty list, 3 two
    // summaries. `text` is a label that must be visible; an empty `text` checks no label.
    void theListFollowsTheSummaries_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<ChatConversationList::View>("view");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the first list: placeholders") << 0 << ChatConversationList::View::loading << QString();
        QTest::newRow("a failing first list: its error")
            << 1 << ChatConversationList::View::error << "Error: network down";
        QTest::newRow("an empty list") << 2 << ChatConversationList::View::empty << "No conversations yet";
        QTest::newRow("conversations") << 3 << ChatConversationList::View::list << "Ada";
    }
    void theListFollowsTheSummaries()
    {
        QFETCH(int, step);
        QFETCH(ChatConversationList::View, view);
        QFETCH(QString, text);
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        auto* screen = host.show(new ChatScreen(host.container()));
        ChatConversationList* list = screen->list();
        // Step 0 adds nothing, so the list is still waiting for its first value.
        if (step == 1)
            fed.controller->addError(std::make_exception_ptr(std::runtime_error("network down")));
        else if (step == 2)
            fed.controller->add({});
        else if (step == 3)
            fed.controller->add({summary(kOther, "Ada"), summary(kThird, "Ben")});
        QTRY_COMPARE(list->view(), view);

        // Only the view of the state shows.
        const QList<ConversationRowSkeleton*> skeletons = list->findChildren<ConversationRowSkeleton*>();
        // The placeholder rows number `skeletonRows` in every state; only their visibility
        // changes.
        QCOMPARE(skeletons.size(), chatConversationListStyle().skeletonRows);
        QCOMPARE(skeletons.first()->isVisible(), view == ChatConversationList::View::loading);
        QCOMPARE(list->scrollArea()->isVisible(), view == ChatConversationList::View::list);
        // Collects the visible labels so a failure message can list them, joined by " | ".
        QStringList shown;
        for (AppText* label : list->findChildren<AppText*>())
            if (label->isVisible())
                shown << label->text();
        if (!text.isEmpty())
            QVERIFY2(shown.contains(text), qPrintable(shown.join(" | ")));
        // With data, the tiles follow the summaries' order, so the second tile is Ben.
        if (view == ChatConversationList::View::list) {
            QCOMPARE(list->tiles()->tiles().size(), 2);
            QCOMPARE(tileAt(list, 1)->titleText()->text(), QStringLiteral("Ben"));
        }
    }

    void withoutASignedInUserTheListStaysLoading()
    {
        // The `false` argument gives a host with no signed-in user. After settling, the list is
        // still loading and the transport has recorded no request.
        ChatScreenHost host({}, false);
        auto* screen = host.show(new ChatScreen(host.container()));
        ChatTestBackend::settle();
        QCOMPARE(screen->list()->view(), ChatConversationList::View::loading);
        QVERIFY(host.backend.transport->requests.isEmpty());
    }

    // A new list keeps the tile of a counterpart and brings it up to date.
    void aNewListUpdatesTheTilesInPlace()
    {
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        auto* screen = host.show(new ChatScreen(host.container()));
        // The first list has Ada unread at index 0.
        fed.controller->add({summary(kOther, "Ada", "Hello", true), summary(kThird, "Ben")});
        QTRY_COMPARE(screen->list()->tiles()->tiles().size(), 2);
        ChatConversationTile* ada = tileAt(screen->list(), 0);
        QVERIFY(ada->showsUnreadDot());

        // The second list swaps the order and marks Ada read. The same tile object must move to
        // index 1 rather than a new one being built.
        fed.controller->add({summary(kThird, "Ben", "Newer"), summary(kOther, "Ada", "Hello", false)});
        QTRY_COMPARE(tileAt(screen->list(), 1), ada);
        QVERIFY(!ada->showsUnreadDot());
        QCOMPARE(tileAt(screen->list(), 0)->subtitleText()->text(), QStringLiteral("Newer"));
        // Reading stays while the list reloads (kept data), errors of later fetches included.
        fed.controller->addError(std::make_exception_ptr(std::runtime_error("offline")));
        ChatTestBackend::settle();
        QCOMPARE(screen->list()->view(), ChatConversationList::View::list);
    }

    // Each row changes one field of `full` at a time. Without a name the title is `other_id`, and
    // without both it is "Unknown". An empty preview hides the subtitle. A `created_at` too short
    // to cut is shown whole. `has_unread` given as the string "true" is not a bool, so no dot
    // shows. Markup stays literal text, and a missing `created_at` hides the time.
    void aTileShowsItsSummary_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("dot");
        const QJsonObject full = summary(kOther, "Ada Lovelace", "Image attachment", true);
        // From "2024-05-01T10:00:00+00:00" the tile shows only the date part, "2024-05-01".
        QTest::newRow("name, preview, date and unread dot") << full << "Ada Lovelace"
                                                            << "Image attachment"
                                                            << "2024-05-01" << true;
        QJsonObject noName = full;
        noName.remove("other_name");
        QTest::newRow("no name: the id") << noName << kOther << "Image attachment"
                                         << "2024-05-01" << true;
        QJsonObject nobody = noName;
        nobody.remove("other_id");
        QTest::newRow("no name and no id") << nobody << "Unknown"
                                           << "Image attachment"
                                           << "2024-05-01" << true;
        QJsonObject noPreview = full;
        noPreview.insert("preview", "");
        QTest::newRow("an empty preview leaves out the second line") << noPreview << "Ada Lovelace"
                                                                     << ""
                                                                     << "2024-05-01" << true;
        QJsonObject shortTime = full;
        shortTime.insert("created_at", "2024");
        shortTime.insert("has_unread", "true");
        QTest::newRow("a short time whole; unread as text is not unread") << shortTime << "Ada Lovelace"
                                                                          << "Image attachment"
                                                                          << "2024" << false;
        QJsonObject markup = summary(kOther, "<b>Ada</b>", "<a href='x'>link</a>");
        markup.remove("created_at");
        QTest::newRow("markup is plain text; no time") << markup << "<b>Ada</b>"
                                                       << "<a href='x'>link</a>"
                                                       << "" << false;
    }
    // Feeds a single row and checks each part of the first tile against the expected values.
    void aTileShowsItsSummary()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, time);
        QFETCH(bool, dot);
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        auto* screen = host.show(new ChatScreen(host.container()));
        fed.controller->add({row});
        QTRY_VERIFY(tileAt(screen->list(), 0));
        ChatConversationTile* tile = tileAt(screen->list(), 0);
        QCOMPARE(tile->titleText()->text(), title);
        // The avatar takes the same name as the title, so its fallbacks match too.
        QCOMPARE(tile->avatar()->name(), title);
        QCOMPARE(tile->subtitleText()->isVisible(), !subtitle.isEmpty());
        QCOMPARE(tile->subtitleText()->text(), subtitle);
        // `isHidden` reads the time label's own flag, not whether its ancestors are shown.
        QCOMPARE(!tile->timeText()->isHidden(), !time.isEmpty());
        QCOMPARE(tile->timeText()->text(), time);
        QCOMPARE(tile->showsUnreadDot(), dot);
    }

    // The plain case spells out "/chat/<id>?name=Ada". The case whose name has &, # and + builds
    // the expected address with `conversationLocation`, together with the avatar URL and version.
    void selectingAConversationPushesItsAddress_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("location");
        QTest::newRow("without an avatar: only the name")
            << summary(kOther, "Ada") << QStringLiteral("/chat/%1?name=Ada").arg(kOther);
        QTest::newRow("with an avatar and its version")
            << summary(kOther, "Ada & Co #1+", "Hi", false, "https://img.test/a.png", "2024-04-01T00:00:00Z")
            << conversationLocation(kOther, "Ada & Co #1+", "https://img.test/a.png", "2024-04-01T00:00:00Z");
    }
    void selectingAConversationPushesItsAddress()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, location);
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        auto* screen = host.show(new ChatScreen(host.container()));
        // Ben's summary adds a second tile to click later in the test.
        fed.controller->add({row, summary(kThird, "Ben")});
        QTRY_VERIFY(tileAt(screen->list(), 1));

        QTest::mouseClick(tileAt(screen->list(), 0), Qt::LeftButton);
        // After the click, the router's address, the `otherUserId` path parameter and the decoded
        // `name` query must match the row. The stack holds the list and the conversation.
        QTRY_COMPARE(host.router->currentLocation(), location);
        const router::RouterState opened = host.router->currentState();
        QCOMPARE(opened.pathParameter("otherUserId"), kOther);
        QCOMPARE(opened.queryParameter("name").value_or(QString()), row.value("other_name").toString());
        QCOMPARE(host.router->stack().size(), size_t(2));

        // The conversation on top is not pushed again; another one is.
        QTest::mouseClick(tileAt(screen->list(), 0), Qt::LeftButton);
        // Clicking the conversation already on top starts no navigation and leaves two entries on
        // the stack.
        QVERIFY(!host.router->isNavigating());
        QCOMPARE(host.router->stack().size(), size_t(2));
        QTest::mouseClick(tileAt(screen->list(), 1), Qt::LeftButton);
        QTRY_COMPARE(host.router->stack().size(), size_t(3));
        QCOMPARE(host.router->currentState().pathParameter("otherUserId"), kThird);
    }

    // The last tile stays clear of the floating bottom bar of a narrow window.
    void theLastTileClearsTheBottomBar_data()
    {
        // A 420-wide window expects `bottomInsetOverBar`; a 1000-wide one expects `bottomInset`.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("space");
        QTest::newRow("narrow window") << 420 << chatConversationListStyle().list.bottomInsetOverBar;
        QTest::newRow("desktop window") << 1000 << chatConversationListStyle().list.bottomInset;
    }
    void theLastTileClearsTheBottomBar()
    {
        QFETCH(int, width);
        QFETCH(int, space);
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        auto* screen = host.show(new ChatScreen(host.container()), QSize(width, 700));
        Summaries rows;
        // Twenty summaries whose ids are padded to 36 characters, for example i = 7 gives 35 zeros
        // then "7". Each id is distinct, and the list is taller than the 700-high window.
        for (int i = 0; i < 20; ++i)
            rows.append(
                summary(QStringLiteral("%1").arg(i, 36, 10, QLatin1Char('0')), QStringLiteral("Person %1").arg(i)));
        fed.controller->add(rows);
        QTRY_COMPARE(screen->list()->tiles()->tiles().size(), 20);
        QCOMPARE(screen->list()->bottomSpace(), space);
        QScrollArea* area = screen->list()->scrollArea();
        // Waits until the area can scroll, then scrolls to the end, where the gap under the last
        // tile is measured.
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QWidget* last = screen->list()->tiles()->tiles().last();
        // The last tile's bottom edge in viewport coordinates. The viewport height minus this
        // value is the clear space.
        const int lastBottom = last->mapTo(area->viewport(), QPoint(0, last->height())).y();
        QCOMPARE(area->viewport()->height() - lastBottom, space);
    }

    // A page reads the container it was built with, even when another scope was made after its
    // own.
    void aScreenReadsTheContainerItWasBuiltWith()
    {
        // Two hosts, each with its own stream, and the screen is built with the first host's
        // container after the second host exists. Only "Mine", one tile, may show; neither of the
        // other host's two rows may appear.
        FedSummaries fed;
        ChatScreenHost host({fed.override()});
        FedSummaries otherFed;
        ChatScreenHost other({otherFed.override()});
        auto* screen = new ChatScreen(host.container());
        host.show(screen);
        fed.controller->add({summary(kOther, "Mine")});
        otherFed.controller->add({summary(kThird, "Theirs"), summary(kOther, "Theirs too")});
        QTRY_COMPARE(screen->list()->tiles()->tiles().size(), 1);
        QCOMPARE(tileAt(screen->list(), 0)->titleText()->text(), QStringLiteral("Mine"));
    }
};

QTEST_MAIN(TestChatScreen)
#include "tst_chat_screen.moc"
