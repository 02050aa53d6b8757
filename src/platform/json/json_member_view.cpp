/*
 * Reads members straight from a QJsonObject's CBOR container. viewMembers sorts the wanted keys
 * and walks the object's sorted key/value element pairs once. Each view keeps the container and
 * the index of its value element, and answers type, number and text queries from that element.
 */
#include "json/json_member_view.h"

#include "json/object_layout.h"

#include <QVarLengthArray>

#include <numeric>

namespace talvine::json {

using QtCbor::Element;

QJsonValue::Type JsonMemberView::type() const {
  if (!container_) {
    return QJsonValue::Undefined;
  }
  switch (container_->elements.at(index_).type) {
    // Integers and doubles both read as a JSON number.
    case QCborValue::Integer:
    case QCborValue::Double:
      return QJsonValue::Double;
    case QCborValue::String:
      return QJsonValue::String;
    case QCborValue::True:
    case QCborValue::False:
      return QJsonValue::Bool;
    case QCborValue::Null:
      return QJsonValue::Null;
    case QCborValue::Array:
      return QJsonValue::Array;
    case QCborValue::Map:
      return QJsonValue::Object;
    default:
      return QJsonValue::Undefined;
  }
}

double JsonMemberView::toDouble() const {
  if (!container_) {
    return 0;
  }
  const Element& element = container_->elements.at(index_);
  if (element.type == QCborValue::Integer) {
    // An integer is converted from its stored value; anything other than a number gives 0.
    return double(element.value);
  }
  return element.type == QCborValue::Double ? element.fpvalue() : 0;
}

QAnyStringView JsonMemberView::text() const {
  if (!container_) {
    return {};
  }
  const Element& element = container_->elements.at(index_);
  const QtCbor::ByteData* bytes = container_->byteData(element);
  // A value that is not a string, or that has no byte data, gives an empty view.
  if (element.type != QCborValue::String || !bytes) {
    return {};
  }
  if (element.flags & Element::StringIsUtf16) {
    return bytes->asStringView();
  }
  // The flags pick the encoding; a string with neither flag is UTF-8.
  if (element.flags & Element::StringIsAscii) {
    return bytes->asLatin1();
  }
  return QUtf8StringView(bytes->byte(), bytes->len);
}

QJsonValue JsonMemberView::toValue() const {
  return container_ ? QJsonPrivate::Value::fromTrustedCbor(container_->valueAt(index_))
                    : QJsonValue(QJsonValue::Undefined);
}

void viewMembers(const QJsonObject& object, const QLatin1StringView* keys, JsonMemberView* views,
                 qsizetype count) {
  const QCborContainerPrivate* from = layout::containerOf(object);
  const qsizetype elements = layout::elementCount(from);

  // The sort reorders indices, not keys, so each view still lands at its caller's position.
  QVarLengthArray<qsizetype, 16> order(count);
  std::iota(order.begin(), order.end(), 0);
  layout::sortByKey(order.begin(), order.end(), [keys](qsizetype i) { return keys[i]; });

  // Both the object's keys and the wanted ones in order: one walk over each.
  qsizetype next = 0;
  // next never moves back: both sides are sorted, so each wanted key resumes where the previous
  // one stopped.
  for (const qsizetype wanted : order) {
    int comparison = 1;
    while (next < elements &&
           (comparison = layout::compareKey(*from, from->elements.at(next), keys[wanted])) < 0) {
      // Elements alternate key and value, so a step of 2 reaches the next key.
      next += 2;
    }
    // For keys {"b","a"} in an object holding a and b, "a" matches element 0 and gets view 1, and
    // "b" matches element 2 and gets view 3. A key asked for twice finds the same member, because
    // next stays on it.
    views[wanted] = comparison == 0 ? JsonMemberView(from, next + 1) : JsonMemberView();
  }
}

}  // namespace talvine::json
