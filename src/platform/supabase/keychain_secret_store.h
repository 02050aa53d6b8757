#pragma once

#include "supabase/secret_store.h"

namespace talvine::supabase {

// The platform's secret store through qtkeychain (Secret Service / KWallet on Linux, the
// Keychain on macOS). Never falls back to clear-text files. Each operation runs on the store's
// own thread, so waiting for the store never holds the caller's thread.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

private:
    QString m_service;
};

}  // namespace talvine::supabase
