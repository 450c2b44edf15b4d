#pragma once
// Shared test helpers: isolated user files, pictures to load, paths of the source tree.
#include "platform/Bytes.h"
#include "platform/Color.h"
#include "platform/Surface.h"

#include <QImage>
#include <QString>

namespace tessary::test {

// Points the settings store and the temporary icon at a fresh folder of this run.
void isolateUserFiles();
// A fresh empty folder that lives until the test program ends.
QString scratchFolder();
// A picture of the given size filled with one colour.
QImage solidImage(int width, int height, ColorRef colour);
// A picture whose every pixel tells where it came from: red = x, green = y (each mod
// 256), blue = 7, so no pixel is ever the transparent colour.
QImage coordinateImage(int width, int height);
// How many pixels of a picture are exactly the transparent colour.
int keyPixels(const QImage& image);
// Writes bytes to a file in the scratch folder and gives its path.
QString writeScratchFile(const QString& name, const QByteArray& bytes);
// The same with the bytes a codec made.
QString writeScratchFile(const QString& name, ByteView bytes);
// Writes a picture as a bitmap file in the scratch folder and gives its path.
QString writeBmp(const QString& name, const QImage& picture);
// Whether every pixel of the rectangle of a surface is the colour.
bool allPixels(const Surface& surface, QRect area, ColorRef colour);
// A file's bytes; empty when it cannot be read.
QByteArray fileContents(const QString& path);
// A PNG whose header claims a size (any, even 0 or 2^31); its pixel data is a few bytes of
// nothing.
QByteArray pngClaiming(quint32 width, quint32 height);

} // namespace tessary::test
