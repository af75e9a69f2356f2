#pragma once
// Small helpers for scripts that switch scene objects held by weak handles.
#include <string_view>

#include "engine/animator.h"
#include "engine/object.h"

namespace engine {

// Shows or hides an object that may be gone.
inline void Show(const Ref<GameObject>& obj, bool on) {
    if (auto* o = obj.get()) o->SetActive(on);
}

// Shows or hides the object a component sits on.
template <typename T>
inline void Show(const Ref<T>& component, bool on) {
    if (auto* c = component.get()) c->gameObject().SetActive(on);
}

// Plays an animator state on an object, when it has an animator.
inline void PlayState(const Ref<GameObject>& obj, std::string_view state) {
    if (auto* o = obj.get())
        if (auto* anim = o->GetComponent<Animator>()) anim->Play(std::string(state));
}

}  // namespace engine
