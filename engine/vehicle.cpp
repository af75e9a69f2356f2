/*
 * Keeps a list of the enabled touch buttons and turns their held state into 1 or 0 at each frame
 * start.
 */
#include "engine/vehicle.h"

#include <algorithm>

#include "engine/runtime.h"

namespace engine {

void TouchButton::OnEnable() {
    rt().Get<TouchButtons>().Add(*this);
}

void TouchButton::OnDisable() {
    // Once removed, the button is no longer updated at frame start, so its values are reset here.
    pressed = false;
    input = 0;
    rt().Get<TouchButtons>().Remove(*this);
}

TouchButtons::TouchButtons(Runtime& rt) {
    rt.OnFrameStart([this] {
        std::erase_if(buttons_, [](const Ref<TouchButton>& b) { return !b; });
        for (auto& b : buttons_)
            b->input = b->pressed ? 1.0f : 0.0f;
    });
}

void TouchButtons::Add(TouchButton& b) {
    // Keeps a button from being listed twice.
    Remove(b);
    buttons_.emplace_back(&b);
}

void TouchButtons::Remove(TouchButton& b) {
    std::erase_if(buttons_, [&](const Ref<TouchButton>& r) { return r.get() == &b || !r; });
}

}  // namespace engine
