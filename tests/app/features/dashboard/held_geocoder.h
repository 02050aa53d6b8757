#pragma once

// A stand-in geocoder on 127.0.0.1 for the job sheet's tests: it holds every request until the
// test answers it, so a test decides the order in which searches come back.
//
//   HeldGeocoder geocoder;
//   JobLocationSearchService service{geocoder.address(), clock};
//   ... type ...
//   QTRY_COMPARE(geocoder.queries(), QStringList{"Tir"});
//   geocoder.answer(0, {{"Tirana", 41.3}});     // one place: "Tirana, Albania"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace talvine::testing {

// A geocoder that holds every request until the test answers it.
class HeldGeocoder : public QObject {
public:
    struct Request {
        QString query;
        QPointer<QTcpSocket> socket;
    };

    HeldGeocoder()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_buffers[socket] += socket->readAll();
                    const QByteArray& data = m_buffers[socket];
                    if (!data.contains("\r\n\r\n"))
                        return;
                    const QByteArray target = data.split(' ').value(1);
                    const QUrlQuery query(QUrl(QString::fromLatin1(target)).query(QUrl::FullyEncoded));
                    requests.append({query.queryItemValue("q", QUrl::FullyDecoded), socket});
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/geo").arg(m_server.serverPort())); }
    QStringList queries() const
    {
        QStringList out;
        for (const Request& r : requests)
            out << r.query;
        return out;
    }
    // Answers the i-th request with these places (label, lat) or with a status.
    void answer(int i, const QList<QPair<QString, double>>& places, int status = 200)
    {
        QJsonArray body;
        for (const auto& [label, lat] : places)
            body.append(QJsonObject{{"lat", QString::number(lat)},
                                    {"lon", "19.8"},
                                    {"display_name", label + ", Somewhere"},
                                    {"address", QJsonObject{{"city", label}, {"country", "Albania"}}}});
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        QTcpSocket* socket = requests.value(i).socket;
        if (!socket)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(status)
                      + " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size())
                      + "\r\nConnection: close\r\n\r\n" + json);
        socket->flush();
    }

    QList<Request> requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace talvine::testing
