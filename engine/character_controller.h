#pragma once
// A capsule that walks: moved by code, it slides over nothing and stands on the solid
// colliders below it. Its transform position is the capsule's centre.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class CharacterController : public Component {
  public:
    float height = 2;
    float radius = 0.5f;
    float skinWidth = 0.08f;
    float gravity = 9.81f;  // units per second squared, used by SimpleMove

    // Moves by motion (world units). A downward part stops on the first solid collider
    // below the capsule's foot.
    void Move(Vector3 motion);
    // Moves at speed (units per second; its y is ignored) for this frame, falling under
    // gravity while nothing is below. True when it stands on ground afterwards.
    bool SimpleMove(Vector3 speed);

    bool isGrounded() const { return grounded_; }
    float verticalSpeed() const { return fallSpeed_; }

  private:
    bool grounded_ = false;
    float fallSpeed_ = 0;
};

}  // namespace engine
