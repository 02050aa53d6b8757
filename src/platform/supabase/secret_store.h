#pragma once

#include <QCoroTask>
#include <QString>

namespace talvine::supabase {

// Where the client keeps its secrets (the session and the PKCE verifier of a flow in
// progress). unavailable means no store answered (for instance no secret service on the
// desktop bus); the client then keeps the values in memory only.
class SecretStore {
public:
    enum class Status { ok, notFound, unavailable };
    struct ReadResult {
        Status status = Status::notFound;
        QString value;
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<Status> write(QString key, QString value) = 0;
    virtual QCoro::Task<Status> remove(QString key) = 0;
};

}  // namespace talvine::supabase
