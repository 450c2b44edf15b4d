#pragma once
// The one 32 x 32 image being edited: its working image and committed picture (held by a
// surface whose background is TransparentKey), the path shown under the views and
// whether it has unsaved changes.
#include "platform/Surface.h"

#include <QString>

namespace tessary {

constexpr int IconSize = 32;
inline const QString UntitledPath = QStringLiteral("Untitled");

struct IconDocument {
    Surface image{IconSize, IconSize, TransparentKey};
    QString path = UntitledPath;
    bool ImageModified = false;

    // CommitImage: the committed picture becomes a 32 x 32 copy of the working image.
    void commit() { image.commit(); }
    // Gives the view a new picture: background with the picture at (0,0), committed.
    void setPicture(const QImage& picture) { image.setPicture(picture); }
};

} // namespace tessary
