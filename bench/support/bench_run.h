#pragma once

// What the benchmarks of the client share: a task run to its end on the calling thread, and a
// main() over a QCoreApplication.
//
//   const auto rows = talvine::bench::run(client.from("jobs").select());
//   int main(int argc, char** argv) { return talvine::bench::runBenchmarks(argc, argv); }

#include <QCoreApplication>
#include <QEventLoop>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <optional>

namespace talvine::bench {

// Runs the task to its end in a nested event loop (work moved off the thread resumes through it).
template <class T> T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<T> task, std::optional<T>& result, bool& done, QEventLoop& loop) -> QCoro::Task<void> {
        result.emplace(co_await std::move(task));
        done = true;
        loop.quit();
    }(std::move(task), result, done, loop);
    if (!done) {
        loop.exec();
    }
    return std::move(*result);
}

// Runs the benchmarks the command line names with a QCoreApplication alive.
inline int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace talvine::bench
