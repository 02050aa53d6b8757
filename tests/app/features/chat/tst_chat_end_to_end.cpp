// Two application roots against the local backend, a demo company and a demo worker signed in
// through the real flow: the company writes from its open conversation, the worker's open page
// and conversation list show the message without a reload, the worker answers, and the company's
// page shows the answer; the database holds both.
#include "app_machine.h"

#include "core/routes/app_location.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/chat/presentation/widgets/chat_message_composer.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"
#include "shared/widgets/form/app_text_field.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>

using namespace talvine;
using namespace talvine::testing;

namespace {

// The upper bound for each wait on the live backend, in milliseconds (30 s).
constexpr int kTimeoutMs = 30000;

// Every message feed the app opens, so that a test can wait until they are joined.
struct FeedLog {
    // Weak pointers, so the log does not keep a closed feed alive; a feed that is gone counts as
    // joined in allJoined.
    QList<std::weak_ptr<ChatMessageFeed>> feeds;

    // Returns an override of the feed factory that opens each feed as usual and records it before
    // returning it. The lambda captures this, so the FeedLog must outlive the app started with it.
    state::Override recording()
    {
        return chatMessageFeedFactoryProvider.overrideWithValue(
            [this](supabase::SupabaseClient& client, const QString& name, const QString& ownId) {
                auto feed = ChatMessageFeed::open(client, name, ownId);
                feeds.append(feed);
                return feed;
            });
    }
    bool allJoined() const
    {
        // False while no feed has been opened, so a wait cannot pass before the page has opened
        // its feed.
        return !feeds.isEmpty()
            && std::all_of(feeds.cbegin(), feeds.cend(), [](const std::weak_ptr<ChatMessageFeed>& weak) {
                   const auto feed = weak.lock();
                   return !feed || feed->isJoined();
               });
    }
};

// The open conversation the machine shows, once it has loaded.
ChatDetail* openConversation(AppMachine& machine)
{
    // Null when the current page is not a conversation, when its controller has not finished
    // loading, or when it has no access yet.
    auto* screen = qobject_cast<ChatDetailScreen*>(machine.app->currentPage());
    ChatDetail* detail = screen ? screen->detail() : nullptr;
    if (!detail || detail->controller()->loadState() != ChatLoadState::loaded || !detail->controller()->access())
        return nullptr;
    return detail;
}

// Looks through every bubble for one with this text on the given side.
bool showsBubble(ChatDetail* detail, const QString& text, bool own)
{
    const ChatMessageListPane* list = detail->messageList();
    for (int i = 0; i < list->messageCount(); ++i)
        if (list->bubbleText(i) == text && list->isOwnBubble(i) == own)
            return true;
    return false;
}

// Types the text into the composer and presses Enter, which sends it.
void send(ChatDetail* detail, const QString& text)
{
    QTextEdit* editor = detail->composer()->field()->textEdit();
    editor->setFocus();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// The conversation list row whose other_id is the given user, if there is one.
std::optional<QJsonObject> summaryWith(ChatScreen* screen, const QString& otherId)
{
    for (const QJsonObject& row : screen->list()->rows())
        if (row.value(QStringLiteral("other_id")).toString() == otherId)
            return row;
    return std::nullopt;
}

}  // namespace

class TestChatEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void aCompanyAndAWorkerWriteToEachOther();
};

