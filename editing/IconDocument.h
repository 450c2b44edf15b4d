#pragma once
// The image being edited: its working image and committed picture (held by a surface whose
// background is TransparentKey), the path shown under the views and whether it has unsaved
// changes. A new document is the one 32 x 32 image; an icon or cursor file opened whole
// has a page for each of its images, and the surface holds the page shown.
#include "editing/ColourTable.h"
#include "platform/Surface.h"

#include <QString>
#include <vector>

namespace tessary {

constexpr int IconSize = 32;
inline const QString UntitledPath = QStringLiteral("Untitled");

// One image of the document: its size (square or not) and, while another page is shown,
// its pixels over the transparent colour. label says what the file stores ("48 x 48, 32
// bits, PNG"); a page of 1, 4 or 8 bits has the file's colour table, and what is drawn on
// it takes the table's colours.
struct DocumentPage {
    QSize size{IconSize, IconSize};
    QImage image;
    QString label;
    ColourTable colourTable = {};
};

struct IconDocument {
    Surface image{IconSize, IconSize, TransparentKey};
    QString path = UntitledPath;
    bool ImageModified = false;
    // Empty for the design's one image; else every page, the shown one's pixels in image.
    std::vector<DocumentPage> pages;
    int shownPage = 0;

    // CommitImage: the committed picture becomes a copy of the working image.
    void commit() { image.commit(); }
    // Gives the view a new picture: background with the picture at (0,0), committed.
    void setPicture(const QImage& picture) { image.setPicture(picture); }

    int pageWidth() const { return image.width(); }
    int pageHeight() const { return image.height(); }
    // The shown page's colour table; empty for the design's one image.
    const ColourTable& shownColourTable() const {
        static const ColourTable none;
        return pages.empty() ? none : pages.at(std::size_t(shownPage)).colourTable;
    }
    // A page's pixels as they are now, the shown one's from the surface.
    QImage pageImage(int page) const {
        if (page == shownPage || pages.empty()) return image.picture();
        return pages.at(std::size_t(page)).image;
    }
};

} // namespace tessary
