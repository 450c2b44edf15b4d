/*
 * Draws the tool pictures, image buttons and mouse pointers from character grids held in the code.
 * fromRows() turns a grid into an image, toolImage() and imageButtonIcon() pick the grid, and the
 * public functions make pixmaps or cursors of the result. The Paint, Erase and Flood grids serve
 * as tool pictures and as pointers, so redrawing one may mean moving its hot spot in
 * makePointer(). Pixmaps and cursors need a running QGuiApplication, so nothing here may be called
 * from a static initialiser.
 */
#include "windows/Artwork.h"

#include <QImage>
#include <QPainter>
#include <map>

namespace tessary::art {

namespace {

// Pixel art as rows of characters; '.' is transparent, the other characters are looked up
// in the shared colour table below.
QImage fromRows(std::initializer_list<const char*> rows) {
    // Built on the first call and shared by later ones. qRgb() gives full opacity, so each listed
    // letter paints a solid pixel.
    static const std::map<char, QRgb> colours = {
        {'k', qRgb(0, 0, 0)},       {'w', qRgb(255, 255, 255)}, {'g', qRgb(128, 128, 128)},
        {'s', qRgb(192, 192, 192)}, {'r', qRgb(224, 48, 32)},   {'y', qRgb(248, 208, 64)},
        {'o', qRgb(200, 120, 40)},  {'b', qRgb(40, 80, 200)},   {'c', qRgb(120, 200, 248)},
        {'p', qRgb(240, 150, 170)}, {'n', qRgb(120, 72, 24)},   {'l', qRgb(60, 160, 60)},
    };
    const int h = int(rows.size());
    // The first row sets the width for the whole picture, so the list must hold at least one row.
    const int w = int(strlen(*rows.begin()));
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels, and the loop writes only those that have a
    // colour.
    image.fill(Qt::transparent);
    int y = 0;
    for (const char* row : rows) {
        // A row shorter than the first stops at its end and leaves the rest transparent; a longer
        // one is cut at w.
        for (int x = 0; x < w && row[x]; ++x) {
            auto it = colours.find(row[x]);
            // A letter missing from the table is skipped just like '.', so a mistyped one shows up
            // as a hole in the picture.
            if (it != colours.end()) image.setPixel(x, y, it->second);
        }
        ++y;
    }
    return image;
}

// The grids are 16 by 16, one character to a pixel, with row 0 at the top.
QImage toolImage(ToolPicture which) {
    switch (which) {
    case ToolPicture::Paint:
        return fromRows(
            {"..........kk....", ".........kyyk...", "........kyyyyk..", ".......kyyyyk...",
             "......kyyyyk....", ".....kyyyyk.....", "....kyyyyk......", "...koyyyk.......",
             "...kooyk........", "..kkkok.........", "..kkkk..........", "..kkk...........",
             "................", "................", "................", "................"});
    case ToolPicture::Erase:
        return fromRows(
            {"................", "................", ".......kkkkkkk..", "......kpppppkk..",
             ".....kpppppkwk..", "....kpppppkwwk..", "...kkkkkkkwwk...", "...kwwwwwkwk....",
             "...kwwwwwkk.....", "...kkkkkkk......", "................", "................",
             "................", "................", "................", "................"});
    case ToolPicture::Line:
        return fromRows(
            {"................", ".............kk.", "............kk..", "...........kk...",
             "..........kk....", ".........kk.....", "........kk......", ".......kk.......",
             "......kk........", ".....kk.........", "....kk..........", "...kk...........",
             "..kk............", ".kk.............", "................", "................"});
    // The drop of b pixels runs down to a single one in row 12, column 11, which is the hot spot
    // of the Flood pointer.
    case ToolPicture::Flood:
        return fromRows(
            {"................", ".....k..........", "....kwk.........", "...kwwwk........",
             "..kwwwwwk.......", ".kwwwwwwwk......", "kwwwwwwwwwk.....", ".kwwwwwwwkbb....",
             "..kwwwwwkbbbb...", "...kwwwk..bbbb..", "....kwk....bb...", ".....k.....bb...",
             "...........b....", "................", "................", "................"});
    case ToolPicture::FilledEllipse:
        return fromRows(
            {"................", "................", ".....kkkkkk.....", "...kkbbbbbbkk...",
             "..kbbbbbbbbbbk..", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.",
             ".kbbbbbbbbbbbbk.", "..kbbbbbbbbbbk..", "...kkbbbbbbkk...", ".....kkkkkk.....",
             "................", "................", "................", "................"});
    // The same outline as FilledEllipse, transparent where that one has b. A change to one outline
    // belongs in both.
    case ToolPicture::Ellipse:
        return fromRows(
            {"................", "................", ".....kkkkkk.....", "...kk......kk...",
             "..k..........k..", ".k............k.", ".k............k.", ".k............k.",
             ".k............k.", "..k..........k..", "...kk......kk...", ".....kkkkkk.....",
             "................", "................", "................", "................"});
    case ToolPicture::FilledBox:
        return fromRows(
            {"................", "................", "..kkkkkkkkkkkk..", "..kbbbbbbbbbbk..",
             "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..",
             "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kkkkkkkkkkkk..",
             "................", "................", "................", "................"});
    // Shares its outline with FilledBox in the same way: columns 2 to 13, rows 2 to 11.
    case ToolPicture::Box:
        return fromRows(
            {"................", "................", "..kkkkkkkkkkkk..", "..k..........k..",
             "..k..........k..", "..k..........k..", "..k..........k..", "..k..........k..",
             "..k..........k..", "..k..........k..", "..k..........k..", "..kkkkkkkkkkkk..",
             "................", "................", "................", "................"});
    // The gaps between the k pixels are transparent, which makes the outline look dashed.
    case ToolPicture::Region:
        return fromRows(
            {"................", "................", "..kk.kk.kk.kk...", "..k.........k...",
             "................", "..k.........k...", "..k.........k...", "................",
             "..k.........k...", "..k.........k...", "................", "..kk.kk.kk.kk...",
             "................", "................", "................", "................"});
    }
    // Reached only by a value without a case. The null image then becomes a null pixmap in
    // toolPicture().
    return {};
}

// These grids must stay 16 by 16, as imageButtonPicture() places them by fixed offsets.
QImage imageButtonIcon(ImagePicture which) {
    switch (which) {
    case ImagePicture::New:
        return fromRows(
            {"...kkkkkkk......", "...kwwwwwkk.....", "...kwwwwwkwk....", "...kwwwwwkkkk...",
             "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
             "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
             "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................", "................"});
    case ImagePicture::Open:
        return fromRows(
            {"................", "................", "..kkkk..........", ".kyyyyk.........",
             ".kyyyyykkkkkk...", ".kyyyyyyyyyyk...", ".kyykkkkkkkkkkk.", ".kyknnnnnnnnnnk.",
             ".kykynnnnnnnnk..", ".kkynnnnnnnnnk..", ".kknnnnnnnnnk...", ".kkkkkkkkkkkk...",
             "................", "................", "................", "................"});
    case ImagePicture::Save:
        return fromRows(
            {"................", ".kkkkkkkkkkkkk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..",
             ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..", ".kbbkkkkkkkbbk..", ".kbbbbbbbbbbbk..",
             ".kbbkkkkkkkbbk..", ".kbbksskkkkbbk..", ".kbbksskkkkbbk..", ".kbbksskkkkbbk..",
             ".kkkkkkkkkkkkk..", "................", "................", "................"});
    }
    // A null image draws nothing, so such a button would show its frame at most.
    return {};
}

} // namespace

// Converts afresh on each call; nothing is cached here.
QPixmap toolPicture(ToolPicture which) {
    return QPixmap::fromImage(toolImage(which));
}

QPixmap imageButtonPicture(ImagePicture which, ImageLook look) {
    // A 16-pixel icon in 24 pixels leaves a margin of 4 on each side, room for the frame and for
    // the pressed shift.
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Pressed moves the icon one pixel right and down, from pixels 4 to 19 to pixels 5 to 20,
    // still clear of the frame at 23.
    const int shift = look == ImageLook::Pressed ? 1 : 0;
    p.drawImage(4 + shift, 4 + shift, imageButtonIcon(which));
    if (look != ImageLook::Normal) {
        // Hover is raised, pressed is sunken.
        const QColor light(255, 255, 255), dark(128, 128, 128);
        // Light from the top left makes the button stand out; swapping the two colours makes it
        // sink in.
        const QColor topLeft = look == ImageLook::Hover ? light : dark;
        const QColor bottomRight = look == ImageLook::Hover ? dark : light;
        p.setPen(topLeft);
        p.drawLine(0, 0, 23, 0);
        p.drawLine(0, 0, 0, 23);
        // Drawn second, and drawLine() includes both end points, so the shared corners 23,0 and
        // 0,23 take the bottom right colour.
        p.setPen(bottomRight);
        p.drawLine(0, 23, 23, 23);
        p.drawLine(23, 0, 23, 23);
    }
    return QPixmap::fromImage(image);
}

namespace {
// The two numbers after each picture are the hot spot, column then row from 0: the pixel that
// counts as the pointer's position. They belong to the grid and must follow when it is redrawn.
QCursor makePointer(Pointer which) {
    switch (which) {
    case Pointer::Pencil:
        // Row 11 of the Paint grid is ..kkk with the pencil's tip at its left end, so the hot spot
        // is column 2.
        return QCursor(QPixmap::fromImage(toolImage(ToolPicture::Paint)), 2, 11);
    case Pointer::Eraser:
        // The lower left corner of the eraser: row 9 begins its k pixels at column 3.
        return QCursor(QPixmap::fromImage(toolImage(ToolPicture::Erase)), 3, 9);
    case Pointer::Flood:
        return QCursor(QPixmap::fromImage(toolImage(ToolPicture::Flood)), 11, 12);
    case Pointer::Text:
        // This grid is 15 by 15, unlike the others. The stem stands in column 6, and row 7 is the
        // middle of rows 0 to 14.
        return QCursor(
            QPixmap::fromImage(fromRows({"...kkk.kkk.....", "......k........", "......k........",
                                         "......k........", "......k........", "......k........",
                                         "......k........", "......k........", "......k........",
                                         "......k........", "......k........", "......k........",
                                         "...kkk.kkk.....", "...............", "..............."})),
            6, 7);
    case Pointer::ColorPicker:
        // The tip is the lone k in the last row, at column 0 of row 15.
        return QCursor(
            QPixmap::fromImage(fromRows(
                {"............kk..", "...........kkkk.", "..........kkkkk.", "........kkkkkkk.",
                 ".........kkkkk..", "........kwkkk...", ".......kwwwk.k..", "......kwwwk.....",
                 ".....kwwwk......", "....kwwwk.......", "...kwwwk........", "..kwwwk.........",
                 "..kwwk..........", ".kkkk...........", ".kk.............", "k..............."})),
            0, 15);
    case Pointer::Hand:
        // The hot spot is the top of the raised finger, whose k pixels start at column 6 of row 0.
        return QCursor(
            QPixmap::fromImage(fromRows(
                {"......kk........", ".....kwwk.......", ".....kwwk.......", ".....kwwk.......",
                 ".....kwwkkk.....", ".....kwwkwwkk...", "..kk.kwwkwwkwwk.", ".kwwkkwwwwwkwwk.",
                 ".kwwwkwwwwwwwwk.", "..kwwwwwwwwwwwk.", "...kwwwwwwwwwwk.", "...kwwwwwwwwwk..",
                 "....kwwwwwwwwk..", ".....kwwwwwwk...", ".....kwwwwwwk...", "................"})),
            6, 0);
    }
    // A value without a case gets the default QCursor, the plain arrow.
    return {};
}
} // namespace

const QCursor& pointer(Pointer which) {
    // Built once: the enlarged view sets its pointer on every move.
    static const QCursor pointers[] = {
        makePointer(Pointer::Pencil),      makePointer(Pointer::Eraser),
        makePointer(Pointer::Flood),       makePointer(Pointer::Text),
        makePointer(Pointer::ColorPicker), makePointer(Pointer::Hand)};
    // The enumerator's number is the index, so the table must follow the order of Pointer, and a
    // new pointer needs both a case in makePointer() and an entry at its place. The reference
    // stays good until the program ends.
    return pointers[int(which)];
}

} // namespace tessary::art
