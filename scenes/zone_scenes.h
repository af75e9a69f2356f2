#pragma once
// The zone scenes' streamed parts: scenes addressed by name beside a zone scene.
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace brontavel {

// "<Zone>North" and "<Zone>South" for each of the four zones.
std::vector<std::string> StreamedSceneNames();
// Registers the streamed scenes by name; call once per run, with InstallScenes.
void RegisterStreamedScenes(engine::Runtime& rt);

}  // namespace brontavel
