#include "supabase/keychain_secret_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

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

template <typename Job> QCoro::Task<> run(Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    co_await run(job);
    const auto status = statusOf(job);
    co_return ReadResult{status, status == Status::ok ? job.textData() : QString()};
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    co_await run(job);
    co_return statusOf(job);
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    co_await run(job);
    const auto status = statusOf(job);
    co_return status == Status::notFound ? Status::ok : status;
}

}  // namespace talvine::supabase
