#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace talvine::backend {

// The two framings of the Phoenix socket protocol: 1.0.0 sends each message as a JSON object,
// 2.0.0 as the array [join_ref, ref, topic, event, payload].
enum class PhoenixVsn { v1, v2 };

// The vsn query parameter: "1.0.0", "2.0.0", or absent (1.0.0). Anything else has no framing.
std::optional<PhoenixVsn> phoenixVsnFromText(const QString& text);

// One logical message. Absent refs are JSON null on the wire.
struct PhoenixMessage {
    std::optional<QString> joinRef;
    std::optional<QString> ref;
    QString topic;
    QString event;
    QJsonObject payload;

    // A reply to this message: same topic, ref and join ref, event "phx_reply".
    PhoenixMessage reply(const QString& status, const QJsonObject& response) const;
};

// A text frame as a message; nothing when it is not a well-formed message of that framing
// (topic and event must be text, the payload an object, the refs text or null).
std::optional<PhoenixMessage> decodePhoenixMessage(const QString& text, PhoenixVsn vsn);

// The message as a text frame. 1.0.0 carries no join_ref.
QString encodePhoenixMessage(const PhoenixMessage& message, PhoenixVsn vsn);

}  // namespace talvine::backend
