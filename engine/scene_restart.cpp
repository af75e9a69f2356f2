/*
 * Reloads the active scene, by name when its build index is negative; without one, does nothing.
 */
#include "engine/scene_restart.h"

#include "engine/runtime.h"

namespace engine {

void SceneRestart::RestartScene() {
    Scene* s = rt().activeScene();
    if (!s) return;
    if (s->buildIndex() >= 0)
        rt().LoadScene(s->buildIndex());
    else
        rt().LoadScene(s->name());
}

}  // namespace engine
