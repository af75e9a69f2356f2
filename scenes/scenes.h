#pragma once
// The game's scenes, built as code, and the set-up of a run.
#include "engine/runtime.h"

namespace brontavel {

// Puts the build list (menu, driving, the four zones) into the runtime.
void InstallScenes(engine::Runtime& rt);

void BuildMenuScene(engine::Scene& scene);
void BuildDrivingScene(engine::Scene& scene);
void BuildZoneScene(engine::Scene& scene, const char* zoneName);

}  // namespace brontavel
