/*
 * Reads HTTP/1.x requests from one TCP socket as a small state machine that moves from head to
 * body, handling, closing and done. readHead collects and parses the head, then asks onHead
 * whether to read a body, hand the socket over for an upgrade, or refuse. startBody and readBody
 * take a Content-Length or chunked body into memory or a spool file, and completeRequest hands the
 * request to onRequest. The handler answers through respond: on a kept-alive connection it writes
 * and starts over at head; otherwise, like every refusal, it half-closes the socket and drops
 * further input for a short linger. One single-shot timer serves as the header, idle and linger
 * timeout, chosen by state.
 */
#include "core/http_connection.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUuid>

#include <sys/socket.h>

namespace talvine::backend {
namespace {

// Read at most this much from the socket at a time; the socket itself buffers no more.
constexpr qint64 kReadChunk = 64 * 1024;
// A chunk-size line (with extensions) and a chunked body's trailer block are refused past these.
constexpr qsizetype kMaxChunkLine = 1024;
constexpr qsizetype kMaxTrailerBytes = 8 * 1024;
// How long a connection closed after an answer keeps dropping what the client still sends.
constexpr int kLingerMs = 2'000;
// A request line alone longer than this is refused as too long a URI.
constexpr qsizetype kMaxRequestLine = 16 * 1024;

// Token characters are digits, ASCII letters and the listed symbols; anything else, including
// space and the colon, ends a method or header name.
bool isTokenChar(char c)
{
    static const QByteArray extra("!#$%&'*+-.^_`|~");
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || extra.contains(c);
}

bool isToken(const QByteArray& text)
{
    // An empty method or header name is not a token, so "GET" with an empty first field or ": x"
    // is refused.
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Whether a header value may go into an answer as it is (no line breaks or other controls).
bool isSafeFieldValue(const QByteArray& value)
{
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        // Tab is the only control character allowed; CR, LF, the other controls and DEL reject the
        // value.
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

bool hasToken(const QByteArray& list, const QByteArray& token)
{
    // Matches whole list items, ignoring case and surrounding spaces. For example, "Keep-Alive,
    // Upgrade" has keep-alive, but "keep-alive2" does not.
    for (const QByteArray& item : list.split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ApiResponse plainError(int status, const char* message)
{
    // Every plain error is a JSON object whose only member is "message".
    return ApiResponse::json(status, QJsonObject{{"message", QLatin1String(message)}});
}

// The end of a head block (just past its blank line) and where that blank line starts, or -1.
qsizetype headEnd(const QByteArray& buffer, qsizetype* blockSize)
{
    // Looks for a line break that is followed straight away by another, with or without CR. For
    // "GET / HTTP/1.1\r\nHost: a\r\n\r\nX", the LF at 24 is followed by CR LF, so blockSize is 25
    // and 27 (the X) is returned.
    qsizetype from = 0;
    while (true) {
        const qsizetype lf = buffer.indexOf('\n', from);
        if (lf < 0)
            return -1;
        const qsizetype next = lf + 1;
        if (next < buffer.size() && buffer.at(next) == '\n') {
            *blockSize = lf + 1;
            return next + 1;
        }
        if (next + 1 < buffer.size() && buffer.at(next) == '\r' && buffer.at(next + 1) == '\n') {
            *blockSize = lf + 1;
            return next + 2;
        }
        // A line break at the very end, or one followed only by a lone CR, cannot be decided yet,
        // so more bytes are waited for instead of moving past it.
        if (next >= buffer.size() || (next + 1 >= buffer.size() && buffer.at(next) == '\r'))
            return -1;
        from = next;
    }
}

}  // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, const HttpLimits& limits, HeadHandler onHead,
                               RequestHandler onRequest, UpgradeHandler onUpgrade, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_limits(limits),
      m_onHead(std::move(onHead)),
      m_onRequest(std::move(onRequest)),
      m_onUpgrade(std::move(onUpgrade))
{
    // The connection owns the socket from here on, so deleting the connection deletes the socket
    // unless an upgrade has taken it first.
    m_socket->setParent(this);
    // Qt buffers no more than this from the network: a client sending faster than requests are
    // read is slowed by TCP instead of filling memory.
    m_socket->setReadBufferSize(kReadChunk);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpConnection::onTimeout);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::finish);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        // Once an answer that ends the connection has fully left the buffer, the half-close can go
        // ahead.
        if (m_state == State::closing && m_socket->bytesToWrite() == 0)
            closeAfterWrite();
    });
    // A new connection is a request on its way: its head is due within the header timeout,
    // whether or not a byte of it ever comes.
    armTimer(m_limits.headerTimeoutMs);
    // Marked as timed so that the first byte to arrive does not restart the clock armed just
    // above.
    m_headTimed = true;
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &HttpConnection::finish, Qt::QueuedConnection);
    else if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

HttpConnection::~HttpConnection()
{
    // Removes a partly written spool file, and also a finished body file that respond never got to
    // remove.
    if (m_spool) {
        m_spool->close();
        QFile::remove(m_spool->fileName());
    }
    if (!m_request.bodyFile.isEmpty())
        QFile::remove(m_request.bodyFile);
}

void HttpConnection::armTimer(int ms)
{
    // A limit of zero or less means no timeout, so the timer is stopped.
    if (ms > 0)
        m_timer.start(ms);
    else
        m_timer.stop();
}

void HttpConnection::onTimeout()
{
    switch (m_state) {
    case State::head:
        // A connection that sent nothing of a request (or blank lines only) is just closed; a
        // half-sent head is told why.
        if (m_buffer.isEmpty()) {
            finish();
        } else {
            refuse(plainError(408, "Request Timeout"));
        }
        break;
    case State::body:
        // In the body state the timer is the idle timeout, rearmed whenever body bytes arrive.
        refuse(plainError(408, "Request Timeout"));
        break;
    case State::closing:
        // The linger after a half-close has run out.
        finish();
        break;
    // The timer is stopped in completeRequest, so how long the handler takes is not limited here.
    case State::handling:
    case State::done:
        break;
    }
}

void HttpConnection::onReadyRead()
{
    if (m_state == State::closing) {
        // Dropped: the answer is out and the connection is going.
        while (m_socket->bytesAvailable() > 0)
            m_socket->read(kReadChunk);
        return;
    }
    if (m_state == State::head)
        readHead();
    else if (m_state == State::body)
        readBody();
}

void HttpConnection::readHead()
{
    // The head's bytes are read inside a transaction so that a WebSocket upgrade can give them
    // back to the socket for the WebSocket handshake.
    if (m_buffer.isEmpty() && !m_inTransaction && m_socket->bytesAvailable() > 0) {
        m_socket->startTransaction();
        m_inTransaction = true;
    }
    // Reading stops a few bytes past maxHeaderBytes, enough for a head at the limit to bring its
    // closing blank line and for the size check below to see any excess; further bytes wait in the
    // socket.
    const qsizetype room = m_limits.maxHeaderBytes + 4 - m_buffer.size();
    if (room > 0 && m_socket->bytesAvailable() > 0) {
        m_buffer += m_socket->read(std::min<qint64>(room, kReadChunk));
        // The first byte after an idle wait starts the head's clock, once: blank lines or a
        // byte now and then do not start it again.
        if (!m_headTimed) {
            armTimer(m_limits.headerTimeoutMs);
            m_headTimed = true;
        }
    }
    // Blank lines before a request line are allowed.
    qsizetype skip = 0;
    // This also drops a stray CRLF that a client sends after a body.
    while (skip < m_buffer.size() && (m_buffer.at(skip) == '\r' || m_buffer.at(skip) == '\n'))
        ++skip;
    m_buffer.remove(0, skip);

    qsizetype blockSize = 0;
    const qsizetype end = headEnd(m_buffer, &blockSize);
    if (end < 0) {
        // The 414 can only fire while maxHeaderBytes + 4 is above kMaxRequestLine; otherwise the
        // 431 check is hit first.
        if (m_buffer.indexOf('\n') < 0 && m_buffer.size() > kMaxRequestLine)
            return refuse(plainError(414, "URI Too Long"));
        if (m_buffer.size() > m_limits.maxHeaderBytes)
            return refuse(plainError(431, "Request Header Fields Too Large"));
        return;
    }
    // blockSize runs through the last header line's LF but not the closing blank line.
    if (blockSize > m_limits.maxHeaderBytes)
        return refuse(plainError(431, "Request Header Fields Too Large"));
    const QByteArray block = m_buffer.left(blockSize);
    const QByteArray rest = m_buffer.mid(end);
    // parseHead has already sent the refusal when it returns false.
    if (!parseHead(block))
        return;

    // onHead sees the parsed head before any body byte is read, and its decision sets the body
    // limit, the spool directory and the too-large answer.
    m_decision = m_onHead(m_request.head);
    if (m_decision.kind == HeadDecision::Kind::upgrade) {
        // A head that began in bytes already buffered, such as a pipelined request after another,
        // has no transaction over it, so its bytes cannot be returned to the socket.
        if (!m_inTransaction)
            return refuse(plainError(400, "Bad Request"));
        m_timer.stop();
        // The rollback puts the head's bytes back in the socket, so the upgrade handler reads the
        // handshake from its start.
        m_socket->rollbackTransaction();
        m_inTransaction = false;
        // After this the connection no longer reacts to the socket it is handing over.
        disconnect(m_socket, nullptr, this, nullptr);
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        // Clearing the parent hands the socket over, so it survives this connection's deletion.
        socket->setParent(nullptr);
        // The read buffer goes back to unlimited, undoing the limit set in the constructor.
        socket->setReadBufferSize(0);
        m_state = State::done;
        // m_finished keeps a later finish() from aborting a socket that now belongs to someone
        // else.
        m_finished = true;
        m_onUpgrade(socket);
        emit finished();
        return;
    }
    if (m_inTransaction) {
        // Committing consumes the head bytes; anything read past the head stays in m_buffer as the
        // start of the body or of the next request.
        m_socket->commitTransaction();
        m_inTransaction = false;
    }
    m_buffer = rest;
    if (m_decision.kind == HeadDecision::Kind::refuse)
        return refuse(m_decision.refusal);
    startBody();
}

bool HttpConnection::parseHead(const QByteArray& block)
{
    // The block ends in an LF, so splitting leaves empty last items, which are dropped below.
    QList<QByteArray> lines = block.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const auto bad = [this] {
        refuse(plainError(400, "Bad Request"));
        return false;
    };
    if (lines.isEmpty())
        return bad();

    // The request line is split on single spaces, so "GET  / HTTP/1.1" gives four parts and is
    // refused.
    const QList<QByteArray> requestLine = lines.first().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]))
        return bad();
    const QByteArray& target = requestLine[1];
    const QByteArray& version = requestLine[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return bad();
    // The target may hold no spaces, controls or DEL.
    for (const char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return bad();

    HttpRequestHead head;
    head.method = requestLine[0];
    if (target.startsWith('/')) {
        head.url = QUrl::fromEncoded(target, QUrl::TolerantMode);
    } else if (target.startsWith("http://") || target.startsWith("https://")) {
        QUrl absolute = QUrl::fromEncoded(target, QUrl::TolerantMode);
        head.url = QUrl::fromEncoded(
            absolute.path(QUrl::FullyEncoded).toLatin1()
                + (absolute.hasQuery() ? "?" + absolute.query(QUrl::FullyEncoded).toLatin1() : QByteArray()),
            QUrl::TolerantMode);
    } else if (target == "*" && head.method == "OPTIONS") {
        // The asterisk form is accepted only with OPTIONS.
        head.url = QUrl(QStringLiteral("*"));
    } else {
        return bad();
    }
    if (!head.url.isValid())
        return bad();

    QList<QByteArray> contentLengths;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        // Folded lines are not taken (RFC 9112 5.2).
        if (line.startsWith(' ') || line.startsWith('\t'))
            return bad();
        const qsizetype colon = line.indexOf(':');
        // A colon at position 0 means an empty name, and -1 means no colon at all; both are
        // refused.
        if (colon <= 0)
            return bad();
        const QByteArray name = line.left(colon);
        if (!isToken(name))
            return bad();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Header names are stored in lower case, and repeated headers are joined with ", " in
        // arrival order. Content-Length values are also kept apart so they can be compared.
        const QByteArray key = name.toLower();
        if (key == "content-length")
            contentLengths.append(value);
        if (head.headers.contains(key))
            head.headers[key] += ", " + value;
        else
            head.headers.insert(key, value);
    }

    const bool http11 = version == "HTTP/1.1";
    const QByteArray connection = head.headers.value("connection");
    head.http11 = http11;
    // HTTP/1.1 keeps the connection unless Connection lists close, while HTTP/1.0 keeps it only
    // when keep-alive is listed.
    head.keepAlive = http11 ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");

    // A body is framed by exactly one of Transfer-Encoding: chunked and Content-Length; anything
    // else could be read differently by another server in between, and is refused.
    if (head.headers.contains("transfer-encoding")) {
        // Transfer-Encoding together with Content-Length, or in an HTTP/1.0 request, is refused
        // with 400.
        if (!contentLengths.isEmpty() || !http11)
            return bad();
        // Only "chunked" on its own is accepted, so "gzip, chunked" gets a 501.
        if (head.headers.value("transfer-encoding").trimmed().toLower() != "chunked") {
            refuse(plainError(501, "Not Implemented"));
            return false;
        }
        head.chunked = true;
    } else if (!contentLengths.isEmpty()) {
        QByteArray first;
        // Every value, including items of comma lists and repeated headers, must be 1 to 18
        // decimal digits, which fits in a qint64, and all must be equal. "5, 5" gives 5, while "5,
        // 6" or "+5" gets a 400.
        for (const QByteArray& listed : std::as_const(contentLengths)) {
            for (const QByteArray& raw : listed.split(',')) {
                const QByteArray v = raw.trimmed();
                if (v.isEmpty() || v.size() > 18)
                    return bad();
                for (const char c : v)
                    if (c < '0' || c > '9')
                        return bad();
                if (!first.isEmpty() && v.toLongLong() != first.toLongLong())
                    return bad();
                first = v;
            }
        }
        head.contentLength = first.toLongLong();
    }
    const QByteArray expect = head.headers.value("expect").trimmed();
    // Any Expect value other than 100-continue gets a 417.
    if (!expect.isEmpty() && expect.compare("100-continue", Qt::CaseInsensitive) != 0) {
        refuse(plainError(417, "Expectation Failed"));
        return false;
    }
    // m_request is replaced only once a head has parsed, so a refused head leaves the earlier
    // request's fields in place.
    m_request = HttpRequest{};
    m_request.head = std::move(head);
    // A HEAD request is later answered with headers only.
    m_headOnly = m_request.head.method == "HEAD";
    return true;
}

