// The four zone scenes opened beside the driving scene.
#include "scenes/scenes.h"

namespace brontavel {

void BuildZoneScene(engine::Scene& scene, const char* zoneName) {
    scene.Create(zoneName);
}

}  // namespace brontavel
