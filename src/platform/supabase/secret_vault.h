#pragma once

#include "supabase/secret_store.h"

#include <QHash>
#include <optional>

namespace talvine::supabase {

// The client's view of its secret store: once the store fails to answer, every value lives in
// memory only for the rest of the process, and one warning says so. Values are never logged.
class SecretVault {
public:
    explicit SecretVault(SecretStore* store) : m_store(store) {}

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);
    bool memoryOnly() const { return m_memoryOnly; }

private:
    void fallBackToMemory();

    SecretStore* m_store;
    bool m_memoryOnly = false;
    QHash<QString, QString> m_memory;
};

}  // namespace talvine::supabase
