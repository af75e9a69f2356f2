/*
 * Logs each new line and queues it until taken.
 */
#include "engine/notices.h"

#include "engine/runtime.h"

namespace engine {

void Notices::Say(std::string line) {
    // The set outlasts Take, so taken lines stay said.
    if (!said_.insert(line).second) return;
    rt_.log().Write(line);
    fresh_.push_back(std::move(line));
}

std::vector<std::string> Notices::Take() {
    std::vector<std::string> out;
    out.swap(fresh_);
    return out;
}

}  // namespace engine
