/*
 * Serves GET /image/<name> on a loopback port chosen by the system and answers in a fixed order of
 * precedence. A status set for the name comes first, with a short text body; a body set for the
 * name comes next; otherwise it sends a square PNG in the colour colorFor gives that name. Every
 * request, whatever the answer, counts toward the per-name and total hits and records its
 * User-Agent. This lets tests check how often and how the cache fetched. Settings take effect on
 * the next request and stay until changed.
 */
#pragma once

// A local HTTP server for image and tile tests: GET /image/<name> answers a small PNG whose colour
// depends on the name, unless a status or a body has been set for that name. Counts the requests.

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QUrl>

namespace talvine::testing {

class ImageTestServer {
public:
    ImageTestServer()
    {
        m_server.route(QStringLiteral("/image/<arg>"), [this](const QString& name, const QHttpServerRequest& request) {
            ++m_hits[name];
            ++m_total;
            m_lastUserAgent = request.value("User-Agent");
            if (m_status.contains(name))
                return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("nope"),
                                           QHttpServerResponse::StatusCode(m_status.value(name)));
            if (m_body.contains(name))
                return QHttpServerResponse(QByteArrayLiteral("application/octet-stream"), m_body.value(name));
            return QHttpServerResponse(QByteArrayLiteral("image/png"), png(colorFor(name), m_imageSize));
        });
        // Port 0 lets the system pick a free port; listen returns 0 on failure, which tests check
        // through port() != 0.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_port; }
    QUrl url(const QString& name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/image/%2").arg(m_port).arg(name));
    }
    QString urlTemplate() const { return QStringLiteral("http://127.0.0.1:%1/image/").arg(m_port); }

    int hits(const QString& name) const { return m_hits.value(name); }
    int totalHits() const { return m_total; }
    QByteArray lastUserAgent() const { return m_lastUserAgent; }
    void setStatus(const QString& name, int status) { m_status.insert(name, status); }
    void clearStatus(const QString& name) { m_status.remove(name); }
    void setBody(const QString& name, const QByteArray& body) { m_body.insert(name, body); }
    void setImageSize(int size) { m_imageSize = size; }

    // The first three bytes of the name's MD5 become RGB, so one name always gives one colour, and
    // a test can compare a decoded pixel with it.
    static QColor colorFor(const QString& name)
    {
        const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
        return QColor(quint8(h[0]), quint8(h[1]), quint8(h[2]));
    }

    // Encodes a solid size×size square as PNG in memory; the default size of 8 is the 8×8 that
    // tests expect to decode.
    static QByteArray png(const QColor& color, int size)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, int> m_hits;
    QHash<QString, int> m_status;
    QHash<QString, QByteArray> m_body;
    QByteArray m_lastUserAgent;
    int m_total = 0;
    int m_imageSize = 8;
};

}  // namespace talvine::testing
