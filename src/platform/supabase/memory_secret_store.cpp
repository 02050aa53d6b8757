/*
 * Keeps secrets in a public hash, and every call answers unavailable while the available flag is
 * false.
 */
#include "supabase/memory_secret_store.h"

namespace talvine::supabase {

QCoro::Task<SecretStore::ReadResult> MemorySecretStore::read(QString key)
{
    if (!available)
        co_return ReadResult{Status::unavailable, {}};
    const auto it = values.constFind(key);
    if (it == values.cend())
        co_return ReadResult{Status::notFound, {}};
    co_return ReadResult{Status::ok, *it};
}

QCoro::Task<SecretStore::Status> MemorySecretStore::write(QString key, QString value)
{
    if (!available)
        co_return Status::unavailable;
    values.insert(key, value);
    co_return Status::ok;
}

QCoro::Task<SecretStore::Status> MemorySecretStore::remove(QString key)
{
    if (!available)
        co_return Status::unavailable;
    // Removing a key that is absent still answers ok.
    values.remove(key);
    co_return Status::ok;
}

}  // namespace talvine::supabase
