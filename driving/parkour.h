#pragma once
// The parkour trial: one run of checkpoints through the course's jumps and obstacles, won by
// finishing within the class's time to beat; and the speed zones that double the torque of
// the weakest class's car while it is inside them.
#include "driving/solo_course.h"

namespace brontavel {

class Parkour : public SoloCourse {
  public:
    float tiempoABatir = 60;  // s, before the class change
    int ParkourInt = 0;

    engine::Ref<engine::Text> TextTimeObjetivo, TextCheckpoints, TextCheckpointsTotal;

    int number() const override { return ParkourInt; }
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

  protected:
    ChallengeKind kind() const override { return ChallengeKind::Parkour; }
    bool Won() const override { return Timer <= tiempoABatir; }
};

// A speed zone: for a class "D" car, the engine torque is doubled while the car's trigger is
// inside, and given back when it leaves or when the zone goes (switched off or destroyed).
class FasterZone : public engine::Component {
  public:
    engine::Ref<GameCarController> ControlesCoche;
    std::string rangeRace;
    engine::Ref<Parkour> parkourScript;
    float power = 0;  // the car's torque when the zone started

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

  private:
    void GiveBack();
    bool inside_ = false;
};

}  // namespace brontavel
