#pragma once

// A Phoenix socket client for tests: sends frames of either framing and waits (on the socket's
// signals, with a timeout) for the server's messages.

#include "realtime/phoenix_message.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <optional>

namespace talvine::testing {

class PhoenixTestClient : public QObject {
public:
    using Predicate = std::function<bool(const backend::PhoenixMessage&)>;

    explicit PhoenixTestClient(backend::PhoenixVsn vsn = backend::PhoenixVsn::v2) : m_vsn(vsn)
    {
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            if (auto message = backend::decodePhoenixMessage(text, m_vsn))
                m_inbox.append(*message);
            else
                ++m_malformed;
            if (m_loop)
                m_loop->quit();
        });
        connect(&m_socket, &QWebSocket::disconnected, this, [this] {
            if (m_loop)
                m_loop->quit();
        });
        connect(&m_socket, &QWebSocket::connected, this, [this] {
            if (m_loop)
                m_loop->quit();
        });
    }

    // Opens the socket; false when the handshake fails (errorString() says why).
    bool open(const QUrl& url, int timeoutMs = 10000)
    {
        m_socket.open(url);
        wait(
            [this] {
                return m_socket.state() == QAbstractSocket::ConnectedState
                    || m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    QString errorString() const { return m_socket.errorString(); }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QWebSocket& socket() { return m_socket; }

    // Sends one message with a fresh ref and returns the ref.
    QString push(const std::optional<QString>& joinRef, const QString& topic, const QString& event,
                 const QJsonObject& payload = {})
    {
        const QString ref = QString::number(++m_ref);
        sendRaw(backend::encodePhoenixMessage({joinRef, ref, topic, event, payload}, m_vsn));
        return ref;
    }
    // A join: its ref is its join ref.
    QString join(const QString& topic, const QJsonObject& payload)
    {
        const QString ref = QString::number(++m_ref);
        sendRaw(backend::encodePhoenixMessage({ref, ref, topic, QStringLiteral("phx_join"), payload}, m_vsn));
        return ref;
    }
    void sendRaw(const QString& frame) { m_socket.sendTextMessage(frame); }

    // Takes the first message (received or arriving within the timeout) that satisfies pred.
    std::optional<backend::PhoenixMessage> take(const Predicate& pred, int timeoutMs = 10000)
    {
        std::optional<backend::PhoenixMessage> found;
        wait(
            [&] {
                for (qsizetype i = 0; i < m_inbox.size(); ++i) {
                    if (pred(m_inbox.at(i))) {
                        found = m_inbox.takeAt(i);
                        return true;
                    }
                }
                return !isConnected();
            },
            timeoutMs);
        return found;
    }
    std::optional<backend::PhoenixMessage> take(const QString& topic, const QString& event, int timeoutMs = 10000)
    {
        return take([&](const backend::PhoenixMessage& m) { return m.topic == topic && m.event == event; }, timeoutMs);
    }
    // The reply to the message with this ref.
    std::optional<backend::PhoenixMessage> reply(const QString& ref, int timeoutMs = 10000)
    {
        return take(
            [&](const backend::PhoenixMessage& m) { return m.event == QLatin1String("phx_reply") && m.ref == ref; },
            timeoutMs);
    }

    // Everything received so far that satisfies pred (left in the inbox).
    QList<backend::PhoenixMessage> received(const Predicate& pred) const
    {
        QList<backend::PhoenixMessage> out;
        for (const auto& m : m_inbox)
            if (pred(m))
                out.append(m);
        return out;
    }

    // Waits until the server closes the socket.
    bool waitClosed(int timeoutMs = 10000)
    {
        wait([this] { return !isConnected(); }, timeoutMs);
        return !isConnected();
    }

    int malformed() const { return m_malformed; }

private:
    void wait(const std::function<bool()>& done, int timeoutMs)
    {
        if (done())
            return;
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        m_loop = &loop;
        while (!done() && timeout.isActive())
            loop.exec();
        m_loop = nullptr;
    }

    backend::PhoenixVsn m_vsn;
    QWebSocket m_socket;
    QList<backend::PhoenixMessage> m_inbox;
    QEventLoop* m_loop = nullptr;
    int m_ref = 0;
    int m_malformed = 0;
};

}  // namespace talvine::testing
