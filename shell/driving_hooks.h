#pragma once
// What the shell's scripts ask of driving-scene objects. The driving scripts implement these;
// the shell finds them by object name and never needs their classes.
#include "engine/object.h"
#include "engine/ui.h"

namespace brontavel {

// The HUD's ad-break panel and its countdown text (on "THE MANAGER").
class AdBreakHud {
  public:
    virtual engine::GameObject* adBreakPanel() const = 0;
    virtual engine::Text* adBreakText() const = 0;

  protected:
    ~AdBreakHud() = default;
};

// The free-roam tracker's clocks (on "GhostPlayer"), stored before a scene change.
class DistanceSaver {
  public:
    virtual void SaveDistance() = 0;

  protected:
    ~DistanceSaver() = default;
};

}  // namespace brontavel
