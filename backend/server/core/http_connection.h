#pragma once

#include "core/api_response.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QFile;
class QTcpSocket;

namespace talvine::backend {

// What an HTTP connection allows before a service sees a request.
struct HttpLimits {
    qsizetype maxHeaderBytes = 32 * 1024;  // request line and header block
    // from a new connection, or a kept one's first byte of a request, to the end of the head
    int headerTimeoutMs = 10'000;
    int idleTimeoutMs = 60'000;  // between requests, and the longest silence inside a body
};

// How a request's body is taken in: refused past maxBytes, kept in memory or written to a file
// in spoolDirectory.
struct BodyPolicy {
    qint64 maxBytes = 1024 * 1024;
    QString spoolDirectory;
};

// A request line and its headers (names in lower case, repeated headers joined with ", ").
struct HttpRequestHead {
    QByteArray method;
    QUrl url;  // path and query as sent
    QHash<QByteArray, QByteArray> headers;
    bool http11 = true;
    bool keepAlive = true;
    bool chunked = false;
    qint64 contentLength = 0;  // of a body that is not chunked
};

// A whole request: its body in memory, or in bodyFile (which whoever handles it may move away;
// the connection removes what is left once the answer is sent).
struct HttpRequest {
    HttpRequestHead head;
    QByteArray body;
    QString bodyFile;
};

// The answer to a head, given before any byte of the body is read.
struct HeadDecision {
    enum class Kind { readBody, refuse, upgrade };
    Kind kind = Kind::readBody;
    BodyPolicy body;
    ApiResponse refusal;  // refuse: answered, then the connection closes
    // readBody: the answer when the body turns out larger than body.maxBytes
    std::function<ApiResponse()> tooLarge;
};

// One HTTP/1.1 connection: reads one request at a time within the limits, hands it on, writes
// the answer, and keeps the connection for the next request. A head larger than the limit is
// answered 431 (a request line alone 414), a body announced or found larger than its route allows
// 413, both without reading further; a connection silent for too long is closed. A connection
// that is closed after an answer stops sending first and drops what the client still sends for a
// moment, so the client reads the answer.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    using HeadHandler = std::function<HeadDecision(const HttpRequestHead&)>;
    using RequestHandler = std::function<void(HttpConnection*, HttpRequest)>;
    using UpgradeHandler = std::function<void(QTcpSocket*)>;

    HttpConnection(QTcpSocket* socket, const HttpLimits& limits, HeadHandler onHead, RequestHandler onRequest,
                   UpgradeHandler onUpgrade, QObject* parent = nullptr);
    ~HttpConnection() override;

    // Writes the answer to the request handed on last (without its body for HEAD), then reads
    // the next request or closes.
    void respond(const ApiResponse& response);

    // The status line's text of a status code.
    static QByteArray reasonPhrase(int status);

signals:
    // The connection is done (closed, or handed over as a WebSocket); it may be deleted.
    void finished();

private:
    enum class State { head, body, handling, closing, done };
    enum class ChunkState { size, data, dataEnd, trailer };

    void onReadyRead();
    void readHead();
    bool parseHead(const QByteArray& block);
    void startBody();
    void readBody();
    // One step of reading the body; false when it needs more bytes or is done.
    bool readBodyStep();
    // Reads more of the socket into the buffer; false when nothing is there yet.
    bool fill();
    bool takeBody(const char* data, qsizetype size);
    void completeRequest();
    void refuse(const ApiResponse& response);
    void writeResponse(const ApiResponse& response, bool headOnly, bool close);
    void closeAfterWrite();
    void finish();
    void armTimer(int ms);
    void onTimeout();
    void nextRequest();

    QTcpSocket* m_socket;
    HttpLimits m_limits;
    HeadHandler m_onHead;
    RequestHandler m_onRequest;
    UpgradeHandler m_onUpgrade;

    State m_state = State::head;
    QByteArray m_buffer;  // read but not yet parsed
    bool m_inTransaction = false;
    bool m_headTimed = false;  // the header timeout runs for the head being read
    bool m_finished = false;
    HttpRequest m_request;
    HeadDecision m_decision;
    bool m_headOnly = false;
    qint64 m_bodyRemaining = 0;  // fixed length: bytes still to come; chunked: of this chunk
    qint64 m_bodyTaken = 0;
    bool m_bodyProgressed = false;
    ChunkState m_chunkState = ChunkState::size;
    std::unique_ptr<QFile> m_spool;
    QTimer m_timer;
};

}  // namespace talvine::backend
