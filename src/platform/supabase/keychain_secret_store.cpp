#include "supabase/keychain_secret_store.h"

#include <QCoroFuture>
#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>
#include <qt6keychain/keychain.h>

#include <functional>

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

// Runs a job of the secret store to its end on a pool thread, in an event loop of that thread:
// the secret service's answers (several round trips on the desktop bus at the first use) are
// waited for there, so the caller's thread goes on meanwhile; a session read at start runs side
// by side with the first window.
template <typename Job, typename Result>
QCoro::Task<Result> runJob(QString service, std::function<void(Job&)> setUp, std::function<Result(Job&)> answer)
{
    QFuture<Result> future = QtConcurrent::run([service, setUp, answer] {
        Job job(service);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        setUp(job);
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
            finished = true;
            loop.quit();
        });
        job.start();
        if (!finished)
            loop.exec();
        return answer(job);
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
