// The open conversation's speed.
//
//   BM_IncomingMessageToBubble: a message the other side inserts (REST, through a local backend),
//     until its bubble is laid out and painted on the open page (realtime feed, merge, layout).
//     Needs a running local backend (ctest starts one for the tests; by hand:
//       scripts/local-backend start --port P --pg-port Q --state-dir build/bench-backend
//         --server build/backend/server/talvine-local-backend
//     then TALVINE_TEST_BACKEND_URL=http://127.0.0.1:P build/bench/chat/bench_chat).
//   BM_CaughtUpAfterTheServerReturns: the server stops while the page is open, the other side's
//     message reaches the database meanwhile, the server starts again; the time from the server
//     answering again until the page shows that message (the client's reconnect back-off, the
//     rejoin and the newest page fetched again). It stops and starts the server of the tests'
//     backend (build/test-backend, the ports of this build), so run it against that one (e.g.
//     while `ctest -R tst_chat_backend` holds it, or started by hand with those settings).
//   BM_ScrollThousandsOfMessages: one frame of scrolling a conversation of 5,000 messages (the
//     position change and the drawing of the list at 1280 by 800), with the time to lay the
//     whole thread out once.
// Both report the median, the 99th percentile and the slowest sample in milliseconds.

#include "core/di/supabase_client_provider.h"
#include "core/theme/app_theme.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"
#include "shared/widgets/app/provider_scope.h"

#include "backend_test_client.h"
#include "local_backend.h"
#include "wait_for_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace talvine;

