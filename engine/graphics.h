#pragma once
// Engine-wide rendering settings beside the device's quality level: the level-of-detail
// limit and the shadow distance, lens flares, and the background loading priority.
#include "engine/color.h"
#include "engine/object.h"

namespace engine {

class Runtime;

class Graphics {
  public:
    explicit Graphics(Runtime& rt) : rt_(rt) {}

    // Sets the device's quality level (clamped to its names). With applyExpensiveChanges
    // the platform also redoes what is costly to switch (antialiasing, shadow maps).
    void SetQualityLevel(int level, bool applyExpensiveChanges);
    // Whether the last SetQualityLevel applied the expensive changes.
    bool expensiveChangesApplied() const { return expensive_; }

    int maximumLODLevel = 0;  // levels of detail above it are never drawn
    float shadowDistance = 150;

  private:
    Runtime& rt_;
    bool expensive_ = false;
};

enum class ThreadPriority { Low, BelowNormal, Normal, High };

// How much of each frame asynchronous scene loads may take.
struct Loading {
    ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
};

// A lens flare drawn where its object's light is seen.
class LensFlare : public Component {
  public:
    float brightness = 1;
    float fadeSpeed = 3;
    Color color = Color::White();
};

}  // namespace engine
