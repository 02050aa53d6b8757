#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace talvine::desktop {

// Keeps the program to one instance per user. The starts of one user meet at a local socket in a
// folder that only this user may enter (mode 0700): under the session's runtime folder when there
// is one, else in the user's own data folder, never under a shared name in /tmp. Whether a start
// serves or hands its link over is decided under a lock file beside the socket, so two quick
// starts can neither both serve nor remove each other's socket.
//
//   InstanceHandOff::Claim claim = InstanceHandOff::claim(link);
//   if (claim.handedOff)
//       return;                       // the running instance has the link
//   serve(std::move(claim.server));   // null when no private folder could be had
class InstanceHandOff {
public:
    struct Claim {
        // Listening for later starts: this start serves. Null when it handed over, or when it
        // runs on its own (no private folder, the lock not had).
        std::unique_ptr<QLocalServer> server;
        // A running instance took this start's link.
        bool handedOff = false;
    };

    // The most one connection may send: a few links.
    static constexpr qint64 kMaxConnectionBytes = 16 * 1024;

    // The private folder (made when missing, its mode set to 0700), or empty when there is no
    // folder that is this user's alone.
    static QString folder();
    // The socket's path in folder(), empty without one.
    static QString socketPath();
    // The lock file's path beside the socket, empty without a folder.
    static QString lockPath();

    // Under the lock: hands link (none: just "show yourself") to the running instance, or, when
    // none answers, removes what a crashed one left and listens in its place.
    static Claim claim(const std::optional<QUrl>& link, int timeoutMs = 1000);

    // Whether the other end of a connection runs as this process's user.
    static bool isSameUser(const QLocalSocket& socket);
};

}  // namespace talvine::desktop
