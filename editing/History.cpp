#include "editing/History.h"

namespace tessary {

void History::clear() {
    UndoList.clear();
    RedoList.clear();
}

void History::record(const QImage& image) {
    UndoList.append(compact(image));
}

std::optional<QImage> History::undo() {
    if (UndoList.size() < 2) return std::nullopt;
    RedoList.append(UndoList.takeLast());
    return expand(UndoList.last());
}

std::optional<QImage> History::redo() {
    if (RedoList.isEmpty()) return std::nullopt;
    UndoList.append(RedoList.takeLast());
    return expand(UndoList.last());
}

void History::markSaved(const QImage& image) {
    saved_ = compact(image);
}

bool History::isSaved(const QImage& image) const {
    return !saved_.isNull() && compact(image) == saved_;
}

QImage History::compact(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage History::expand(const QImage& snapshot) {
    return snapshot.convertToFormat(QImage::Format_RGB32);
}

} // namespace tessary
