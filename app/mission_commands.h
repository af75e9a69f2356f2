#pragma once
// The runner's report on the mission the driving scene carries.
#include <string>

#include "engine/runtime.h"

namespace brontavel {

// "mission delivery state=running countdown=0.0 timer=01:54.32 drops=1/3 point=2 ...",
// "mission police state=running countdown=0.0 escape=42.3 health=0.75 police=72.4 ...", or
// "mission none".
std::string DescribeMission(engine::Runtime& rt);

}  // namespace brontavel
