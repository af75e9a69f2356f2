/*
 * Tracks one named state and its scaled running time; replaying the current state doesn't restart
 * its clock.
 */
#include "engine/animator.h"

#include "engine/runtime.h"

namespace engine {

void Animator::Play(const std::string& state) {
    if (state.empty() || state == current_) return;
    current_ = state;
    stateTime_ = 0;
    played_.Push(state);
}

void Animator::Update() {
    if (!current_.empty()) stateTime_ += rt().time().deltaTime;
}

}  // namespace engine
