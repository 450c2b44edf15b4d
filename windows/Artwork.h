#pragma once
// The program's own pictures: tool buttons, the New/Open/Save As image buttons in their
// three looks, and the pointers shown over the enlarged view and the palettes. All are
// small pixel art kept in the program as text.
#include <QCursor>
#include <QPixmap>

namespace tessary::art {

enum class ToolPicture {
    Paint,
    Erase,
    Line,
    Flood,
    FilledEllipse,
    Ellipse,
    FilledBox,
    Box,
    Region
};
enum class ImagePicture { New, Open, Save };
enum class ImageLook { Normal, Hover, Pressed };
enum class Pointer { Pencil, Eraser, Flood, Text, ColorPicker, Hand };

QPixmap toolPicture(ToolPicture which);
QPixmap imageButtonPicture(ImagePicture which, ImageLook look);
// Each pointer has its hotspot at its tip.
const QCursor& pointer(Pointer which);

} // namespace tessary::art
