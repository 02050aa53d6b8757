/*
 * Measures the state and router libraries under load: invalidating a family of 1,000 instances in
 * three shapes (plain, asynchronous, and asynchronous watched by derived providers), and
 * navigating an app-sized route table through a redirect, with and without a view. The global
 * generation is bumped before every invalidation, so each rebuild yields a value that differs from
 * the one before. main picks the offscreen platform before the QApplication is built, so the
 * widget benchmark runs without a display.
 */
#include "router/router.h"
#include "router/router_view.h"
#include "router/stateful_navigation_shell.h"
#include "state/family.h"
#include "state/future_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"

#include <QApplication>
#include <QLabel>
#include <benchmark/benchmark.h>

using namespace talvine::state;
using namespace talvine::router;

namespace {

constexpr int kInstances = 1000;
// Shared by every family builder and never reset between benchmarks, so values only grow over a
// whole run.
int generation = 0;

// An instance's value is its key plus the current generation: with generation at 3, key 5 builds
// to 8.
const Family<int, Provider<int>> plainFamily{[](Ref&, const int& key) { return key + generation; },
                                             Lifetime::autoDispose};

QCoro::Task<int> loadRow(Ref& ref, const int& key)
{
    ref.keepAlive();
    co_return key + generation;
}
const Family<int, FutureProvider<int>> futureFamily{loadRow, Lifetime::autoDispose};

// Each instance watched by a derived provider, which a widget-like subscription listens to.
const Family<int, Provider<int>> derivedFamily{[](Ref& ref, const int& key) {
    const AsyncValue<int> row = ref.watch(futureFamily(key));
    // While the row is loading, valueOr gives -1 and the derived value is -2. Once the row has
    // loaded with key 4 and generation 10, it is 28.
    return row.valueOr(-1) * 2;
}};

// 1,000 instances of a plain family, each with one subscription; invalidate the family.
void BM_InvalidatePlainFamily(benchmark::State& state)
{
    ProviderContainer container;
    long notified = 0;
    // The listener only counts calls. The count passes through DoNotOptimize afterwards, so the
    // compiler keeps the counting.
    for (int key = 0; key < kInstances; ++key)
        container.listen(plainFamily(key), nullptr, [&notified](int) { ++notified; });
    // Only the invalidation is timed; creating the 1,000 subscriptions happens before the first
    // iteration.
    for (auto _ : state) {
        ++generation;
        container.invalidate(plainFamily);
    }
    benchmark::DoNotOptimize(notified);
    // Items count instance rebuilds, not invalidations, so the rate is per instance: 200
    // iterations report 200,000 items.
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InvalidatePlainFamily)->Unit(benchmark::kMicrosecond);

// 1,000 kept-alive future instances with one subscription each: every invalidation rebuilds all
// of them through loading (previous data kept) to the new data.
void BM_InvalidateFutureFamily(benchmark::State& state)
{
    ProviderContainer container;
    long notified = 0;
    for (int key = 0; key < kInstances; ++key)
        container.listen(futureFamily(key), nullptr, [&notified](const AsyncValue<int>&) { ++notified; });
    for (auto _ : state) {
        ++generation;
        container.invalidate(futureFamily);
    }
    benchmark::DoNotOptimize(notified);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InvalidateFutureFamily)->Unit(benchmark::kMicrosecond);

// As above, with a derived provider between each instance and its subscription (a watch chain).
void BM_InvalidateFutureFamilyWatchedByProviders(benchmark::State& state)
{
    ProviderContainer container;
    long notified = 0;
    for (int key = 0; key < kInstances; ++key)
        container.listen(derivedFamily(key), nullptr, [&notified](int) { ++notified; });
    for (auto _ : state) {
        ++generation;
        // The family invalidated is futureFamily, not the derivedFamily that is listened to, so
        // the timing includes the step through each watch to its derived provider.
        container.invalidate(futureFamily);
    }
    benchmark::DoNotOptimize(notified);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InvalidateFutureFamilyWatchedByProviders)->Unit(benchmark::kMicrosecond);

// The page factory shared by every route: a label showing the URI the page was reached by.
QWidget* label(const RouterState& state)
{
    return new QLabel(state.uri);
}

// An app-sized table: six pages, three parameterised routes and a five-branch shell.
RouterConfig appLikeConfig()
{
    RouterConfig config;
    // "/" lands on "/worker" and "/login" on "/worker/jobs". Neither target matches either test,
    // so a redirect ends after one step.
    config.redirect = [](const RouterState& state) -> QCoro::Task<std::optional<QString>> {
        if (state.matchedLocation == QLatin1String("/"))
            co_return QStringLiteral("/worker");
        if (state.matchedLocation == QLatin1String("/login"))
            co_return QStringLiteral("/worker/jobs");
        co_return std::nullopt;
    };
    std::vector<ShellBranch> branches;
    // Five branches with one route each.
    for (const char* path : {"/worker", "/worker/jobs", "/worker/applications", "/worker/chat", "/worker/profile"})
        branches.push_back(ShellBranch{{Route(QString::fromLatin1(path), label)}});
    config.routes = {
        Route(QStringLiteral("/"), label),
        Route(QStringLiteral("/login"), label),
        Route(QStringLiteral("/forgot-password"), label),
        Route(QStringLiteral("/password-recovery"), label),
        Route(QStringLiteral("/role-selection"), label),
        Route(QStringLiteral("/language-selection"), label),
        Route(QStringLiteral("/chat/:otherUserId"), label),
        Route(QStringLiteral("/company/applicants/:applicationId"), label),
        Route(QStringLiteral("/company/workers/:workerId"), label),
        StatefulShellRoute{[](StatefulNavigationShell* shell) {
                               // The shell is reparented into a bare frame, which is returned as
                               // the shell's widget, so deleting the frame deletes the shell.
                               auto* frame = new QWidget;
                               shell->setParent(frame);
                               return frame;
                           },
                           std::move(branches)},
    };
    return config;
}

// One navigation through one redirection (alternating targets so that each one changes the
// page), with a RouterView on screen when `range(0)` is 1.
void BM_NavigateThroughRedirect(benchmark::State& state)
{
    Router router(appLikeConfig());
    std::unique_ptr<RouterView> view;
    // Arg 0 times routing alone. Arg 1 also keeps a RouterView attached to the router while it
    // navigates.
    if (state.range(0) == 1)
        view = std::make_unique<RouterView>(&router);
    bool flip = false;
    for (auto _ : state) {
        // Alternating targets keeps consecutive navigations from landing on the same page: "/"
        // ends on "/worker", the login URL on "/worker/jobs".
        router.go(flip ? QStringLiteral("/") : QStringLiteral("/login?from=bench"));
        flip = !flip;
    }
    // If the router has no location after all iterations, the run is marked failed rather than
    // reporting times for navigations that never landed.
    if (router.currentLocation().isEmpty())
        state.SkipWithError("navigation did not complete");
}
BENCHMARK(BM_NavigateThroughRedirect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication exists, because the platform plugin is chosen when the
    // application is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
