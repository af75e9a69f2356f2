/*
 * Turns input fed at any time into a state that holds still for a whole frame. The feeding methods
 * only fill queued fields; BeginFrame, hooked to the frame start, moves them into the fields the
 * getters read and empties the queues.
 */
#include "engine/input.h"

#include "engine/runtime.h"

namespace engine {

Input::Input(Runtime& rt) {
    rt.OnFrameStart([this] { BeginFrame(); });
}

void Input::PressPointer() {
    downQueued_ = true;
}

void Input::ReleasePointer() {
    releaseQueued_ = true;
}

void Input::MovePointer(Vector2 delta) {
    // Moves add up, so several within one frame arrive as a single delta.
    deltaQueued_ = deltaQueued_ + delta;
}

void Input::Scroll(float amount) {
    scrollQueued_ += amount;
}

bool Input::GetKey(Key k) const {
    if (k == Key::LeftAlt && leftAlt) return true;
    if (k == Key::LeftControl && leftControl) return true;
    return keys_[Index(k)].held;
}

void Input::PressKey(Key k) {
    // Key::Count shares the dummy slot with out-of-range keys; skipping it keeps that slot from
    // being pressed.
    if (k != Key::Count) keys_[Index(k)].pressQueued = true;
}

void Input::ReleaseKey(Key k) {
    if (k != Key::Count) keys_[Index(k)].releaseQueued = true;
}

void Input::MoveMouse(Vector2 axes) {
    mouseQueued_ = mouseQueued_ + axes;
}

void Input::BeginFrame() {
    downNow_ = downQueued_;
    if (downQueued_) held_ = true;
    delta_ = deltaQueued_;
    scroll_ = scrollQueued_;
    downQueued_ = false;
    deltaQueued_ = {};
    scrollQueued_ = 0;
    // A release queued with a press lets the press be seen for one frame first.
    if (releaseQueued_ && !downNow_) {
        held_ = false;
        releaseQueued_ = false;
    }
    for (KeyState& k : keys_) {
        k.down = k.up = false;
        if (k.pressQueued) {
            k.pressQueued = false;
            // A repeated press of a held key gives no second down.
            k.down = !k.held;
            k.held = true;
        } else if (k.releaseQueued) {
            k.releaseQueued = false;
            k.up = k.held;
            k.held = false;
        }
    }
    mouse_ = mouseQueued_;
    mouseQueued_ = {};
}

}  // namespace engine
