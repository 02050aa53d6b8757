#pragma once

#include "supabase/secret_store.h"

#include <QHash>

namespace talvine::supabase {

// A secret store in process memory (tests; the fallback when no platform store answers).
class MemorySecretStore final : public SecretStore {
public:
    QHash<QString, QString> values;
    bool available = true;  // false: every call answers unavailable

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;
};

}  // namespace talvine::supabase
