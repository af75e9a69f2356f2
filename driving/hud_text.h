#pragma once
// Small helpers of the challenge and mission HUDs.
#include <string>
#include <string_view>

#include "engine/numbers.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel::hud {

// The component T of the object called `name`, or null.
template <typename T>
T* On(engine::Runtime& rt, std::string_view name) {
    engine::GameObject* o = rt.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

inline void SetText(const engine::Ref<engine::Text>& t, std::string s) {
    if (auto* text = t.get()) text->text = std::move(s);
}

// "$ 1250"
inline std::string Money(float v) { return "$ " + engine::FormatF0(v); }

}  // namespace brontavel::hud
