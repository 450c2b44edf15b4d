/*
 * Loads an .ani file as pointer frames and plays them while the mouse is grabbed;
 * AnimatedPointerTest remembers that grab in running_ so that stop can undo it.
 */
#include "workflows/AniPlayback.h"

#include "formats/FileIO.h"
#include "platform/PixelsQImage.h"

namespace tessary {

QList<PointerFrame> pointerFrames(const AniFile& animation) {
    QList<PointerFrame> frames;
    for (const AniStep& step : aniSteps(animation))
        frames.append(PointerFrame{toQImage(step.picture), step.hotspot, step.durationMs});
    return frames;
}

Result<QList<PointerFrame>> loadAnimatedPointer(const QString& path) {
    const Result<Bytes> bytes = readWholeFile(path.toStdString());
    if (!bytes) return bytes.error();
    const Result<AniFile> animation = decodeAni(*bytes);
    if (!animation) return animation.error();
    return pointerFrames(*animation);
}

Status playAnimatedPointer(PointerControl& pointer, const QString& path) {
    const Result<QList<PointerFrame>> animation = loadAnimatedPointer(path);
    pointer.grabMouse();
    if (animation) {
        pointer.setAnimatedPointer(*animation);
        return success();
    }
    // A new QImage has uninitialised pixels, so it is cleared before use.
    QImage nothing(32, 32, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    pointer.setPointer(nothing, {});
    return animation.error();
}

Status AnimatedPointerTest::start(const QString& path) {
    // Set even if playing fails, because playAnimatedPointer grabs the mouse either way and stop
    // must release it.
    running_ = true;
    return playAnimatedPointer(pointer_, path);
}

void AnimatedPointerTest::stop() {
    // Lets the destructor call stop again after an earlier stop without releasing twice.
    if (!running_) return;
    pointer_.releaseMouse();
    pointer_.restorePointer();
    running_ = false;
}

} // namespace tessary
