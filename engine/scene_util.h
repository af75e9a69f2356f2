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

// A listener that calls a member of a component for as long as the component lives.
template <typename T, typename... Args>
auto WhileAlive(T* self, void (T::*method)(Args...)) {
    return [ref = Ref<T>(self), method](Args... args) {
        if (T* s = ref.get()) (s->*method)(args...);
    };
}

}  // namespace engine
