/*
 * Keeps a lone car near its course by measuring how far it is from the checkpoint at intervals and
 * putting it back when it strays. cambiarCheckpoint sets the limit, BeforeCountdown tests against
 * it, and restartPosInCheckpoint does the move for both the test and the retry button. The move
 * also starts a clock that Update runs to hide the signs.
 */
#include "driving/solo_course.h"

#include "driving/car_additions.h"
#include "engine/scene_util.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

void SoloCourse::Awake() {
    ChallengeCourse::Awake();
    if (GameObject* o = rt().Find("ButtonRetryCheckpoint"))
        ButtonRetryCheckpoint = o->GetComponent<engine::Button>();
    MisionCompletada = rt().Find("MisionCompletada");
}

void SoloCourse::BindRetry() {
    if (auto* b = ButtonRetryCheckpoint.get())
        b->onClick.AddListener(engine::WhileAlive(this, &SoloCourse::restartPosInCheckpoint));
}

void SoloCourse::cambiarCheckpoint() {
    ChallengeCourse::cambiarCheckpoint();
    GameObject* car = Car.get();
    GameObject* checkpoint = Checkpoint.get();
    // The limit is fixed from where the car stands now: a checkpoint 200 m away allows 275 m until
    // the next one is placed.
    if (car && checkpoint)
        MaxDistance = engine::Vector3::Distance(car->transform().position(),
                                                checkpoint->transform().position()) +
                      75;
}

void SoloCourse::BeforeCountdown() {
    if (finished()) return;
    Timedistance += rt().time().deltaTime;
    if (Timedistance <= 2) return;
    GameObject* car = Car.get();
    GameObject* checkpoint = Checkpoint.get();
    if (car && checkpoint) {
        distance = engine::Vector3::Distance(car->transform().position(),
                                             checkpoint->transform().position());
        if (distance > MaxDistance) restartPosInCheckpoint();
    }
    // Reset even when the car or checkpoint is missing, so the next test waits a full interval.
    Timedistance = 0;
}

void SoloCourse::restartPosInCheckpoint() {
    GameObject* car = Car.get();
    if (!car) return;
    if (GameCarController* control = ControlCar.get()) control->RestartVehicle();
    PutOnPoint(*car, CuentaCheckpoints);
    Show(Flash, true);
    Show(WrongWay, true);
    SoundsEffects::PlaySounds(rt(), "RestartPosSoundEffect");
    // Above zero means running in Update, so the clock cannot start at 0.
    radarDisable = 0.1f;
}

void SoloCourse::Update() {
    ChallengeCourse::Update();
    if (radarDisable > 0) {
        radarDisable += rt().time().deltaTime;
        if (radarDisable > 1.25f) {
            Show(Flash, false);
            Show(WrongWay, false);
            radarDisable = 0;
        }
    }
}

void SoloCourse::LeaveDone() {
    Show(ButtonRetryCheckpoint, false);
}

}  // namespace brontavel
