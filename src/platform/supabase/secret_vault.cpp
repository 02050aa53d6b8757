/*
 * Wraps a SecretStore that may be absent, so reads and writes keep working when it fails. Every
 * write is also kept in m_memory. Once the store reports unavailable, or none was given,
 * fallBackToMemory switches to memory for good and reads are served from that copy.
 */
#include "supabase/secret_vault.h"
#include "supabase/supabase_log.h"

#include <QDebug>

namespace talvine::supabase {

void SecretVault::fallBackToMemory()
{
    // Only the first switch warns.
    if (m_memoryOnly)
        return;
    m_memoryOnly = true;
    qCWarning(lcNet,
              "No secret store answered: the sign-in session is kept in memory only and will not "
              "survive a restart.");
}

QCoro::Task<std::optional<QString>> SecretVault::read(QString key)
{
    if (!m_memoryOnly && m_store) {
        const auto result = co_await m_store->read(key);
        if (result.status == SecretStore::Status::ok)
            co_return result.value;
        if (result.status == SecretStore::Status::notFound)
            co_return std::nullopt;
        // unavailable: values written earlier in this process are still found in m_memory.
        fallBackToMemory();
    } else if (!m_store) {
        fallBackToMemory();
    }
    const auto it = m_memory.constFind(key);
    co_return it == m_memory.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> SecretVault::write(QString key, QString value)
{
    // Inserted first so that the value survives a later fallback.
    m_memory.insert(key, value);
    if (m_memoryOnly || !m_store) {
        fallBackToMemory();
        co_return;
    }
    const SecretStore::Status status = co_await m_store->write(key, value);
    if (status == SecretStore::Status::unavailable)
        fallBackToMemory();
}

QCoro::Task<> SecretVault::remove(QString key)
{
    m_memory.remove(key);
    if (m_memoryOnly || !m_store)
        co_return;
    const SecretStore::Status status = co_await m_store->remove(key);
    if (status == SecretStore::Status::unavailable)
        fallBackToMemory();
}

}  // namespace talvine::supabase
