#pragma once
// Our readers of the everyday picture files the program opens besides icons: JPEG through
// libjpeg-turbo, GIF (its first frame) through giflib, BMP by our own code. Each is a pure
// function over bytes, refuses a picture of more than maxPixels before allocating it, and
// gives an InvalidPicture error for a damaged file: the libraries' errors come back as
// return values, never as an abort. Pictures come back 32-bit, transparent where a GIF is.
#include "platform/ErrorInfo.h"
#include "platform/Pixels.h"

#include <QByteArrayView>
#include <QSize>

namespace tessary {

// The size the file's header gives, without decoding its pixels.
Result<QSize> jpegSize(QByteArrayView bytes);
Result<QSize> gifSize(QByteArrayView bytes);
Result<QSize> bmpSize(QByteArrayView bytes);

Result<Pixels> decodeJpeg(QByteArrayView bytes, qint64 maxPixels);
Result<Pixels> decodeGif(QByteArrayView bytes, qint64 maxPixels);
Result<Pixels> decodeBmp(QByteArrayView bytes, qint64 maxPixels);

} // namespace tessary
