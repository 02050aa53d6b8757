/*
 * Each accepted socket gets the next connection number and a handler bound to it, which parses
 * every text message into a Frame, appends it to frames, replies when the event needs it and then
 * emits received(). Frames from all connections share one list, so framesOf() and the connection
 * field tell them apart. Sockets stay owned by the server object even after close().
 */
#pragma once

// A realtime server for the client's unit tests, on the loopback address: it takes WebSocket
// connections, records every frame (vsn 2.0.0 arrays), answers heartbeats and joins (echoing the
// requested bindings with ids, or what `answerBindings` makes of them), and sends what the test
// asks for to the newest connection.

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <vector>

namespace talvine::testing {

class FakeRealtimeServer : public QObject {
    Q_OBJECT
public:
    struct Frame {
        int connection = 0;  // 1 for the first connection
        QJsonValue joinRef;
        QJsonValue ref;
        QString topic;
        QString event;
        QJsonObject payload;
    };

    // Includes heartbeats and leaves, in arrival order.
    QList<Frame> frames;
    // Only ever grows; a reconnect gets the next number.
    int connections = 0;
    // The postgres_changes of a join's answer, from the requested ones; the default echoes them
    // with ids 1, 2, ...
    std::function<QJsonArray(const QJsonArray& requested)> answerBindings;

    FakeRealtimeServer() : m_server(QStringLiteral("fake-realtime"), QWebSocketServer::NonSecureMode)
    {
        connect(&m_server, &QWebSocketServer::newConnection, this, &FakeRealtimeServer::take);
    }

    // Port 0 lets the system pick one; read it back with port().
    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    void close()
    {
        // Stops accepting new connections, then aborts the open ones.
        m_server.close();
        for (const auto& socket : m_sockets)
            socket->abort();
    }
    quint16 port() const { return m_server.serverPort(); }
    // The realtime address a client is configured with.
    QUrl realtimeUrl(quint16 port) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/realtime/v1").arg(port)); }

    void send(const QJsonArray& frame)
    {
        sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    void sendText(const QString& text)
    {
        // Without any connection the frame is dropped.
        if (!m_sockets.empty())
            m_sockets.back()->sendTextMessage(text);
    }

    // An empty topic matches every topic.
    QList<Frame> framesOf(const QString& event, const QString& topic = {}) const
    {
        QList<Frame> out;
        for (const Frame& frame : frames)
            if (frame.event == event && (topic.isEmpty() || frame.topic == topic))
                out.append(frame);
        return out;
    }

signals:
    void received();

private:
    void take()
    {
        // Loops because several connections may be pending at one signal.
        while (m_server.hasPendingConnections()) {
            std::unique_ptr<QWebSocket> socket(m_server.nextPendingConnection());
            // Numbered before connecting, so the handler carries its own connection's number.
            const int number = ++connections;
            QWebSocket* raw = socket.get();
            connect(raw, &QWebSocket::textMessageReceived, this,
                    [this, raw, number](const QString& text) { handle(*raw, number, text); });
            m_sockets.push_back(std::move(socket));
        }
    }

    void handle(QWebSocket& socket, int connection, const QString& text)
    {
        // Text that is not a JSON array gives an empty array, whose missing elements read as
        // undefined, so such a frame is still recorded with empty fields.
        const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
        Frame frame{connection,
                    array.at(0),
                    array.at(1),
                    array.at(2).toString(),
                    array.at(3).toString(),
                    array.at(4).toObject()};
        frames.append(frame);
        QJsonObject response;
        if (frame.event == QLatin1String("phx_join")) {
            // The requested bindings sit under config.postgres_changes of the join payload; absent
            // ones give an empty list.
            const QJsonArray requested = frame.payload.value(QStringLiteral("config"))
                                             .toObject()
                                             .value(QStringLiteral("postgres_changes"))
                                             .toArray();
            QJsonArray answered;
            if (answerBindings) {
                answered = answerBindings(requested);
            } else {
                // Default answer: two requested bindings come back as copies with id 1 and id 2.
                for (qsizetype i = 0; i < requested.size(); ++i) {
                    QJsonObject entry = requested.at(i).toObject();
                    entry.insert(QStringLiteral("id"), int(i + 1));
                    answered.append(entry);
                }
            }
            response.insert(QStringLiteral("postgres_changes"), answered);
        }
        // The reply reuses the frame's join ref, ref and topic so the client can match it; for
        // heartbeat and leave its response is empty.
        if (frame.event == QLatin1String("phx_join") || frame.event == QLatin1String("heartbeat")
            || frame.event == QLatin1String("phx_leave")) {
            const QJsonArray reply{
                frame.joinRef, frame.ref, frame.topic, QStringLiteral("phx_reply"),
                QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("response"), response}}};
            socket.sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        }
        // Emitted for every frame, after any reply was sent.
        emit received();
    }

    QWebSocketServer m_server;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
};

}  // namespace talvine::testing
