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
    deltaQueued_ = deltaQueued_ + delta;
}

void Input::Scroll(float amount) {
    scrollQueued_ += amount;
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
}

}  // namespace engine
