#pragma once

// How Qt lays out a JSON object: a list of key and value elements, sorted by key, over one byte
// block holding the texts. Shared by the builder and the lookup of this folder; it reaches into
// Qt's private headers of the Qt the project is built with.
#include <QCborMap>
#include <QCborValue>
#include <QJsonObject>
#include <QLatin1StringView>

#include <QtCore/private/qcborvalue_p.h>
#include <QtCore/private/qjson_p.h>

#include <algorithm>
#include <utility>

namespace talvine::json::layout {

// Byte-wise order of two short texts, as a negative, zero or positive number; inline, since keys
// are compared often and are only a few bytes long.
inline int compareBytes(const char* a, qsizetype aSize, const char* b, qsizetype bSize) {
  const qsizetype common = std::min(aSize, bSize);
  for (qsizetype i = 0; i < common; ++i) {
    if (a[i] != b[i]) {
      return int(uchar(a[i])) - int(uchar(b[i]));
    }
  }
  return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

inline int compareBytes(QLatin1StringView a, QLatin1StringView b) {
  return compareBytes(a.data(), a.size(), b.data(), b.size());
}

// The container behind an object, or null for an empty one; valid while the object lives and
// is not changed.
inline const QCborContainerPrivate* containerOf(const QJsonObject& object) {
  return QJsonPrivate::Value::container(object.constBegin().value());
}

inline qsizetype elementCount(const QCborContainerPrivate* container) {
  return container ? container->elements.size() : 0;
}

// The order QJsonObject keeps its keys in, by code point: the key element against an ASCII name.
// Keys kept as ASCII or UTF-8 compare byte by byte (UTF-8 keeps code point order, and every
// byte of a longer sequence sorts after ASCII); only UTF-16 keys need Qt's comparison.
inline int compareKey(const QCborContainerPrivate& container, const QtCbor::Element& key,
                      QLatin1StringView name) {
  const QtCbor::ByteData* bytes = container.byteData(key);
  if (!bytes) {
    return name.isEmpty() ? 0 : -1;
  }
  if (key.flags & QtCbor::Element::StringIsUtf16) {
    return QtPrivate::compareStrings(bytes->asStringView(), name);
  }
  return compareBytes(bytes->byte(), bytes->len, name.data(), name.size());
}

// Sorts items by their key, keeping the given order among equal keys: nothing to do for keys
// given in order, an insertion sort for the handful a row usually gets, a merge sort beyond.
template <typename Item, typename KeyOf>
void sortByKey(Item* begin, Item* end, KeyOf keyOf) {
  const auto before = [&keyOf](const Item& a, const Item& b) {
    return compareBytes(keyOf(a), keyOf(b)) < 0;
  };
  if (std::is_sorted(begin, end, before)) {
    return;
  }
  if (end - begin > 16) {
    std::stable_sort(begin, end, before);
    return;
  }
  for (Item* item = begin; item != end; ++item) {
    for (Item* at = item; at != begin && before(*at, *(at - 1)); --at) {
      std::swap(*(at - 1), *at);
    }
  }
}

}  // namespace talvine::json::layout
