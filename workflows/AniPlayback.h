#pragma once
// An animated cursor as the frames the application's pointer plays: one frame per step,
// in the file's sequence, each shown for its step's rate.
#include "formats/AniFormat.h"
#include "platform/PointerControl.h"
#include "workflows/AniSteps.h"

namespace tessary {

// The steps of the animation (aniSteps) as the pointer's frames. Every frame shown lasts
// at least a jiffy.
QList<PointerFrame> pointerFrames(const AniFile& animation);

// Reads and decodes the .ani file at path into its pointer frames.
Result<QList<PointerFrame>> loadAnimatedPointer(const QString& path);

// The test of an animated cursor: the mouse grabbed and the file at path played as the
// pointer. A file that cannot be played shows no pointer at all until the test ends;
// the failure says why.
Status playAnimatedPointer(PointerControl& pointer, const QString& path);

// The test as the builder and the viewer run it: started with a file, ended (the mouse
// released, the pointer from before back) by the window's first click, its closing, or
// its end.
class AnimatedPointerTest {
  public:
    explicit AnimatedPointerTest(PointerControl& pointer) : pointer_(pointer) {}
    ~AnimatedPointerTest() { stop(); }
    AnimatedPointerTest(const AnimatedPointerTest&) = delete;
    AnimatedPointerTest& operator=(const AnimatedPointerTest&) = delete;

    Status start(const QString& path);
    void stop();
    bool running() const { return running_; }

  private:
    PointerControl& pointer_;
    bool running_ = false;
};

} // namespace tessary
