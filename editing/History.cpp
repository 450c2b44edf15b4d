/*
 * Moves 24-bit snapshots between the undo and redo lists and widens them to 32 bits when handing
 * one back. The newest undo entry is the state being left, so undo searches below it for the image
 * to return, while redo returns the entry it moves.
 */
#include "editing/History.h"

namespace tessary {

void History::clear() {
    UndoList.clear();
    RedoList.clear();
    bases_ = 0;
}

void History::startPages(const QList<QImage>& pages) {
    clear();
    for (qsizetype i = 0; i < pages.size(); ++i)
        UndoList.append({int(i), compact(pages[i])});
    // With three pages, canUndo needs a fourth entry, so the bases stay put.
    bases_ = pages.size();
}

void History::record(const QImage& image, int page) {
    UndoList.append({page, compact(image)});
}

std::optional<History::Step> History::undoStep() {
    if (!canUndo()) return std::nullopt;
    const int page = UndoList.last().page;
    RedoList.append(UndoList.takeLast());
    // With bases for pages 0 and 1 and one edit of page 0, this passes over page 1 and finds base
    // 0.
    const QImage before = latestOf(page);
    if (before.isNull()) return std::nullopt;
    return Step{page, before};
}

std::optional<History::Step> History::redoStep() {
    if (RedoList.isEmpty()) return std::nullopt;
    UndoList.append(RedoList.takeLast());
    return Step{UndoList.last().page, expand(UndoList.last().image)};
}

std::optional<QImage> History::undo() {
    if (auto step = undoStep()) return step->image;
    return std::nullopt;
}

std::optional<QImage> History::redo() {
    if (auto step = redoStep()) return step->image;
    return std::nullopt;
}

QImage History::latestOf(int page) const {
    for (qsizetype i = UndoList.size() - 1; i >= 0; --i)
        if (UndoList[i].page == page) return expand(UndoList[i].image);
    return {};
}

void History::markSaved(const QImage& image, int page) {
    if (page < 0) return;
    // Pages skipped by this growth hold null images, which isSaved reports as unsaved.
    if (saved_.size() <= page) saved_.resize(page + 1);
    saved_[page] = compact(image);
}

// Comparing in the compact format keeps a 32-bit image's fourth byte from affecting the result.
bool History::isSaved(const QImage& image, int page) const {
    return page >= 0 && page < saved_.size() && !saved_[page].isNull() &&
           compact(image) == saved_[page];
}

QImage History::compact(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage History::expand(const QImage& snapshot) {
    return snapshot.convertToFormat(QImage::Format_RGB32);
}

} // namespace tessary
