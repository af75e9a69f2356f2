#pragma once
// Pointer, scroll, keyboard and mouse axes for the frame. The runner and tests feed it; the
// runtime clears the per-frame parts at the start of every frame.
#include <array>
#include <cstddef>

#include "engine/math.h"

namespace engine {

class Runtime;

enum class Key {
    Space,
    Escape,
    Return,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    Q,
    E,
    R,
    C,
    Count  // not a key
};

class Input {
  public:
    explicit Input(Runtime& rt);

    // The primary pointer (a touch or the left button), which is also the primary fire
    // button of desktop controls.
    bool GetPointerHeld() const { return held_; }
    bool GetPointerDown() const { return downNow_; }  // pressed in this frame
    Vector2 pointerDelta() const { return delta_; }   // movement in this frame
    float scroll() const { return scroll_; }
    // Held modifiers, set directly (a middle-button drag with Alt or Control). GetKey of
    // LeftAlt and LeftControl also reads these.
    bool middleHeld = false, leftAlt = false, leftControl = false;

    // Keyboard: held, pressed in this frame, released in this frame.
    bool GetKey(Key k) const;
    bool GetKeyDown(Key k) const { return keys_[Index(k)].down; }
    bool GetKeyUp(Key k) const { return keys_[Index(k)].up; }
    // The mouse's movement in this frame, in axis units (horizontal, vertical), whether or
    // not a button is held.
    Vector2 mouseAxes() const { return mouse_; }

    // Feeding, for the next frame: a press, a release, a move while held, a scroll.
    void PressPointer();
    void ReleasePointer();
    void MovePointer(Vector2 delta);
    void Scroll(float amount);
    // A key goes down (or up) at the next frame. A press and a release fed for the same
    // frame show the press in that frame and the release in the one after.
    void PressKey(Key k);
    void ReleaseKey(Key k);
    void MoveMouse(Vector2 axes);

  private:
    struct KeyState {
        bool held = false, down = false, up = false;
        bool pressQueued = false, releaseQueued = false;
    };
    static size_t Index(Key k) {
        size_t i = static_cast<size_t>(k);
        return i < kKeys ? i : kKeys - 1;
    }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count) + 1;  // last: a dummy

    void BeginFrame();
    bool held_ = false, downNow_ = false, downQueued_ = false, releaseQueued_ = false;
    Vector2 delta_{}, deltaQueued_{};
    float scroll_ = 0, scrollQueued_ = 0;
    std::array<KeyState, kKeys> keys_{};
    Vector2 mouse_{}, mouseQueued_{};
};

}  // namespace engine
