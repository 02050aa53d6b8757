#include "json/json_object_builder.h"

#include "json/object_layout.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace talvine::json {

namespace {

using QtCbor::ByteData;
using QtCbor::Element;

constexpr qsizetype kAlignment = qsizetype(alignof(ByteData));

// Writes the elements of one new object. The base's byte block is copied whole, so its members
// keep their offsets and are copied as plain elements; new texts go after it, into room
// reserved up front.
class ObjectWriter {
 public:
  ObjectWriter(QCborContainerPrivate& to, const QCborContainerPrivate* from, qsizetype elements,
               qsizetype newBytes)
      : to_(to) {
    const qsizetype baseBytes = from ? from->data.size() : 0;
    elements_.reserve(elements);
    // The base's block may end unaligned: room for the padding before the first new text.
    const qsizetype bytes = baseBytes + kAlignment - 1 + newBytes;
    to_.data.reserve(bytes);  // exactly: resize alone would round the block up
    to_.data.resize(bytes);
    buffer_ = to_.data.data();
    if (from) {
      std::memcpy(buffer_, from->data.constData(), size_t(baseBytes));
      to_.usedData = from->usedData;
    }
    used_ = baseBytes;
  }

  // Hands the elements over in one block and shrinks the byte block to what was written (its
  // room stays, so that copies nothing).
  ~ObjectWriter() {
    to_.elements = QList<Element>(elements_.cbegin(), elements_.cend());
    to_.data.truncate(used_);
  }

  // Room for a text of `length` bytes; returns where its bytes go.
  char* addText(qsizetype length, Element::ValueFlags flags) {
    const qsizetype offset = (used_ + kAlignment - 1) & ~(kAlignment - 1);
    if (offset + qsizetype(sizeof(ByteData)) + length > to_.data.size()) {
      qFatal("JsonObjectBuilder: %lld bytes reserved, more needed", qlonglong(to_.data.size()));
    }
    auto* bytes = new (buffer_ + offset) ByteData;
    bytes->len = length;
    used_ = offset + qsizetype(sizeof(ByteData)) + length;
    to_.usedData += qsizetype(sizeof(ByteData)) + length;
    append(Element(offset, QCborValue::String, Element::HasByteData | flags));
    return bytes->byte();
  }

  void appendKey(QLatin1StringView key) {
    std::memcpy(addText(key.size(), Element::StringIsAscii), key.data(), size_t(key.size()));
  }

  // Stores text as Qt does: plain ASCII in one byte per character, anything else as UTF-16.
  void appendText(QStringView text) {
    if (QtPrivate::isAscii(text)) {
      char* out = addText(text.size(), Element::StringIsAscii);
      std::transform(text.cbegin(), text.cend(), out, [](QChar c) { return char(c.unicode()); });
    } else {
      std::memcpy(addText(text.size() * 2, Element::StringIsUtf16), text.utf16(),
                  size_t(text.size()) * 2);
    }
  }

  // Latin-1 and UTF-8 texts in plain ASCII are copied as they are; anything else goes through
  // UTF-16.
  void appendText(QAnyStringView text) {
    text.visit([this](auto view) {
      if constexpr (std::is_same_v<decltype(view), QStringView>) {
        appendText(view);
      } else {
        const QLatin1StringView bytes(view.data(), view.size());
        if (QtPrivate::isAscii(bytes)) {
          std::memcpy(addText(bytes.size(), Element::StringIsAscii), bytes.data(),
                      size_t(bytes.size()));
        } else {
          appendText(QStringView(view.toString()));
        }
      }
    });
  }

  void appendScalar(QCborValue::Type type, qint64 value = 0) {
    append(Element(value, type));
  }

  // A value other than text.
  void appendValue(const QJsonValue& value) {
    Q_ASSERT(!value.isString());
    // Scalars carry no container; arrays and objects share theirs.
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    Element element = QCborContainerPrivate::elementFromValue(cbor);
    if ((element.flags & Element::IsContainer) && element.container) {
      element.container->ref.ref();
    }
    append(element);
  }

  // An element of the base: its bytes are already in place, a nested container is shared.
  void copyBaseElement(const QCborContainerPrivate& from, qsizetype index) {
    const Element& element = from.elements.at(index);
    if ((element.flags & Element::IsContainer) && element.container) {
      element.container->ref.ref();
    }
    append(element);
  }

  // A base value that a new one replaces: its bytes stay behind unused, as after an insert.
  void dropBaseElement(const QCborContainerPrivate& from, qsizetype index) {
    if (const ByteData* bytes = from.byteData(index)) {
      to_.usedData -= qsizetype(sizeof(ByteData)) + bytes->len;
    }
  }

 private:
  void append(const Element& element) { elements_.append(element); }

  QCborContainerPrivate& to_;
  // Written here first: a list built from them in one go costs less than one filled in place.
  QVarLengthArray<Element, 64> elements_;
  char* buffer_ = nullptr;
  qsizetype used_ = 0;
};

// The room a text of `length` bytes takes: its header, its bytes and the padding after them.
qsizetype roomFor(qsizetype length) {
  return (qsizetype(sizeof(ByteData)) + length + kAlignment - 1) & ~(kAlignment - 1);
}

}  // namespace

