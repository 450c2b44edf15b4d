#pragma once
// ModCollections: the image's history as whole-image snapshots in two lists. Recording
// appends to the undo list and leaves the redo list alone; undo and redo move the last
// snapshot from one list to the other. Beside them, the image as its file holds it (last
// opened or saved), so that a step back to it shows the document unchanged again.
#include <QImage>
#include <QList>
#include <optional>

namespace tessary {

class History {
  public:
    void clear();
    void record(const QImage& image);
    // The image to show after the step, or nothing when there is nothing to step to.
    std::optional<QImage> undo();
    std::optional<QImage> redo();

    bool canUndo() const { return UndoList.size() > 1; }
    bool canRedo() const { return !RedoList.isEmpty(); }
    qsizetype undoCount() const { return UndoList.size(); }
    qsizetype redoCount() const { return RedoList.size(); }
    QImage undoAt(qsizetype i) const { return expand(UndoList.at(i)); }
    QImage redoAt(qsizetype i) const { return expand(RedoList.at(i)); }

    // The image is now the one its file holds (clear() keeps this: it is the file's).
    void markSaved(const QImage& image);
    // The image has the pixels of the one marked saved; false when none was.
    bool isSaved(const QImage& image) const;

  private:
    // Snapshots are kept at 3 bytes a pixel: 3 KB for a 32 x 32 image.
    static QImage compact(const QImage& image);
    static QImage expand(const QImage& snapshot);

    QList<QImage> UndoList;
    QList<QImage> RedoList;
    QImage saved_; // null until an image is marked saved
};

} // namespace tessary
