/*
 * Requests a zone's scene when the player's trigger enters, at most once per opener.
 */
#include "driving/world_objects.h"

#include "engine/runtime.h"

namespace brontavel {

void ZoneSceneOpener::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl") || sceneName.empty()) return;
    for (engine::Scene* s : rt().openScenes())
        if (s->name() == sceneName) return;
    // Covers the time when the load is requested but the scene is not yet among the open ones.
    if (requested_) return;
    requested_ = true;
    rt().LoadSceneAsync(sceneName, engine::LoadMode::Additive);
}

}  // namespace brontavel
