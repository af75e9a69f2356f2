#pragma once
// Pointer, scroll and modifier keys for the frame. The runner and tests feed it; the runtime
// clears the per-frame parts at the start of every frame.
#include "engine/math.h"

namespace engine {

class Runtime;

class Input {
  public:
    explicit Input(Runtime& rt);

    // The primary pointer (a touch or the left button).
    bool GetPointerHeld() const { return held_; }
    bool GetPointerDown() const { return downNow_; }  // pressed in this frame
    Vector2 pointerDelta() const { return delta_; }   // movement in this frame
    float scroll() const { return scroll_; }
    bool middleHeld = false, leftAlt = false, leftControl = false;

    // Feeding, for the next frame: a press, a release, a move while held, a scroll.
    void PressPointer();
    void ReleasePointer();
    void MovePointer(Vector2 delta);
    void Scroll(float amount);

  private:
    void BeginFrame();
    bool held_ = false, downNow_ = false, downQueued_ = false, releaseQueued_ = false;
    Vector2 delta_{}, deltaQueued_{};
    float scroll_ = 0, scrollQueued_ = 0;
};

}  // namespace engine
