#pragma once
// The system clipboard as the program uses it: bitmaps in and out. Other programs see
// what we put there as a picture (PNG and BMP among its types); we take any picture
// another program offers in a type Qt reads.
#include <QImage>

namespace tessary {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setBitmap(const QImage& picture) = 0;
    virtual bool hasBitmap() = 0;
    // A null image when there is no picture.
    virtual QImage bitmap() = 0;
};

} // namespace tessary
