#pragma once
// A course the player drives alone (the radar-gate run and the parkour trial): every 2 s the
// car's distance to the checkpoint is checked against the distance it had when the
// checkpoint was placed plus 75 m, and a car beyond it is put back at the last checkpoint
// passed, as the retry button does; a flash and the wrong-way sign show for about 1.15 s.
#include "driving/course.h"

namespace brontavel {

class SoloCourse : public ChallengeCourse {
  public:
    float distance = 0;      // the car's distance to the checkpoint at the last check
    float MaxDistance = 0;   // the distance allowed
    float Timedistance = 0;  // the 2 s check clock
    float radarDisable = 0;  // the flash clock

    engine::Ref<engine::Button> ButtonRetryCheckpoint;
    engine::Ref<engine::GameObject> MisionCompletada;

    // Back to the last checkpoint passed (0.5 higher, level with its yaw), or to the start
    // pose before the first checkpoint of the lap.
    void restartPosInCheckpoint();

    void Awake() override;
    void Update() override;

  protected:
    const engine::Ref<engine::GameObject>& WonBadge() const override { return MisionCompletada; }
    void BeforeCountdown() override;  // the off-course check
    void cambiarCheckpoint() override;
    void LeaveDone() override;
    // Adds the retry to "ButtonRetryCheckpoint".
    void BindRetry();
};

}  // namespace brontavel
