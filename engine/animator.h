#pragma once
// A state player without clips: it knows which named state is current, how long it has run,
// and the newest plays that changed the state, for tests and the runner to read.
#include <deque>
#include <string>

#include "engine/object.h"
#include "engine/recent.h"

namespace engine {

class Animator : public Component {
  public:
    // Makes `state` current with its time reset to 0, and records the play. Playing the state
    // that is already current changes nothing. Plays are taken while the animator is disabled
    // or its object inactive too (the state is set, as on a state machine); only stateTime
    // waits for it to run again. An empty name is ignored.
    void Play(const std::string& state);

    const std::string& currentState() const { return current_; }
    // Scaled seconds the current state has run while the animator was running.
    float stateTime() const { return stateTime_; }
    // The newest plays that changed the state (at most Recent::kDefaultCapacity), oldest
    // first.
    const std::deque<std::string>& played() const { return played_.items(); }

    void Update() override;

  private:
    std::string current_;
    float stateTime_ = 0;
    Recent<std::string> played_;
};

}  // namespace engine
