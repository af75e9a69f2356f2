#pragma once
// The runner's commands for the challenges: moving the player car to a named object, the
// autopilot, and the race report.
#include <string>
#include <string_view>

#include "engine/runtime.h"

namespace brontavel {

// The active object called `name`, or at the hierarchy path "Root/Child/Object"; null when
// there is none.
engine::GameObject* FindObjectByNameOrPath(engine::Runtime& rt, std::string_view name);

// Puts the player car on the ground at the object's position, facing the object's heading (a
// course point's direction). False with the reason when there is no car or no such object.
bool TeleportToObject(engine::Runtime& rt, std::string_view name, std::string& error);

// Switches the autopilot on or off: on, it drives the player car and every player car made
// after it (a challenge's start reloads the scene) until switched off; false without a
// player car.
bool SetAutopilot(engine::Runtime& rt, bool on, std::string& error);

// "race position=1 lap=1/2 checkpoint=0 countdown=8 timer=00:00:00" while a race runs, else
// "race none".
std::string DescribeRace(engine::Runtime& rt);

}  // namespace brontavel
