#pragma once
// ModCollections: the image's history as whole-image snapshots in two lists. Recording
// appends to the undo list and leaves the redo list alone; undo and redo move the last
// snapshot from one list to the other.
//
// A document of several pages (the sizes of one icon) keeps one history for them all: each
// snapshot says which page it shows, and the list starts with every page as it was opened
// (its bases), which no undo takes away. Undoing an edit shows its page as the latest
// snapshot before it left it, whatever pages were edited in between.
//
// Beside them, each page as its file holds it (last opened or saved), so that a step back
// to it shows the document unchanged again.
#include <QImage>
#include <QList>
#include <optional>

namespace tessary {

class History {
  public:
    struct Step {
        int page = 0;
        QImage image;
    };

    void clear();
    // The pages as they were opened, one base snapshot each, page 0 first.
    void startPages(const QList<QImage>& pages);
    void record(const QImage& image, int page = 0);
    // The image to show after the step, or nothing when there is nothing to step to.
    std::optional<QImage> undo();
    std::optional<QImage> redo();
    // The same with the page the image belongs to.
    std::optional<Step> undoStep();
    std::optional<Step> redoStep();

    bool canUndo() const { return UndoList.size() > std::max<qsizetype>(1, bases_); }
    bool canRedo() const { return !RedoList.isEmpty(); }
    qsizetype undoCount() const { return UndoList.size(); }
    qsizetype redoCount() const { return RedoList.size(); }
    QImage undoAt(qsizetype i) const { return expand(UndoList.at(i).image); }
    QImage redoAt(qsizetype i) const { return expand(RedoList.at(i).image); }
    // The latest snapshot of a page, or a null image when it has none.
    QImage latestOf(int page) const;

    // The page's image is now the one its file holds (clear() keeps this: it is the file's).
    void markSaved(const QImage& image, int page = 0);
    // No page is as its file holds it (the pages were reshaped).
    void forgetSaved() { saved_.clear(); }
    // The page's image has the pixels of the one marked saved; false when none was.
    bool isSaved(const QImage& image, int page = 0) const;

  private:
    // Snapshots are kept at 3 bytes a pixel: 3 KB for a 32 x 32 image.
    static QImage compact(const QImage& image);
    static QImage expand(const QImage& snapshot);

    QList<Step> UndoList;
    QList<Step> RedoList;
    qsizetype bases_ = 0;
    QList<QImage> saved_; // by page; null until a page is marked saved
};

} // namespace tessary
