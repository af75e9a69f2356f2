#pragma once
// The asset lists the game ships with, as they were when it was built: what it falls back on
// when the asset folder's copies can't be used.
#include <string_view>

namespace brontavel {

// Resources/SceneControllerSettings.txt
std::string_view ShippedSceneList();
// Resources/clips.txt
std::string_view ShippedClipList();

}  // namespace brontavel
