/*
 * Runs posted jobs on a fixed set of named threads that share one mutex-guarded queue. post
 * appends a job and wakes one thread, and each thread's run loop takes jobs from the front. The
 * destructor sets the stop flag, clears the queue and joins every thread.
 */
#include "core/worker_pool.h"

#include <QMutexLocker>
#include <QThread>

namespace talvine::backend {

WorkerPool::WorkerPool(QString name, int threads, ThreadHooks hooks) : m_hooks(std::move(hooks))
{
    // A count of zero or less still starts one thread.
    for (int i = 0; i < std::max(1, threads); ++i) {
        std::unique_ptr<QThread> thread(QThread::create([this] { run(); }));
        thread->setObjectName(name + QLatin1Char('-') + QString::number(i));
        thread->start();
        m_threads.push_back(std::move(thread));
    }
}

WorkerPool::~WorkerPool()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.wakeAll();
    for (const auto& thread : m_threads)
        thread->wait();
}

void WorkerPool::post(std::function<void()> job)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.wakeOne();
}

void WorkerPool::run()
{
    if (m_hooks.started)
        m_hooks.started();
    while (true) {
        std::function<void()> job;
        {
            QMutexLocker lock(&m_mutex);
            while (m_jobs.empty() && !m_stopping)
                m_wake.wait(&m_mutex);
            // Stopping is checked before the queue, so a woken thread exits rather than taking a
            // job.
            if (m_stopping)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    if (m_hooks.finished)
        m_hooks.finished();
}

}  // namespace talvine::backend
