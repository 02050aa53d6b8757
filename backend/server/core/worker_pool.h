#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace talvine::backend {

// A fixed set of threads that run posted jobs in the order they were posted. Each thread keeps
// whatever per-thread state its jobs open (a database connection); threadStarted runs on each
// thread before its first job, to open that state ahead of the first request, and threadFinished
// as it stops, to close it there. Destroying the pool waits for the jobs already running and
// drops the ones still queued.
class WorkerPool {
public:
    struct ThreadHooks {
        std::function<void()> started;  // must not throw
        std::function<void()> finished;
    };

    WorkerPool(QString name, int threads, ThreadHooks hooks = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues job for the next free thread. A job must not throw.
    void post(std::function<void()> job);

    int threadCount() const { return int(m_threads.size()); }

private:
    void run();

    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    ThreadHooks m_hooks;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

}  // namespace talvine::backend
