#pragma once
// ModCollections: the image's history as whole-image snapshots in two lists. Recording
// appends to the undo list and leaves the redo list alone; undo and redo move the last
// snapshot from one list to the other.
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

  private:
    // Snapshots are kept at 3 bytes a pixel: 3 KB for a 32 x 32 image.
    static QImage compact(const QImage& image);
    static QImage expand(const QImage& snapshot);

    QList<QImage> UndoList;
    QList<QImage> RedoList;
};

} // namespace tessary
