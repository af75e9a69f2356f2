/*
 * Turns named inputs into key events, back presses and pointer events on UI objects. Press and
 * Release use held_ to act once per change, forward real key names to Input, then walk the
 * bindings. A target with pointer handlers gets down and up events; one without is clicked on
 * press.
 */
#include "engine/key_bindings.h"

#include <algorithm>
#include <iterator>

#include "engine/device.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace engine {

namespace {

// Indexed by the value of Key, so the order must match the enum; the assertion below checks only
// the count.
constexpr const char* kNames[] = {"Space",      "Escape",      "Return",       "Tab",        "LeftShift",
                                  "RightShift", "LeftControl", "RightControl", "LeftAlt",    "RightAlt",
                                  "UpArrow",    "DownArrow",   "LeftArrow",    "RightArrow", "W",
                                  "A",          "S",           "D",            "Q",          "E",
                                  "R",          "C"};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));

template <void (PointerHandler::*Handle)(const PointerEventData&)>
bool Deliver(GameObject& o) {
    // Handlers are gathered as Refs before any is called, because a handler may change the
    // object's components. Each is then looked up again and skipped if null or inactive.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : o.components())
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) (dynamic_cast<PointerHandler*>(c)->*Handle)({});
    // True even when every handler was disabled, so Press does not fall back to a click on such a
    // target.
    return !handlers.empty();
}

}  // namespace

const char* KeyName(Key k) {
    const auto i = static_cast<size_t>(k);
    return i < std::size(kNames) ? kNames[i] : "";
}

Key KeyNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i]) return static_cast<Key>(i);
    return Key::Count;
}

void KeyBindings::Press(const std::string& input) {
    if (Held(input)) return;
    held_.push_back(input);
    // A pad input such as "pad:a" has no Key and goes only to the bindings.
    if (Key k = KeyNamed(input); k != Key::Count) rt_.Get<Input>().PressKey(k);
    for (const KeyBinding& b : bindings) {
        if (b.input != input) continue;
        if (b.target == "#back") {
            rt_.Get<Device>().PressBack();
        } else if (GameObject* o = rt_.Find(b.target)) {
            if (!Deliver<&PointerHandler::OnPointerDown>(*o)) Click(rt_, b.target);
        }
    }
}

void KeyBindings::Release(const std::string& input) {
    auto it = std::find(held_.begin(), held_.end(), input);
    if (it == held_.end()) return;
    held_.erase(it);
    if (Key k = KeyNamed(input); k != Key::Count) rt_.Get<Input>().ReleaseKey(k);
    // The back key needs no release, since Device drops it after one frame.
    for (const KeyBinding& b : bindings)
        if (b.input == input && b.target != "#back")
            if (GameObject* o = rt_.Find(b.target)) Deliver<&PointerHandler::OnPointerUp>(*o);
}

bool KeyBindings::Held(const std::string& input) const {
    return std::find(held_.begin(), held_.end(), input) != held_.end();
}

}  // namespace engine
