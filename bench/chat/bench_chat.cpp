// The open conversation's speed.
//
//   BM_IncomingMessageToBubble: a message the other side inserts (REST, through a local backend),
//     until its bubble is laid out and painted on the open page (realtime feed, merge, layout).
//     Needs a running local backend (ctest starts one for the tests; by hand:
//       scripts/local-backend start --port P --pg-port Q --state-dir build/bench-backend
//         --server build/backend/server/talvine-local-backend
//     then TALVINE_TEST_BACKEND_URL=http://127.0.0.1:P build/bench/chat/bench_chat).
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

#include "local_backend.h"
#include "wait_for_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonObject>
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

void BM_IncomingMessageToBubble(benchmark::State& state)
{
    std::unique_ptr<Person> company;
    std::unique_ptr<Person> worker;
    try {
        company = std::make_unique<Person>(QStringLiteral("bench-company"), QStringLiteral("company"));
        worker = std::make_unique<Person>(QStringLiteral("bench-worker"), QStringLiteral("worker"));
    } catch (const std::exception& e) {
        state.SkipWithError((QStringLiteral("No local backend: ") + QString::fromUtf8(e.what())).toUtf8().constData());
        return;
    }
    // The company has written, so the worker's page shows the thread.
    testing::waitForTask(company->write(worker->user.id(), QStringLiteral("Hello")));

    QWidget window;
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    state::ContainerOptions options;
    options.overrides.push_back(supabaseClientProvider.overrideWithValue(worker->client.client.get()));
    auto* scope = new ProviderScope(std::move(options), &window);
    layout->addWidget(scope);
    auto* screen = new ChatDetailScreen(scope->container(), company->user.id(), QStringLiteral("Company"), std::nullopt,
                                        std::nullopt);
    scope->setChild(screen);
    window.show();
    const QString counterpart = company->user.id();
    const bool ready = spinUntil([&] {
        ChatDetail* detail = screen->detail();
        const auto feed = scope->container().read(chatDetailFeedProvider(counterpart));
        return detail && detail->messageList()->messageCount() == 1 && feed && feed->isJoined();
    });
    if (!ready) {
        state.SkipWithError("The conversation did not open");
        return;
    }
    ChatDetail* detail = screen->detail();
    ChatMessageListPane* list = detail->messageList();

    std::vector<double> samples;
    int sequence = 0;
    for (auto _ : state) {
        const QString content = QStringLiteral("Message %1").arg(++sequence);
        QElapsedTimer clock;
        double elapsed = -1;
        // After the list's own handler: the bubble is laid out when this runs.
        const QMetaObject::Connection arrived
            = QObject::connect(detail->controller(), &ChatDetailController::messagesChanged, list, [&] {
                  const int last = list->messageCount() - 1;
                  if (elapsed < 0 && last >= 0 && list->bubbleText(last) == content) {
                      list->viewport()->repaint();
                      elapsed = clock.nsecsElapsed() / 1e6;
                  }
              });
        clock.start();
        QCoro::Task<supabase::PostgrestResponse> insert = company->write(worker->user.id(), content);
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
