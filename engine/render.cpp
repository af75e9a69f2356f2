#include "engine/render.h"

#include "engine/runtime.h"

namespace engine {

Camera* MainCamera(Runtime& rt) {
    for (GameObject* o : rt.FindGameObjectsWithTag("MainCamera")) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (Camera* c : o->GetComponents<Camera>())
            if (c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace engine
