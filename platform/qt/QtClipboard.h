#pragma once
// The desktop's clipboard through Qt. A picture we put there is offered to other programs
// in every picture type Qt writes (image/png and image/bmp among them).
#include "platform/Clipboard.h"

namespace tessary {

class QtClipboard : public Clipboard {
  public:
    void clear() override;
    void setBitmap(const QImage& picture) override;
    bool hasBitmap() override;
    QImage bitmap() override;
};

} // namespace tessary
