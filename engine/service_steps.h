#pragma once
// The start-up steps the service stand-ins have taken, across services, in the order they
// happened: "ads initialize", "ads load banner", "analytics collection on", ... The runner's
// `services` report reads them; only the newest are kept.
#include <deque>
#include <string>

#include "engine/recent.h"

namespace engine {

class ServiceSteps {
  public:
    void Record(std::string step) { steps_.Push(std::move(step)); }
    // The newest steps (at most Recent::kDefaultCapacity), oldest first.
    const std::deque<std::string>& steps() const { return steps_.items(); }
    // Steps so far, those no longer kept included.
    unsigned long long count() const { return steps_.total(); }

  private:
    Recent<std::string> steps_;
};

}  // namespace engine
