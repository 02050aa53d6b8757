#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace talvine::imagecache {

// How a picture may be decoded: the size it is shown at, and what it may cost.
struct DecodeOptions {
    // The device pixels the picture is shown in; a larger picture is decoded scaled down to it
    // (covering it or fitting inside it, by `mode`). Invalid: decoded at its own size.
    QSize target;
    Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding;
    // Pictures that hold more pixels than this (as stored) are refused without being decoded.
    qint64 maxPixels = 50'000'000;
    // What one decode may allocate at most, in MB (below Qt's own limit of 128).
    int allocationLimitMb = 64;

    friend bool operator==(const DecodeOptions&, const DecodeOptions&) = default;
};

// What a decode gave: the picture, or why there is none.
struct DecodedImage {
    enum class Outcome { decoded, notAnImage, tooLarge };
    QImage image;
    Outcome outcome = Outcome::notAnImage;
    QSize sourceSize;  // as stored (invalid when not even the header could be read)
};

// Decodes pictures within a pixel budget and an allocation limit, scaled to the size they are
// shown at: the size is read from the header first, so a picture over the budget costs nothing,
// and the handlers that can (PNG, JPEG) decode straight into the smaller picture.
class ImageDecoder {
public:
    static DecodedImage decode(QImageReader& reader, const DecodeOptions& options);
    static DecodedImage decodeFile(const QString& path, const DecodeOptions& options);
    static DecodedImage decodeBytes(const QByteArray& bytes, const DecodeOptions& options);

    // The same off the UI thread, on a small pool of its own (at most two decodes at once).
    static QCoro::Task<DecodedImage> decodeFileAsync(QString path, DecodeOptions options);
    static QCoro::Task<DecodedImage> decodeBytesAsync(QByteArray bytes, DecodeOptions options);

    // The size a picture of `source` pixels is decoded at for the options: `source` itself when
    // it is not larger than what the target needs.
    static QSize decodeSize(const QSize& source, const QSize& target, Qt::AspectRatioMode mode);
};

}  // namespace talvine::imagecache
