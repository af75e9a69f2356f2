#include "engine/render.h"

#include "engine/runtime.h"

namespace engine {

namespace {

// The last answer, kept until an object, a component or a tag changes.
struct MainCameraCache {
    std::uint64_t structure = 0, tags = 0;
    Ref<Camera> camera;
};

}  // namespace

Camera* MainCamera(Runtime& rt) {
    auto& cache = rt.Get<MainCameraCache>();
    if (cache.structure == rt.structureEpoch() && cache.tags == rt.tagEpoch()) return cache.camera.get();
    cache.structure = rt.structureEpoch();
    cache.tags = rt.tagEpoch();
    cache.camera = nullptr;
    for (GameObject* o : rt.FindGameObjectsWithTag("MainCamera")) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (Camera* c : o->GetComponents<Camera>())
            if (c->enabled()) {
                cache.camera = c;
                return c;
            }
    }
    return nullptr;
}

}  // namespace engine
