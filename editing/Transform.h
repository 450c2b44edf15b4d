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

// Runs the command on the document: the transformed image with one snapshot. A flip
// leaves ImageModified as it was; a turn sets it. The tool state is not touched, so a
// completed selection keeps its frame and stored cells; a floating pasted block keeps
// floating over the view and is committed into the turned image on its next release.
void ApplyTransform(Editor& editor, Transform transform);

} // namespace tessary
