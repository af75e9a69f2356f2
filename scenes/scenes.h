#pragma once
// The game's scenes, built as code, and the set-up of a run.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace brontavel {

// Puts the build list (menu, driving, the four zones) into the runtime.
void InstallScenes(engine::Runtime& rt);

// The scenes a run can start with, which open alone: the menu, the driving scene and the
// test grounds.
const std::vector<std::string>& StartSceneNames();
// A zone scene or a zone's streamed part: it opens only beside the driving scene.
bool OpensBesideDriving(std::string_view name);

void BuildMenuScene(engine::Scene& scene);
void BuildDrivingScene(engine::Scene& scene);
void BuildZoneScene(engine::Scene& scene, const char* zoneName);

}  // namespace brontavel
