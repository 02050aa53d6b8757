/*
 * Converts between Phoenix socket text frames and PhoenixMessage values in either framing.
 * Decoding parses the JSON, then takes the five fields by key (1.0.0 object) or by position (2.0.0
 * five-element array). It then checks their types and normalises both refs through readRef.
 * Encoding builds the same shapes back, with refValue turning an absent ref into JSON null. reply
 * copies the refs and topic, so an answer pairs with the push that caused it.
 */
#include "realtime/phoenix_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace talvine::backend {

namespace {

// A ref is text or null; numbers are tolerated as their decimal text. Anything else is malformed.
bool readRef(const QJsonValue& value, std::optional<QString>& out)
{
    // Undefined is what a 1.0.0 object gives for a missing key, so an omitted ref and an explicit
    // null both end up as no ref.
    if (value.isNull() || value.isUndefined()) {
        out.reset();
        return true;
    }
    if (value.isString()) {
        out = value.toString();
        return true;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        // toInteger returns the -1 default for a fractional number, so 7.0 becomes "7" while 7.5
        // and -3 are both rejected; the double comparison also rejects values beyond exact integer
        // range.
        const qint64 n = value.toInteger(-1);
        if (n < 0 || double(n) != d)
            return false;
        out = QString::number(n);
        return true;
    }
    return false;
}

QJsonValue refValue(const std::optional<QString>& ref)
{
    return ref ? QJsonValue(*ref) : QJsonValue(QJsonValue::Null);
}

}  // namespace

std::optional<PhoenixVsn> phoenixVsnFromText(const QString& text)
{
    // A null QString is the absent parameter and means 1.0.0; an empty but non-null text matches
    // neither version and gets no framing.
    if (text.isNull() || text == QLatin1String("1.0.0"))
        return PhoenixVsn::v1;
    if (text == QLatin1String("2.0.0"))
        return PhoenixVsn::v2;
    return std::nullopt;
}

PhoenixMessage PhoenixMessage::reply(const QString& status, const QJsonObject& response) const
{
    PhoenixMessage out;
    out.joinRef = joinRef;
    out.ref = ref;
    out.topic = topic;
    out.event = QStringLiteral("phx_reply");
    out.payload = QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("response"), response}};
    return out;
}

std::optional<PhoenixMessage> decodePhoenixMessage(const QString& text, PhoenixVsn vsn)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that is not JSON at all is dropped here, before any framing check.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;

    QJsonValue joinRef, ref, topic, event, payload;
    if (vsn == PhoenixVsn::v1) {
        if (!doc.isObject())
            return std::nullopt;
        const QJsonObject o = doc.object();
        joinRef = o.value(QStringLiteral("join_ref"));
        ref = o.value(QStringLiteral("ref"));
        topic = o.value(QStringLiteral("topic"));
        event = o.value(QStringLiteral("event"));
        payload = o.value(QStringLiteral("payload"));
    } else {
        // Exactly five elements; a longer or shorter array is not a 2.0.0 message.
        if (!doc.isArray() || doc.array().size() != 5)
            return std::nullopt;
        const QJsonArray a = doc.array();
        joinRef = a.at(0);
        ref = a.at(1);
        topic = a.at(2);
        event = a.at(3);
        payload = a.at(4);
    }

    PhoenixMessage m;
    // The types are checked only after extraction, so both framings share the same rules: a
    // missing topic, event or payload fails here.
    if (!topic.isString() || !event.isString() || !payload.isObject())
        return std::nullopt;
    // m is filled in place by readRef, so a bad ref aborts before any field is assigned.
    if (!readRef(joinRef, m.joinRef) || !readRef(ref, m.ref))
        return std::nullopt;
    m.topic = topic.toString();
    m.event = event.toString();
    m.payload = payload.toObject();
    return m;
}

QString encodePhoenixMessage(const PhoenixMessage& message, PhoenixVsn vsn)
{
    QJsonDocument doc;
    if (vsn == PhoenixVsn::v1) {
        // 1.0.0 objects never carry join_ref, even when the message has one.
        doc.setObject(QJsonObject{{QStringLiteral("topic"), message.topic},
                                  {QStringLiteral("event"), message.event},
                                  {QStringLiteral("payload"), message.payload},
                                  {QStringLiteral("ref"), refValue(message.ref)}});
    } else {
        // Order must match the decoder's positions: join_ref, ref, topic, event, payload.
        doc.setArray(QJsonArray{refValue(message.joinRef), refValue(message.ref), message.topic, message.event,
                                message.payload});
    }
    // Compact output keeps frames free of whitespace.
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

}  // namespace talvine::backend
