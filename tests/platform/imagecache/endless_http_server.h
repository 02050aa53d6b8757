#pragma once

// A local HTTP server whose answer never ends, for the limits of downloads: after the request
// it answers by its mode, and keeps the connection open for as long as the client does.
//   endlessBody      headers without a length, then a body that never stops coming
//   announcedLength  headers that announce `announced` bytes, then the same endless body
//   silentBody       headers, then nothing at all
//   noAnswer         not even the headers
// The body is sent as fast as the client reads it (never more than 64 KiB ahead).

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace talvine::testing {

class EndlessHttpServer : public QObject {
public:
    enum class Mode { endlessBody, announcedLength, silentBody, noAnswer };

    explicit EndlessHttpServer(Mode mode, qint64 announced = 0) : m_mode(mode), m_announced(announced)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
        m_pump.setInterval(0);
        connect(&m_pump, &QTimer::timeout, this, &EndlessHttpServer::pump);
    }

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& pathAndQuery) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
    }
    int requests() const { return m_requests; }
    qint64 bodyBytesSent() const { return m_sent; }
    // The client has closed the connection it was sent on.
    bool clientClosed() const { return m_requests > 0 && m_open == 0; }

private:
    void serve(QTcpSocket* socket)
    {
        ++m_open;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_open;
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_request += socket->readAll();
            if (!m_request.contains("\r\n\r\n") || m_sockets.contains(socket))
                return;
            ++m_requests;
            m_sockets.append(socket);
            if (m_mode == Mode::noAnswer)
                return;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
            if (m_mode == Mode::announcedLength)
                head += "Content-Length: " + QByteArray::number(m_announced) + "\r\n";
            else
                head += "Connection: close\r\n";
            socket->write(head + "\r\n");
            if (m_mode != Mode::silentBody)
                m_pump.start();
        });
    }

    void pump()
    {
        static const QByteArray chunk(16 * 1024, 'x');
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets)) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 64 * 1024) {
                socket->write(chunk);
                m_sent += chunk.size();
            }
        }
    }

    Mode m_mode;
    qint64 m_announced;
    QTcpServer m_server;
    QTimer m_pump;
    QByteArray m_request;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_requests = 0;
    int m_open = 0;
    qint64 m_sent = 0;
};

}  // namespace talvine::testing
