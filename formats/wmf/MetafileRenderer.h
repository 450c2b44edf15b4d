#pragma once
// Turns a placeable Windows metafile into pixels: libwmf's player walks the records and
// our own back end draws each one with QPainter, without smoothing, the way a Windows
// device context would. Only the helper process tessary-wmf runs this (libwmf is not
// trusted with the main program's memory).
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tessary::wmf {

// The picture's size in pixels from the placeable header at 96 dots per inch; an
// invalid size when the bytes do not start with a usable placeable header.
QSize placeableSize(QByteArrayView bytes);

struct RenderResult {
    QImage image; // ARGB32_Premultiplied, transparent where nothing was drawn
    QString error;
};

// maxPixels bounds the picture size the header may ask for. The picture is drawn at size
// when one is given (the whole picture scaled to it), otherwise at its own size.
RenderResult renderMetafile(const QByteArray& bytes, qint64 maxPixels, QSize size = {});

} // namespace tessary::wmf