namespace {

void reportMilliseconds(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// A person on the local backend: signed in as a new account with the role.
struct Person {
    testing::BackendClient client;
    supabase::User user;

    explicit Person(const QString& prefix, const QString& role) : user(*client.signIn(testing::freshEmail(prefix)).user)
    {
        testing::waitForTask(client->from(QStringLiteral("users"))
                                 .upsert(QJsonObject{{QStringLiteral("id"), user.id()}, {QStringLiteral("role"), role}})
                                 .execute());
    }
    QCoro::Task<supabase::PostgrestResponse> write(const QString& to, const QString& content)
    {
        return client->from(QStringLiteral("messages"))
            .insert(QJsonObject{{QStringLiteral("sender_id"), user.id()},
                                {QStringLiteral("receiver_id"), to},
                                {QStringLiteral("content"), content}})
            .execute();
    }
};

// The worker's open conversation with the company, on a window of 1280 by 800.
struct OpenPage {
    std::unique_ptr<Person> company;
    std::unique_ptr<Person> worker;
    QWidget window;
    ProviderScope* scope = nullptr;
    ChatDetailScreen* screen = nullptr;

    // Empty when the page is ready, else why not.
    QString open()
    {
        try {
            company = std::make_unique<Person>(QStringLiteral("bench-company"), QStringLiteral("company"));
            worker = std::make_unique<Person>(QStringLiteral("bench-worker"), QStringLiteral("worker"));
        } catch (const std::exception& e) {
            return QStringLiteral("No local backend: ") + QString::fromUtf8(e.what());
        }
        // The company has written, so the worker's page shows the thread.
        testing::waitForTask(company->write(worker->user.id(), QStringLiteral("Hello")));
        window.resize(1280, 800);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        state::ContainerOptions options;
        options.overrides.push_back(supabaseClientProvider.overrideWithValue(worker->client.client.get()));
        scope = new ProviderScope(std::move(options), &window);
        layout->addWidget(scope);
        screen = new ChatDetailScreen(scope->container(), company->user.id(), QStringLiteral("Company"), std::nullopt,
                                      std::nullopt);
        scope->setChild(screen);
        window.show();
        if (!spinUntil([&] { return screen->detail() && list()->messageCount() == 1 && feedJoined(); }))
            return QStringLiteral("The conversation did not open");
        return {};
    }
    ChatDetail* detail() const { return screen->detail(); }
    ChatMessageListPane* list() const { return screen->detail()->messageList(); }
    bool feedJoined() const
    {
        const auto feed = scope->container().read(chatDetailFeedProvider(company->user.id()));
        return feed && feed->isJoined();
    }
    bool shows(const QString& content) const
    {
        const int last = list()->messageCount() - 1;
        return last >= 0 && list()->bubbleText(last) == content;
    }
};

void BM_IncomingMessageToBubble(benchmark::State& state)
{
    OpenPage page;
    if (const QString problem = page.open(); !problem.isEmpty()) {
        state.SkipWithError(problem.toUtf8().constData());
        return;
    }
    ChatMessageListPane* list = page.list();

    std::vector<double> samples;
    int sequence = 0;
    for (auto _ : state) {
        const QString content = QStringLiteral("Message %1").arg(++sequence);
        QElapsedTimer clock;
        double elapsed = -1;
        // After the list's own handler: the bubble is laid out when this runs.
        const QMetaObject::Connection arrived
            = QObject::connect(page.detail()->controller(), &ChatDetailController::messagesChanged, list, [&] {
                  if (elapsed < 0 && page.shows(content)) {
                      list->viewport()->repaint();
                      elapsed = clock.nsecsElapsed() / 1e6;
                  }
              });
        clock.start();
        QCoro::Task<supabase::PostgrestResponse> insert = page.company->write(page.worker->user.id(), content);
        const bool shown = spinUntil([&] { return elapsed >= 0; });
        QObject::disconnect(arrived);
        testing::waitForTask(std::move(insert));
        if (!shown) {
            state.SkipWithError("A message did not arrive");
            return;
        }
        state.SetIterationTime(elapsed / 1000.0);
        samples.push_back(elapsed);
    }
    reportMilliseconds(state, samples);
}
BENCHMARK(BM_IncomingMessageToBubble)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_CaughtUpAfterTheServerReturns(benchmark::State& state)
{
    OpenPage page;
    if (const QString problem = page.open(); !problem.isEmpty()) {
        state.SkipWithError(problem.toUtf8().constData());
        return;
    }
    std::vector<double> samples;
    int sequence = 0;
    for (auto _ : state) {
        const QString content = QStringLiteral("Missed %1").arg(++sequence);
        try {
            testing::stopLocalBackendServer();
            if (!spinUntil([&] { return !page.feedJoined(); }))
                throw std::runtime_error("the feed did not notice the server going");
            QSqlQuery insert(testing::BackendTestClient::database());
            insert.prepare(QStringLiteral("insert into public.messages (sender_id, receiver_id, content) "
                                          "values (cast(? as uuid), cast(? as uuid), ?)"));
            insert.addBindValue(page.company->user.id());
            insert.addBindValue(page.worker->user.id());
            insert.addBindValue(content);
            if (!insert.exec())
                throw std::runtime_error("the message could not be inserted");
            testing::startLocalBackendServer();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        QElapsedTimer clock;
        clock.start();
        if (!spinUntil([&] { return page.shows(content); }, 60000)) {
            state.SkipWithError("The page did not catch up");
            return;
        }
        page.list()->viewport()->repaint();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        samples.push_back(elapsed);
    }
    reportMilliseconds(state, samples);
}
BENCHMARK(BM_CaughtUpAfterTheServerReturns)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// A thread of `count` messages of mixed lengths, oldest first, between two people.
QList<QJsonObject> thread(int count)
{
    const QStringList texts{
        QStringLiteral("Hi!"),
        QStringLiteral("Thanks for your application to the warehouse position."),
        QStringLiteral("Could you tell us a little about your experience with forklifts and reach trucks?"),
        QStringLiteral("Sure. I have driven reach trucks and counterbalance forklifts for three years, mostly in cold "
                       "storage, and I hold a valid licence that I renewed last spring.\nHappy to send a copy."),
        QStringLiteral("Great."),
        QStringLiteral("Monday at 10:00 works. Which entrance should I use?")};
    QList<QJsonObject> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool mine = i % 3 == 1;
        rows.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'))},
            {QStringLiteral("sender_id"), mine ? QStringLiteral("me") : QStringLiteral("them")},
            {QStringLiteral("receiver_id"), mine ? QStringLiteral("them") : QStringLiteral("me")},
            {QStringLiteral("content"), texts.at(i % texts.size()) + QStringLiteral(" #%1").arg(i)},
            {QStringLiteral("type"), QStringLiteral("text")},
            {QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:00:00.%1Z").arg(i, 6, 10, QLatin1Char('0'))}});
    }
    return rows;
}

void BM_ScrollThousandsOfMessages(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QList<QJsonObject> rows = thread(count);
    QWidget window;
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new ChatMessageListPane;
    layout->addWidget(list);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer layoutClock;
    layoutClock.start();
    list->setMessages(rows, QStringLiteral("me"));
    state.counters["layout_ms"] = layoutClock.nsecsElapsed() / 1e6;
    list->viewport()->repaint();

    // The frame is drawn as the window would draw it, into an image of its own (without the
    // platform's copy of the window to the screen).
    QImage frame(list->viewport()->size() * list->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(list->devicePixelRatio());
    std::vector<double> samples;
    double offset = 0;
    double step = 40;  // a wheel notch
    for (auto _ : state) {
        if (offset + step > list->maxExtent() || offset + step < 0)
            step = -step;
        offset += step;
        frame.fill(Qt::transparent);
        QElapsedTimer clock;
        clock.start();
        list->scrollToOffset(offset);
        list->viewport()->render(&frame);
        const double elapsed = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        samples.push_back(elapsed);
    }
    reportMilliseconds(state, samples);
}
BENCHMARK(BM_ScrollThousandsOfMessages)->Arg(5000)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TALVINE_TEST_BACKEND_URL"))
        qputenv("TALVINE_TEST_BACKEND_URL", TALVINE_BENCH_BACKEND_URL);
    if (qEnvironmentVariableIsEmpty("TALVINE_TEST_ANON_KEY"))
        qputenv("TALVINE_TEST_ANON_KEY", TALVINE_BENCH_ANON_KEY);
    QApplication app(argc, argv);
    AppTheme::apply(Brightness::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
