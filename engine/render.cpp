#include "engine/render.h"

#include "engine/runtime.h"

namespace engine {

namespace {

// The last answer, kept until an object, a component or a tag changes; and every object
// tagged so, in order, kept while objects were only switched on or off.
struct MainCameraCache {
    std::uint64_t structure = 0, tags = 0, hierarchy = 0;
    Ref<Camera> camera;
    std::vector<GameObject*> tagged;
};

}  // namespace

Camera* MainCamera(Runtime& rt) {
    auto& cache = rt.Get<MainCameraCache>();
    if (cache.structure == rt.structureEpoch() && cache.tags == rt.tagEpoch()) return cache.camera.get();
    if (cache.hierarchy != rt.hierarchyEpoch() || cache.tags != rt.tagEpoch()) {
        cache.tagged.clear();
        rt.ForEachObject([&](GameObject& o) {
            if (o.tag() == "MainCamera") cache.tagged.push_back(&o);
        });
        cache.hierarchy = rt.hierarchyEpoch();
    }
    cache.structure = rt.structureEpoch();
    cache.tags = rt.tagEpoch();
    cache.camera = nullptr;
    for (GameObject* o : cache.tagged) {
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
