#pragma once
// Small helpers of the challenge and mission HUDs.
#include <string>
#include <string_view>

#include "engine/numbers.h"
#include "engine/runtime.h"
#include "engine/scene_util.h"
#include "engine/ui.h"

namespace brontavel::hud {

// The component T of the object called `name`, or null.
template <typename T>
T* On(engine::Runtime& rt, std::string_view name) {
    engine::GameObject* o = rt.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// The HUD's objects by name, as handles: the object, its text or its button (null handles
// when there is none).
struct Finder {
    engine::Runtime& rt;
    engine::Ref<engine::GameObject> obj(std::string_view name) const {
        return engine::Ref<engine::GameObject>(rt.Find(name));
    }
    engine::Ref<engine::Text> text(std::string_view name) const {
        return engine::Ref<engine::Text>(On<engine::Text>(rt, name));
    }
    engine::Ref<engine::Button> button(std::string_view name) const {
        return engine::Ref<engine::Button>(On<engine::Button>(rt, name));
    }
};

inline void SetText(const engine::Ref<engine::Text>& t, std::string s) {
    if (auto* text = t.get()) text->text = std::move(s);
}

// "$ 1250"
inline std::string Money(float v) { return "$ " + engine::FormatF0(v); }

// The start countdown: hidden above 3.5 s, " 3", " 2", " 1" and "GO!" with its sound down to
// -0.5 s, then hidden again.
inline void CountdownText(const engine::Ref<engine::Text>& text,
                          const engine::Ref<engine::GameObject>& sound, float countdown) {
    engine::Text* t = text.get();
    if (!t) return;
    if (countdown > 3.5f) {
        t->gameObject().SetActive(false);
    } else if (countdown > -0.5f) {
        t->gameObject().SetActive(true);
        t->text = countdown > 0.5f ? " " + engine::FormatF0(countdown) : "GO!";
        engine::Show(sound, true);
    } else {
        t->gameObject().SetActive(false);
        t->text = " ";
        engine::Show(sound, false);
    }
}

}  // namespace brontavel::hud