void TestChatEndToEnd::aCompanyAndAWorkerWriteToEachOther()
{
    const DemoAccount companyAccount = demo::companyBosphorus;
    const DemoAccount workerAccount = demo::workerDren;
    // The current time in ms makes both texts unique to this run, so rows from earlier runs match
    // neither the list check nor the database query.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString question = QStringLiteral("Could you start on Monday? ") + stamp;
    const QString answer = QStringLiteral("Yes, Monday works for me. ") + stamp;

    FeedLog companyFeeds;
    FeedLog workerFeeds;
    AppMachine company(true);
    AppMachine worker(true);
    // Each machine starts with its own feed log override, then signs in; the location waits pass
    // through the login page, then the role's home.
    company.start({companyFeeds.recording()});
    QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/login"), kTimeoutMs);
    company.signIn(companyAccount.email);
    QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/company"), kTimeoutMs);
    worker.start({workerFeeds.recording()});
    QTRY_COMPARE_WITH_TIMEOUT(worker.location(), QStringLiteral("/login"), kTimeoutMs);
    worker.signIn(workerAccount.email);
    QTRY_COMPARE_WITH_TIMEOUT(worker.location(), QStringLiteral("/worker"), kTimeoutMs);

    // The worker: the Chat tab, then the conversation with the company over it.
    worker.app->router()->go(QStringLiteral("/worker/chat"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChatScreen*>(worker.app->currentPage()), kTimeoutMs);
    auto* workerList = qobject_cast<ChatScreen*>(worker.app->currentPage());
    QTRY_VERIFY_WITH_TIMEOUT(workerList->list()->view() != ChatConversationList::View::loading, kTimeoutMs);
    // Before the company writes, the worker's list has no row for the company, or that row's
    // preview is not this run's question.
    QVERIFY(!summaryWith(workerList, companyAccount.id).has_value()
            || summaryWith(workerList, companyAccount.id)->value("preview").toString() != question);
    worker.app->router()->push(conversationLocation(companyAccount.id, QStringLiteral("Bosphorus Hotels")));
    QTRY_VERIFY_WITH_TIMEOUT(openConversation(worker), kTimeoutMs);
    ChatDetail* workerPage = openConversation(worker);
    // The company only sends once the worker's feeds are joined, so the insert reaches the
    // worker's open page.
    QTRY_VERIFY_WITH_TIMEOUT(workerFeeds.allJoined(), kTimeoutMs);

    // The company: its Chat tab, then the conversation with the worker; it writes.
    company.app->router()->go(QStringLiteral("/company/chat"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChatScreen*>(company.app->currentPage()), kTimeoutMs);
    company.app->router()->push(conversationLocation(workerAccount.id, QStringLiteral("Dren")));
    QTRY_VERIFY_WITH_TIMEOUT(openConversation(company), kTimeoutMs);
    ChatDetail* companyPage = openConversation(company);
    QCOMPARE(companyPage->body(), ChatDetail::Body::messages);
    QTRY_VERIFY_WITH_TIMEOUT(companyFeeds.allJoined(), kTimeoutMs);
    send(companyPage, question);
    // The company sees its own bubble, then an empty field.
    QTRY_VERIFY_WITH_TIMEOUT(showsBubble(companyPage, question, true), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(companyPage->composer()->field()->text(), QString(), kTimeoutMs);

    // The worker's open page and the list under it show it, without a reload.
    QTRY_VERIFY_WITH_TIMEOUT(showsBubble(workerPage, question, false), kTimeoutMs);
    QCOMPARE(workerPage->body(), ChatDetail::Body::messages);
    // The worker's conversation is still the current page; the incoming message did not navigate
    // away.
    QCOMPARE(worker.app->currentPage(), workerPage->parentWidget());
    QTRY_VERIFY_WITH_TIMEOUT(summaryWith(workerList, companyAccount.id).has_value()
                                 && summaryWith(workerList, companyAccount.id)->value("preview").toString() == question,
                             kTimeoutMs);
    // The list shows its list view, not a loading state.
    QCOMPARE(workerList->list()->view(), ChatConversationList::View::list);

    // The worker answers; the company's page shows the answer.
    send(workerPage, answer);
    QTRY_VERIFY_WITH_TIMEOUT(showsBubble(workerPage, answer, true), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(showsBubble(companyPage, answer, false), kTimeoutMs);
    QVERIFY(company.app->router()->hasPage());
    QCOMPARE(company.app->currentPage(), companyPage->parentWidget());

    // What the database holds.
    const supabase::PostgrestResponse stored
        = waitForTask(company.backend->client->from(QStringLiteral("messages"))
                          .select(QStringLiteral("sender_id, receiver_id, content"))
                          .in(QStringLiteral("content"), QVariantList{question, answer})
                          .order(QStringLiteral("created_at"))
                          .execute());
    // The query selects both texts of this run ordered by created_at, so the question comes first.
    const QJsonArray rows = stored.data.toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)["sender_id"].toString(), companyAccount.id);
    QCOMPARE(rows.at(0)["receiver_id"].toString(), workerAccount.id);
    QCOMPARE(rows.at(1)["sender_id"].toString(), workerAccount.id);
    QCOMPARE(rows.at(1)["receiver_id"].toString(), companyAccount.id);
}

QTEST_MAIN(TestChatEndToEnd)
#include "tst_chat_end_to_end.moc"
