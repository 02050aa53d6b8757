// Run: build/bench/kit/bench_kit  (QT_QPA_PLATFORM=offscreen is set when no platform is given)
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/loading/skeleton_bone.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/kit_font.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// Counts the allocations made while `g_counting` is set.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace talvine;

namespace {

// A column of six application-card placeholders under one shimmer, laid out at 480 wide.
struct SkeletonList {
    QWidget window;
    AppSkeletonizer* skeleton;
    QList<SkeletonBone*> bones;

    SkeletonList()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* column = new QWidget;
        auto* v = new QVBoxLayout(column);
        v->setSpacing(8);
        for (int i = 0; i < 6; ++i)
            v->addWidget(new ApplicationCardSkeleton);
        skeleton = new AppSkeletonizer(column);
        layout->addWidget(skeleton);
        window.resize(480, 640);
        window.show();
        QCoreApplication::processEvents();
        bones = column->findChildren<SkeletonBone*>();
    }
};

// One shimmer frame of the bones alone: the clock moves a frame and every bone paints. Reports
// the allocations per frame: the shimmer brush is built once and a frame only moves its origin,
// so what remains is the raster engine's own (the tasks of its threaded fills).
void BM_SkeletonShimmerFrame(benchmark::State& state)
{
    ManualClock clock;
    SkeletonList list;
    QImage target(480, 640, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    // Warm up the raster engine's gradient tables.
    for (int i = 0; i < 3; ++i) {
        for (SkeletonBone* bone : list.bones)
            bone->paintBone(painter);
    }
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        clock.advance(16);
        g_allocations = 0;
        g_counting = true;
        for (SkeletonBone* bone : list.bones) {
            const QPoint at = bone->mapTo(&list.window, QPoint(0, 0));
            painter.translate(at);
            bone->paintBone(painter);
            painter.translate(-at);
        }
        g_counting = false;
        allocations += g_allocations;
        ++frames;
    }
    state.counters["bones"] = double(list.bones.size());
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max(1L, frames));
}
BENCHMARK(BM_SkeletonShimmerFrame);

// A whole placeholder frame as the window repaints it: cards, shadows and shimmering bones.
void BM_SkeletonListRepaint(benchmark::State& state)
{
    ManualClock clock;
    SkeletonList list;
    QImage target(list.window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        clock.advance(16);
        target.fill(Qt::transparent);
        list.window.render(&target);
    }
}
BENCHMARK(BM_SkeletonListRepaint)->Unit(benchmark::kMicrosecond);

// The frosted bottom bar over a page of cards: what one repaint of the bar costs (the copy of
// what lies behind, its blur at a quarter of the size and the bar).
void BM_BottomBarFrostedRepaint(benchmark::State& state)
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    for (int i = 0; i < 8; ++i) {
        auto* card = new GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16));
        card->contentLayout()->addWidget(new AppText(QStringLiteral("Card %1").arg(i), kitFont(16, 600)));
        v->addWidget(card);
    }
    QList<AppBottomNavItem> items;
    for (const char* name : {"home", "work", "chat", "person"})
        items.append({AppIcon::material(name), AppIcon::material(name), QString::fromLatin1(name)});
    DashboardShellScaffold scaffold(items, 0, page);
    scaffold.resize(420, 800);
    scaffold.show();
    QCoreApplication::processEvents();
    AppBottomNav* bar = scaffold.bottomNav();
    QImage target(bar->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        bar->render(&target);
    }
}
BENCHMARK(BM_BottomBarFrostedRepaint)->Unit(benchmark::kMicrosecond);

// A home as a returning worker sees it at 1280 wide: the greeting, two statistic cards (glass in
// a press scale) and five recent glass cards, all entering in turn.
struct Home {
    QWidget window;
    DashboardHomeLayout* home;

    Home()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        home = new DashboardHomeLayout;
        layout->addWidget(home);
        home->setGreeting(QStringLiteral("Welcome back,"), QStringLiteral("Arta Krasniqi"));
        home->setSectionTitle(QStringLiteral("Recent applications"));
        home->showStatistics({{QStringLiteral("4"), QStringLiteral("Applications"), QColor(0xFF2F6BFF)},
                              {QStringLiteral("1"), QStringLiteral("Interviews"), QColor(0xFF7C4DFF)}});
        QList<int> rows{1, 2, 3, 4, 5};
        home->showList()->setRows(
            rows, [](int row) { return QString::number(row); },
            [](int row) {
                auto* card = new GlassCard(GlassIntensity::medium, QMargins(28, 24, 28, 24));
                card->contentLayout()->addWidget(new AppText(QStringLiteral("Job %1").arg(row), kitFont(28, 600)));
                card->contentLayout()->addWidget(new AppText(QStringLiteral("Company %1").arg(row), kitFont(22)));
                return card;
            },
            [](GlassCard&, int) {});
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
    }
};

// The frames of the home's entrance as the window paints them: the 780 ms of the staggered
// entrance at 60 frames a second, then a few frames at rest.
void BM_HomeEntranceFrames(benchmark::State& state)
{
    ManualClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>();
        state.ResumeTiming();
        for (int frame = 0; frame < 50; ++frame)
            clock.advance(16);
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeEntranceFrames)->Unit(benchmark::kMillisecond);

// One repaint of the whole home at rest (the statistic cards keep their press scale).
void BM_HomeRestRepaint(benchmark::State& state)
{
    ManualClock clock;
    Home home;
    clock.advance(2000);
    QImage target(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
    home.window.render(&target);
    for (auto _ : state)
        home.window.render(&target);
}
BENCHMARK(BM_HomeRestRepaint)->Unit(benchmark::kMicrosecond);

// The two shadows of a glass card of a size not painted before (its row of the home at the given
// width, 140 high): the blur of each shadow's image, which later paints of that size reuse.
void BM_GlassCardShadowsFirstPaint(benchmark::State& state)
{
    const QRectF box(0, 0, qreal(state.range(0)), 140);
    const GlassDecoration decoration
        = GlassSurface::decoration(Qt::white, 16, GlassIntensity::medium, Qt::black, Qt::white, std::nullopt);
    QImage target(box.size().toSize() + QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    painter.translate(50, 50);
    for (auto _ : state) {
        QPixmapCache::clear();
        decoration.paintShadows(painter, box);
    }
}
BENCHMARK(BM_GlassCardShadowsFirstPaint)->Arg(388)->Arg(1248)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(Brightness::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
