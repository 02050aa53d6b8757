#include "supabase/keychain_secret_store.h"

#include <QCoroFuture>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace talvine::supabase {

namespace {

SecretStore::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::notFound;
    default:
        return SecretStore::Status::unavailable;
    }
}

// qtkeychain runs every job of the process through one queue, an object of the thread that starts
// the first job, and hears of a job's end through that thread's event loop. So all jobs are made,
// started and answered on one thread kept for the process's life: its event loop waits for the
// secret service (several round trips on the desktop bus at the first use) while the caller's
// thread goes on, and a session read at start runs side by side with the first window.
class KeychainThread {
public:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("keychain"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    QObject* context() { return &m_context; }

private:
    QThread m_thread;
    QObject m_context;
};

Q_GLOBAL_STATIC(KeychainThread, keychainThread)

template <typename Job, typename Result>
QCoro::Task<Result> runJob(QString service, std::function<void(Job&)> setUp, std::function<Result(Job&)> answer)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(keychainThread()->context(), [service, setUp, answer, promise] {
        auto* job = new Job(service);  // deletes itself once it has finished
        job->setInsecureFallback(false);
        setUp(*job);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, answer, promise] {
            promise->addResult(answer(*job));
            promise->finish();
        });
        job->start();
    });
    co_return co_await future;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

// (The jobs' parts are built before each co_await: GCC 12 mishandles temporaries there.)

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString key)
{
    std::function<void(QKeychain::ReadPasswordJob&)> setUp
        = [key](QKeychain::ReadPasswordJob& job) { job.setKey(key); };
    std::function<ReadResult(QKeychain::ReadPasswordJob&)> answer = [](QKeychain::ReadPasswordJob& job) {
        const auto status = statusOf(job);
        return ReadResult{status, status == Status::ok ? job.textData() : QString()};
    };
    const QString service = m_service;
    co_return co_await runJob(service, std::move(setUp), std::move(answer));
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::write(QString key, QString value)
{
    std::function<void(QKeychain::WritePasswordJob&)> setUp = [key, value](QKeychain::WritePasswordJob& job) {
        job.setKey(key);
        job.setTextData(value);
    };
    std::function<Status(QKeychain::WritePasswordJob&)> answer
        = [](QKeychain::WritePasswordJob& job) { return statusOf(job); };
    const QString service = m_service;
    co_return co_await runJob(service, std::move(setUp), std::move(answer));
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::remove(QString key)
{
    std::function<void(QKeychain::DeletePasswordJob&)> setUp
        = [key](QKeychain::DeletePasswordJob& job) { job.setKey(key); };
    std::function<Status(QKeychain::DeletePasswordJob&)> answer = [](QKeychain::DeletePasswordJob& job) {
        const auto status = statusOf(job);
        return status == Status::notFound ? Status::ok : status;
    };
    const QString service = m_service;
    co_return co_await runJob(service, std::move(setUp), std::move(answer));
}

}  // namespace talvine::supabase