void HttpConnection::startBody()
{
    const HttpRequestHead& head = m_request.head;
    const qint64 maxBytes = m_decision.body.maxBytes;
    const auto tooLarge
        = [this] { refuse(m_decision.tooLarge ? m_decision.tooLarge() : plainError(413, "Payload Too Large")); };
    // A declared length over the limit is refused before any body byte is read. Chunked bodies are
    // checked chunk by chunk in readBodyStep.
    if (!head.chunked && head.contentLength > maxBytes)
        return tooLarge();
    m_bodyTaken = 0;
    m_bodyRemaining = head.chunked ? 0 : head.contentLength;
    m_chunkState = ChunkState::size;
    const bool hasBody = head.chunked || head.contentLength > 0;
    // With no body the request goes out at once; any bytes already buffered stay for the next
    // request.
    if (!hasBody)
        return completeRequest();

    if (!m_decision.body.spoolDirectory.isEmpty()) {
        // Each body gets a new UUID name, and NewOnly makes the open fail rather than reuse an
        // existing file.
        const QString path
            = QDir(m_decision.body.spoolDirectory)
                  .filePath(QStringLiteral("incoming-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_spool = std::make_unique<QFile>(path);
        if (!m_spool->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_spool.reset();
            return refuse(plainError(500, "An unexpected error occurred"));
        }
    } else if (!head.chunked) {
        // Only an in-memory body of known length is reserved; startBody has already checked that
        // length against the limit.
        m_request.body.reserve(head.contentLength);
    }
    // 100 Continue is sent only after the length and spool checks have passed, so a refused client
    // is never invited to send its body.
    if (head.headers.value("expect").trimmed().compare("100-continue", Qt::CaseInsensitive) == 0)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    m_state = State::body;
    armTimer(m_limits.idleTimeoutMs);
    readBody();
}

bool HttpConnection::takeBody(const char* data, qsizetype size)
{
    if (size == 0)
        return true;
    m_bodyTaken += size;
    // The running total, including this piece, is compared before anything is written, so a body
    // never goes past maxBytes in memory or on disk.
    if (m_bodyTaken > m_decision.body.maxBytes) {
        refuse(m_decision.tooLarge ? m_decision.tooLarge() : plainError(413, "Payload Too Large"));
        return false;
    }
    if (m_spool) {
        if (m_spool->write(data, size) != size) {
            refuse(plainError(500, "An unexpected error occurred"));
            return false;
        }
    } else {
        m_request.body.append(data, size);
    }
    return true;
}

bool HttpConnection::fill()
{
    if (m_socket->bytesAvailable() <= 0)
        return false;
    // m_bodyProgressed tells readBody that bytes arrived, so the idle timer is rearmed.
    m_buffer += m_socket->read(kReadChunk);
    m_bodyProgressed = true;
    return true;
}

void HttpConnection::readBody()
{
    m_bodyProgressed = false;
    // Steps run until one needs bytes that are not there yet, the request completes, or a refusal
    // changes the state.
    while (m_state == State::body && readBodyStep()) {}
    // The timer is rearmed only when bytes arrived, so the idle timeout counts from the last byte
    // received.
    if (m_bodyProgressed && m_state == State::body)
        armTimer(m_limits.idleTimeoutMs);
}

bool HttpConnection::readBodyStep()
{
    if (m_buffer.isEmpty() && !fill())
        return false;
    const auto tooLarge = [this] {
        refuse(m_decision.tooLarge ? m_decision.tooLarge() : plainError(413, "Payload Too Large"));
        return false;
    };
    const auto bad = [this] {
        refuse(plainError(400, "Bad Request"));
        return false;
    };
    if (!m_request.head.chunked) {
        // Only the declared length is taken; bytes past it stay in m_buffer for a pipelined next
        // request.
        const qsizetype n = qsizetype(std::min<qint64>(m_bodyRemaining, m_buffer.size()));
        if (!takeBody(m_buffer.constData(), n))
            return false;
        m_buffer.remove(0, n);
        m_bodyRemaining -= n;
        if (m_bodyRemaining == 0) {
            completeRequest();
            return false;
        }
        return true;
    }
    // Chunked: size line, data, CRLF, ..., the last chunk "0", trailers, a blank line.
    switch (m_chunkState) {
    case ChunkState::size: {
        const qsizetype lf = m_buffer.indexOf('\n');
        if (lf < 0)
            return m_buffer.size() > kMaxChunkLine ? bad() : fill();
        QByteArray line = m_buffer.left(lf);
        m_buffer.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype semicolon = line.indexOf(';');
        // Chunk extensions after ';' are ignored. "1a;x=y" gives the digits "1a", so a 26-byte
        // chunk.
        const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
        bool ok = false;
        // At most 15 hex digits keeps the size far below the qint64 limit; a sign is refused
        // explicitly because toLongLong would accept one.
        const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
        if (!ok || size < 0 || digits.isEmpty() || digits.startsWith('-') || digits.startsWith('+'))
            return bad();
        // The announced size is checked against the limit before its data is read, so an oversized
        // chunk is refused at once.
        if (m_bodyTaken + size > m_decision.body.maxBytes)
            return tooLarge();
        m_chunkState = size == 0 ? ChunkState::trailer : ChunkState::data;
        m_bodyRemaining = size;  // of the trailer: the bytes it has had
        return true;
    }
    case ChunkState::data: {
        const qsizetype n = qsizetype(std::min<qint64>(m_bodyRemaining, m_buffer.size()));
        if (!takeBody(m_buffer.constData(), n))
            return false;
        m_buffer.remove(0, n);
        m_bodyRemaining -= n;
        if (m_bodyRemaining == 0)
            m_chunkState = ChunkState::dataEnd;
        return true;
    }
    case ChunkState::dataEnd:
        // A lone CR may be the first half of the CRLF, so the LF is waited for.
        if (m_buffer == "\r")
            return fill();
        // A bare LF after chunk data is accepted as well as CRLF.
        if (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        else if (m_buffer.startsWith('\n'))
            m_buffer.remove(0, 1);
        else
            return bad();
        m_chunkState = ChunkState::size;
        return true;
    case ChunkState::trailer: {
        const qsizetype lf = m_buffer.indexOf('\n');
        if (lf < 0)
            return m_buffer.size() > kMaxTrailerBytes ? bad() : fill();
        // Trailer lines are counted and thrown away; none reaches the request's headers.
        const bool blank = lf == 0 || (lf == 1 && m_buffer.at(0) == '\r');
        // m_bodyRemaining started at 0 for the last chunk and sums the trailer lines with their
        // line ends; over 8 KiB gets a 400.
        m_bodyRemaining += lf + 1;
        m_buffer.remove(0, lf + 1);
        if (m_bodyRemaining > kMaxTrailerBytes)
            return bad();
        if (blank) {
            completeRequest();
            return false;
        }
        return true;
    }
    }
    return false;
}

void HttpConnection::completeRequest()
{
    // Stopping the timer leaves the handler's running time unbounded by this connection.
    m_timer.stop();
    if (m_spool) {
        if (!m_spool->flush()) {
            return refuse(plainError(500, "An unexpected error occurred"));
        }
        m_spool->close();
        // The handler gets the closed spool file's path instead of an in-memory body.
        m_request.bodyFile = m_spool->fileName();
        m_spool.reset();
    }
    m_state = State::handling;
    // The handler gets a copy. m_request keeps the head and bodyFile for respond, but its
    // in-memory body is freed.
    HttpRequest request = m_request;
    m_request.body.clear();
    m_onRequest(this, std::move(request));
}

void HttpConnection::respond(const ApiResponse& response)
{
    // An answer outside the handling state, whether late or a second one, is ignored.
    if (m_state != State::handling)
        return;
    if (!m_request.bodyFile.isEmpty()) {
        // The body file is removed as soon as the answer is written, so the handler must be done
        // with it by then.
        QFile::remove(m_request.bodyFile);
        m_request.bodyFile.clear();
    }
    const bool close = !m_request.head.keepAlive;
    writeResponse(response, m_headOnly, close);
    if (close) {
        m_state = State::closing;
        if (m_socket->bytesToWrite() == 0)
            closeAfterWrite();
        return;
    }
    // On a kept-alive connection, the next request is read after this one's answer.
    nextRequest();
}

void HttpConnection::nextRequest()
{
    m_state = State::head;
    m_request = HttpRequest{};
    m_decision = HeadDecision{};
    m_headOnly = false;
    // Pipelined bytes already in the buffer mean a head has started, so the header timeout runs.
    // With an empty buffer, the idle timeout runs until a byte arrives.
    m_headTimed = !m_buffer.isEmpty();
    armTimer(m_buffer.isEmpty() ? m_limits.idleTimeoutMs : m_limits.headerTimeoutMs);
    if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

void HttpConnection::refuse(const ApiResponse& response)
{
    // Only the first refusal is written; any later one, or one after an answer that closes, is
    // dropped.
    if (m_state == State::closing || m_state == State::done)
        return;
    if (m_inTransaction) {
        // Committing keeps a refused head's bytes from being offered again.
        m_socket->commitTransaction();
        m_inTransaction = false;
    }
    if (m_spool) {
        m_spool->close();
        QFile::remove(m_spool->fileName());
        m_spool.reset();
    }
    // Pipelined bytes are dropped, because a refusal always closes the connection.
    m_buffer.clear();
    writeResponse(response, m_headOnly, true);
    m_state = State::closing;
    if (m_socket->bytesToWrite() == 0)
        closeAfterWrite();
}

void HttpConnection::writeResponse(const ApiResponse& response, bool headOnly, bool close)
{
    QByteArray out;
    out.reserve(256 + (headOnly ? 0 : response.body.size()));
    // The status line is always HTTP/1.1, whatever version the request used.
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : response.headers) {
        // A service's header never splits the answer.
        if (!isToken(name) || !isSafeFieldValue(value))
            continue;
        // The handler cannot set Connection; this class writes it from the close decision below.
        if (name.compare("connection", Qt::CaseInsensitive) == 0)
            continue;
        hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    else if (!m_request.head.http11)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!headOnly)
        out += response.body;
    m_socket->write(out);
}

void HttpConnection::closeAfterWrite()
{
    // m_socket is null after an upgrade handed it over.
    if (m_state != State::closing || !m_socket)
        return;
    // Only the sending side is shut: the client reads the whole answer even while it is still
    // sending, which a full close would cut with a reset. What it sends is dropped until it
    // closes too, or for a moment at most.
    m_socket->flush();
    // If output is still pending, the bytesWritten slot calls this again once the buffer has
    // emptied.
    if (m_socket->bytesToWrite() > 0)
        return;
    if (m_socket->socketDescriptor() >= 0)
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    // The linger timer bounds the draining; when it fires, onTimeout in the closing state calls
    // finish.
    armTimer(kLingerMs);
    // Drains input that arrived before the half-close.
    onReadyRead();
}

void HttpConnection::finish()
{
    // finished is emitted at most once, whether the end comes from a disconnect, a timeout or an
    // upgrade.
    if (m_finished)
        return;
    m_finished = true;
    m_state = State::done;
    m_timer.stop();
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        // abort drops the connection at once without writing anything further; the socket itself
        // is deleted along with this object.
        m_socket->abort();
    }
    emit finished();
}

QByteArray HttpConnection::reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // An unlisted code still gets a valid status line, with this generic phrase.
        return "Status";
    }
}

}  // namespace talvine::backend
