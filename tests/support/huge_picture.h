#pragma once

// The bytes of a large picture that is small on disk (one colour compresses to a few hundred
// kB): what an account can set as its avatar to make every viewer decode a huge image. Made
// once per size and format, then kept.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>

namespace talvine::testing {

inline QByteArray hugePicture(QSize size, const char* format = "PNG", QColor colour = QColor(0x2F, 0x6B, 0xFF))
{
    static QHash<QString, QByteArray> made;
    const QString key = QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(format, colour.name());
    if (const auto it = made.constFind(key); it != made.cend())
        return *it;
    QByteArray bytes;
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
    }
    made.insert(key, bytes);
    return bytes;
}

}  // namespace talvine::testing
