#include "workflows/AniPlayback.h"

#include "formats/FileIO.h"

namespace tessary {

int aniRateToMs(quint32 rate) {
    return int((qint64(rate) * 1000 + 30) / 60);
}

QList<PointerFrame> pointerFrames(const AniFile& animation) {
    auto frameAt = [&animation](int step, int durationMs) {
        const IconFile& frame = animation.frames.at(animation.frameAtStep(step));
        const IconImage& image = frame.preferred();
        const QPoint hotspot = frame.type == 2
                                   ? image.hotspot
                                   : QPoint(image.image.width() / 2, image.image.height() / 2);
        return PointerFrame{image.image, hotspot, durationMs};
    };
    QList<PointerFrame> frames;
    frames.reserve(animation.stepCount);
    for (int step = 0; step < int(animation.stepCount); ++step) {
        // A step of rate 0 is never shown: the frame before it stays until a step that has
        // a rate, rather than the pointer switching as fast as a timer can fire.
        const quint32 rate = animation.rateAtStep(step);
        if (rate > 0) frames.append(frameAt(step, aniRateToMs(rate)));
    }
    // Without any rate the first step is shown still.
    if (frames.isEmpty() && animation.stepCount > 0) frames.append(frameAt(0, 0));
    return frames;
}

Result<QList<PointerFrame>> loadAnimatedPointer(const QString& path) {
    const Result<QByteArray> bytes = readWholeFile(path);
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
    QImage nothing(32, 32, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    pointer.setPointer(nothing, {});
    return animation.error();
}

Status AnimatedPointerTest::start(const QString& path) {
    running_ = true;
    return playAnimatedPointer(pointer_, path);
}

void AnimatedPointerTest::stop() {
    if (!running_) return;
    pointer_.releaseMouse();
    pointer_.restorePointer();
    running_ = false;
}

} // namespace tessary
