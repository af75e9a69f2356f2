#pragma once
// Restarts the active scene: its build index (or name) loaded again, alone.
#include "engine/object.h"

namespace engine {

class SceneRestart : public Component {
  public:
    virtual void RestartScene();
};

}  // namespace engine
