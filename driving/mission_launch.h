#pragma once
// How the player reaches the two missions: a marker in the world offers a mission while the
// car stands in it; its start button reloads the driving scene, which then carries that
// mission from its creation. The request lives for the run only and is taken by the next
// driving scene that is built.
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

enum class Mission { None = 0, Delivery = 1, Police = 2 };

// The mission the next driving scene carries.
struct MissionRequest {
    Mission next = Mission::None;
    // A driving scene is on its way for the request: a second press before it is built changes
    // only what it carries.
    bool loading = false;
    // Returns the request and clears it.
    Mission Take() {
        Mission m = next;
        next = Mission::None;
        loading = false;
        return m;
    }
};

// Reloads the driving scene with the City, carrying `m` (None: free roam); called again before
// that scene is built, it only replaces `m`. The tracker's clocks are stored first.
void LoadMissionScene(engine::Runtime& rt, Mission m);

// A marker volume: shows its panel while the player car is inside; its button starts the
// mission.
class MisionMarker : public engine::Component {
  public:
    Mission mission = Mission::Delivery;
    engine::Ref<engine::GameObject> PanelMision;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void StartMision();
};

}  // namespace brontavel