JsonObjectBuilder& JsonObjectBuilder::set(QLatin1StringView key, const QJsonValue& value) {
  Q_ASSERT(QtPrivate::isAscii(key));
  if (value.isString()) {
    members_.append(Member{key, value.toString()});
  } else {
    members_.append(Member{key, value});
  }
  return *this;
}

JsonObjectBuilder& JsonObjectBuilder::set(QLatin1StringView key, const QString& text) {
  Q_ASSERT(QtPrivate::isAscii(key));
  members_.append(Member{key, text});
  return *this;
}

JsonObjectBuilder& JsonObjectBuilder::set(QLatin1StringView key, double number) {
  Q_ASSERT(QtPrivate::isAscii(key));
  members_.append(Member{key, number});
  return *this;
}

JsonObjectBuilder& JsonObjectBuilder::set(QLatin1StringView key, bool flag) {
  Q_ASSERT(QtPrivate::isAscii(key));
  members_.append(Member{key, flag});
  return *this;
}

JsonObjectBuilder& JsonObjectBuilder::set(QLatin1StringView key,
                                          const std::optional<QString>& text) {
  return text ? set(key, *text) : setNull(key);
}

JsonObjectBuilder& JsonObjectBuilder::set(QLatin1StringView key,
                                          const std::optional<double>& number) {
  return number ? set(key, *number) : setNull(key);
}

JsonObjectBuilder& JsonObjectBuilder::setText(QLatin1StringView key, QAnyStringView text) {
  Q_ASSERT(QtPrivate::isAscii(key));
  members_.append(Member{key, text});
  return *this;
}

JsonObjectBuilder& JsonObjectBuilder::setNull(QLatin1StringView key) {
  Q_ASSERT(QtPrivate::isAscii(key));
  members_.append(Member{key, nullptr});
  return *this;
}

QJsonObject JsonObjectBuilder::build() const {
  // The members in key order, the order they were set in among equal keys; of a key set more
  // than once only the last one counts.
  QVarLengthArray<const Member*, 16> order;
  for (const Member& member : members_) {
    order.append(&member);
  }
  layout::sortByKey(order.begin(), order.end(), [](const Member* member) { return member->key; });

  const QCborContainerPrivate* from = layout::containerOf(base_);
  const qsizetype baseElements = layout::elementCount(from);

  // The room the new keys and texts take.
  qsizetype newBytes = 0;
  for (const Member& member : members_) {
    newBytes += roomFor(member.key.size());
    if (const QString* text = std::get_if<QString>(&member.value)) {
      newBytes += roomFor(text->size() * (QtPrivate::isAscii(*text) ? 1 : 2));
    } else if (const QAnyStringView* view = std::get_if<QAnyStringView>(&member.value)) {
      // At most two bytes per byte stored, whatever the encoding turns out to be.
      newBytes += roomFor(view->size_bytes() * 2);
    }
  }

  // The new container belongs to `result` from the start, so nothing leaks if an allocation
  // fails half-way.
  auto* to = new QCborContainerPrivate;
  const QCborValue result = QCborContainerPrivate::makeValue(QCborValue::Map, -1, to);
  {
    ObjectWriter writer(*to, from, baseElements + 2 * members_.size(), newBytes);
    qsizetype next = 0;  // the base's next key element
    for (qsizetype i = 0; i < order.size(); ++i) {
      const Member& member = *order[i];
      if (i + 1 < order.size() && layout::compareBytes(order[i + 1]->key, member.key) == 0) {
        continue;  // a later value for the same key follows
      }
      int comparison = 1;
      while (next < baseElements) {
        comparison = layout::compareKey(*from, from->elements.at(next), member.key);
        if (comparison >= 0) {
          break;
        }
        writer.copyBaseElement(*from, next);
        writer.copyBaseElement(*from, next + 1);
        next += 2;
      }
      const QJsonValue* value = std::get_if<QJsonValue>(&member.value);
      if (value && value->isUndefined()) {
        // Removes the key, as QJsonObject::insert does.
        if (comparison == 0) {
          writer.dropBaseElement(*from, next);
          writer.dropBaseElement(*from, next + 1);
          next += 2;
        }
        continue;
      }
      if (comparison == 0) {
        // The base's key stays, with the new value.
        writer.copyBaseElement(*from, next);
        writer.dropBaseElement(*from, next + 1);
        next += 2;
      } else {
        writer.appendKey(member.key);
      }
      if (value) {
        writer.appendValue(*value);
      } else if (const QString* text = std::get_if<QString>(&member.value)) {
        writer.appendText(QStringView(*text));
      } else if (const QAnyStringView* view = std::get_if<QAnyStringView>(&member.value)) {
        writer.appendText(*view);
      } else if (const double* number = std::get_if<double>(&member.value)) {
        // As insert stores it: an integral number as an integer.
        writer.appendValue(QJsonValue(*number));
      } else if (const bool* flag = std::get_if<bool>(&member.value)) {
        writer.appendScalar(*flag ? QCborValue::True : QCborValue::False);
      } else {
        writer.appendScalar(QCborValue::Null);
      }
    }
    for (; next < baseElements; ++next) {
      writer.copyBaseElement(*from, next);
    }
  }
  return QJsonPrivate::Value::fromTrustedCbor(result).toObject();
}

}  // namespace talvine::json
