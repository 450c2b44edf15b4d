#pragma once
// The four whole-image commands of the effects menu: mirror left to right, mirror top to
// bottom, a quarter turn clockwise and a quarter turn counter-clockwise.
#include <QImage>

namespace tessary {

class Editor;

enum class Transform { FlipHorizontal, FlipVertical, RotateRight, RotateLeft };

// The 32 x 32 image after the command, for every pixel (x, y) of the old image:
//   FlipHorizontal new(31 - x, y)   FlipVertical new(x, 31 - y)
//   RotateRight    new(31 - y, x)   RotateLeft   new(y, 31 - x)
QImage transformed(const QImage& image, Transform transform);

// Runs the command on the document: the transformed image with one snapshot, and
// ImageModified set. A completed selection or a floating pasted block is ended first (the
// region tool armed again), since its frame and cells show the image as it was; any other
// tool stays as it is.
void ApplyTransform(Editor& editor, Transform transform);

} // namespace tessary
