#include "instance_hand_off.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace talvine::desktop {

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "talvine.plugins")

constexpr QFileDevice::Permissions kOwnerOnly
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// How long a start waits for another one that is deciding at the same moment.
constexpr int kLockWaitMs = 20'000;

// The folder at path, made when missing: true when it is a real folder of this user's that nobody
// else may enter (its mode is made 0700 when it is ours but more open).
bool isPrivateFolder(const QString& path)
{
    if (!QFileInfo::exists(path) && !QDir().mkdir(path, kOwnerOnly) && !QFileInfo(path).isDir())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != uint(::geteuid()))
        return false;
    if ((info.permissions() & kOthers) && !QFile::setPermissions(path, kOwnerOnly))
        return false;
    return !(QFileInfo(path).permissions() & kOthers);
}

bool handOff(const QString& path, const std::optional<QUrl>& link, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray line = link ? link->toEncoded() : QByteArray();
    line.append('\n');
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace

QString InstanceHandOff::folder()
{
    // The runtime folder is the session's own (Qt checks that it is this user's, mode 0700);
    // without one, a folder in the user's data folder, not the shared temporary folder Qt would
    // fall back to.
    QString path;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            path = QDir(runtime).filePath(QStringLiteral("talvine"));
    }
    if (path.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty() || !QDir().mkpath(QDir(data).filePath(QStringLiteral("talvine"))))
            return {};
        path = QDir(data).filePath(QStringLiteral("talvine/runtime"));
    }
    if (!isPrivateFolder(path)) {
        qCWarning(lcPlugins, "Incoming links: %s is not a private folder of this user", qPrintable(path));
        return {};
    }
    return path;
}

QString InstanceHandOff::socketPath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("talvine-links"));
}

QString InstanceHandOff::lockPath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("talvine-links.lock"));
}

InstanceHandOff::Claim InstanceHandOff::claim(const std::optional<QUrl>& link, int timeoutMs)
{
    Claim claim;
    const QString dir = folder();
    if (dir.isEmpty()) {
        qCWarning(lcPlugins, "Incoming links: no private folder; running without the one-instance hand-off");
        return claim;
    }
    const QString path = QDir(dir).filePath(QStringLiteral("talvine-links"));
    QLockFile lock(QDir(dir).filePath(QStringLiteral("talvine-links.lock")));
    if (!lock.tryLock(0)) {
        qCInfo(lcPlugins, "Incoming links: another start is deciding which one serves; waiting for it");
        if (!lock.tryLock(kLockWaitMs)) {
            qCWarning(lcPlugins, "Incoming links: the hand-off lock stays taken; running without it");
            return claim;
        }
    }
    if (handOff(path, link, timeoutMs)) {
        claim.handedOff = true;
        return claim;
    }
    // Nobody answers, and nobody else may decide now: what is there was left by a crash.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qCWarning(lcPlugins, "Incoming links: cannot listen on %s: %s", qPrintable(path),
                  qPrintable(server->errorString()));
        return claim;
    }
    claim.server = std::move(server);
    return claim;
}

bool InstanceHandOff::isSameUser(const QLocalSocket& socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
#if defined(Q_OS_LINUX)
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(descriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#endif
}

}  // namespace talvine::desktop
