/*
 * Moves a capsule using one downward ray as its only collision test, so sideways motion is never
 * blocked. SimpleMove turns speeds into a frame's step, and Move sets the grounded_ flag it then
 * reads.
 */
#include "engine/character_controller.h"

#include "engine/physics.h"
#include "engine/runtime.h"

namespace engine {

void CharacterController::Move(Vector3 motion) {
    Transform& t = transform();
    Vector3 pos = t.position() + Vector3{motion.x, 0, motion.z};
    grounded_ = false;
    if (motion.y < 0) {
        const float half = height * 0.5f;
        RaycastHit hit;
        // With height 2, skinWidth 0.08 and motion.y -0.1 the ray reaches 1 + 0.1 + 0.08 = 1.18
        // below the centre.
        const float reach = half + -motion.y + skinWidth;
        if (rt().Get<Physics>().Raycast(pos, {0, -1, 0}, reach, &hit)) {
            pos.y = hit.point.y + half;
            grounded_ = true;
        } else {
            pos.y += motion.y;
        }
    } else {
        pos.y += motion.y;
    }
    t.SetPosition(pos);
}

bool CharacterController::SimpleMove(Vector3 speed) {
    const float dt = rt().time().deltaTime;
    fallSpeed_ -= gravity * dt;
    Move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    // Without this reset the fall speed would keep growing while standing.
    if (grounded_) fallSpeed_ = 0;
    return grounded_;
}

}  // namespace engine
