/*
 * Runs a chase in which the player must outlast two police cars, and steers and steadies those
 * cars. Pursuit1 finds its objects on waking, then switches the city over and places the cars on
 * start. Its update reads the car's health, lets the escape time fall while the police are far,
 * pushes the cars during the countdown and then settles a win or a loss. PoliceDriver sets a top
 * speed from the route ahead after each navigation step, while BetterPolice corrects the car's
 * tilt in the physics step.
 */
#include "driving/police.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driving/car_additions.h"
#include "driving/vehicle_effects.h"
#include "engine/rigid_body.h"
#include "engine/scene_util.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

// ---- police mode

engine::Ref<GameObject>& ModoPolicia::BuildingAt(int i) {
    // The table maps a number to its separately named field and returns a reference to the field
    // itself. There is no bounds check, so callers must stay within kBuildings, counting from 1.
    engine::Ref<GameObject>* all[] = {&Building1,  &Building2,  &Building3,  &Building4,  &Building5,
                                      &Building6,  &Building7,  &Building8,  &Building9,  &Building10,
                                      &Building11, &Building12, &Building13, &Building14, &Building15,
                                      &Building16, &Building17};
    return *all[i - 1];
}

engine::Ref<GameObject>& ModoPolicia::DecorationAt(int i) {
    engine::Ref<GameObject>* all[] = {
        &Decoration1,  &Decoration2,  &Decoration3,  &Decoration4,  &Decoration5,  &Decoration6,
        &Decoration7,  &Decoration8,  &Decoration9,  &Decoration10, &Decoration11, &Decoration12,
        &Decoration13, &Decoration14, &Decoration15, &Decoration16};
    return *all[i - 1];
}

void ModoPolicia::PoliceMode() {
    Show(ObtimizeZone, false);
    Show(DispositivoPolicial, true);
    for (int i = 1; i <= kBuildings; ++i) Show(BuildingAt(i), true);
    for (int i = 1; i <= kDecorations; ++i) Show(DecorationAt(i), true);
}

// ---- the escape

GameAiCarController* Pursuit1::Driver(int i) const {
    // Any number other than 1 means the second car. The component is looked up on every call, so
    // callers test for null instead of keeping a pointer.
    GameObject* car = (i == 1 ? PoliceCar1 : PoliceCar2).get();
    return car ? car->GetComponent<GameAiCarController>() : nullptr;
}

GameCarController* Pursuit1::Controller(int i) const {
    GameObject* car = (i == 1 ? PoliceCar1 : PoliceCar2).get();
    return car ? car->GetComponent<GameCarController>() : nullptr;
}

void Pursuit1::Awake() {
    MissionRun::Awake();
    engine::Runtime& r = rt();
    if (GameObject* m = r.Find("THE MANAGER")) PoliceModeScript = m->GetComponent<ModoPolicia>();
    if (GameObject* o = r.Find("SliderHuirPolicia")) SliderHuirPolicia = o->GetComponent<engine::Slider>();
    PoliciaCerca = r.Find("PoliciaCerca");
    if (GameObject* o = r.Find("SoundSiren")) SoundSiren = o->GetComponent<engine::AudioSource>();
    MarcasMisiones = r.Find("MarcasMisiones");
    BrujulasMisiones = r.Find("BrujulasMisiones");
    PoliceCar1 = r.Find("PoliceCar1");
    PoliceCar2 = r.Find("PoliceCar2");
}

void Pursuit1::Start() {
    Car = rt().Find("Player(Clone)");
    if (auto* mode = PoliceModeScript.get()) mode->PoliceMode();
    if (GameObject* car = Car.get()) {
        CarDañoScript = car->GetComponent<CarDamage>();
        // Damage is counted for the length of the chase; Update switches it off again at either
        // outcome.
        if (auto* damage = CarDañoScript.get()) damage->SetEnabled(true);
    }
    Show(ControllerButtons, false);
    StartRun();
    HideCourseHud();
    Show(TextoObjetivoEntregas, false);
    Show(TextoObjetivos, false);
    Show(FinalTime, false);
    Show(TextTimer, false);
    // The player starts 10 m ahead along x (-1285 against -1295), with the police 4 m to either
    // side of its line in z.
    if (GameObject* car = Car.get()) PlaceCar(*car, kStart, kStartYaw);
    if (GameObject* p = PoliceCar1.get()) PlaceCar(*p, kPolice1Start, kStartYaw);
    if (GameObject* p = PoliceCar2.get()) PlaceCar(*p, kPolice2Start, kStartYaw);
    HideAll({SoundCountMoney, SoundCountdown});
    BindButtons();
    ShowBalance();
    Timer = TiempoParaHuir = kEscapeTime;
}

// Health is read before the outcome tests, and the two outcomes need opposite health, so one frame
// cannot run both. If time runs out in the frame the car is wrecked, the loss wins. The branch for
// the outcome keeps running in later frames, which lets EndSteps and WonResult advance by dt.
void Pursuit1::Update() {
    const float dt = rt().time().deltaTime;
    // Health is frozen once there is an outcome, so later damage cannot turn a win into a loss.
    if (!won() && !lost())
        if (auto* damage = CarDañoScript.get()) DañoFloat = damage->SaludCar;
    // The share of escape time still left, for the slider: 45 of 60 s gives 0.75. The test avoids
    // dividing by zero.
    HuirFloat = TiempoParaHuir > 0 ? Timer / TiempoParaHuir : 0;
    if (auto* s = SliderHuirPolicia.get()) s->SetValue(HuirFloat);
    VideoFlags();
    PoliceDistance(dt);
    CountdownStep(dt);
    CameraStep();
    RollingStart();
    if (Timer <= 0 && DañoFloat > 0) {
        engine::PlayState(ControllerButtons, "DegradadoNegativo");
        engine::PlayState(PanelPursuit, "DegradadoNegativo");
        completed = 1;
        EndSteps(dt);
        SetPlayerPosition(false);
        Show(MisionSuperedaText, true);
        WonResult(dt);
        StopPolice();
        if (auto* damage = CarDañoScript.get()) damage->SetEnabled(false);
    }
    if (DañoFloat <= 0) {
        engine::PlayState(ControllerButtons, "DegradadoNegativo");
        engine::PlayState(PanelPursuit, "DegradadoNegativo");
        StopPolice();
        noCompleted = 1;
        EndSteps(dt);
        LostResult();
        if (auto* damage = CarDañoScript.get()) damage->SetEnabled(false);
    }
    ButtonSwap(dt);
    BalanceStep(dt);
}

void Pursuit1::TimerOn() {
    Timer -= rt().time().deltaTime;
}

void Pursuit1::PoliceDistance(float dt) {
    GameObject* car = Car.get();
    // Infinity stands for "nobody near": with no player or no police car found, the siren is
    // silent and the escape time can run.
    float d = std::numeric_limits<float>::infinity();
    if (car) {
        const engine::Vector3 at = car->transform().position();
        if (GameObject* p = PoliceCar1.get()) d = std::min(d, distancia1 = engine::Vector3::Distance(at, p->transform().position()));
        if (GameObject* p = PoliceCar2.get()) d = std::min(d, distancia2 = engine::Vector3::Distance(at, p->transform().position()));
    }
    if (d < kSafeDistance) {
        engine::PlayState(PoliciaCerca, "DegradadoPositivo");
        // The siren fades with distance: 0.75 at 15 m, close to 0 just under 60 m. At exactly 60 m
        // the other branch applies.
        if (auto* s = SoundSiren.get()) s->SetVolume(1 - d / kSafeDistance);
    } else {
        if (auto* s = SoundSiren.get()) s->SetVolume(0);
        // Time falls only while the player is clear of both cars. Coming close pauses it without
        // resetting it, so separate stretches add up.
        if (StartTimer == 1) {
            Timer -= dt;
            engine::PlayState(PoliciaCerca, "DegradadoNegativo");
        }
    }
}

void Pursuit1::RollingStart() {
    // The player's speed alone decides the push for all three cars: at 100 km/h they are pushed,
    // at 110 they are not. The police get slightly more force than the player. From 0.5 on the
    // countdown the pushing ends and the player gets the controls.
    if (Countdown > 0.5f) {
        for (int i = 1; i <= 2; ++i)
            if (auto* driver = Driver(i)) driver->speedLimit = kRollingKmh;
        auto* player = ControlesCoche.get();
        if (player && player->speed() < kRollingKmh) {
            if (GameObject* car = Car.get())
                if (auto* body = car->GetComponent<engine::RigidBody>())
                    body->AddForce({kPushPlayer, 0, 0});
            for (GameObject* p : {PoliceCar1.get(), PoliceCar2.get()})
                if (p)
                    if (auto* body = p->GetComponent<engine::RigidBody>()) body->AddForce({kPushPolice, 0, 0});
        }
    } else {
        Show(ControllerButtons, true);
        for (int i = 1; i <= 2; ++i)
            if (auto* driver = Driver(i)) driver->speedLimit = 0;
    }
}

// Called on every frame of a finished chase, so the brake is applied again each time.
void Pursuit1::StopPolice() {
    for (int i = 1; i <= 2; ++i)
        if (auto* c = Controller(i)) c->FrenoDeMano();
}

// ---- the police cars' driver

void PoliceDriver::AfterNavigation(float dCur) {
    GameAiCarController::AfterNavigation(dCur);
    engine::WaypointContainer* w = waypointsContainer.get();
    engine::CarController* c = car();
    const int n = w ? static_cast<int>(w->count()) : 0;
    // Fewer than three waypoints cannot describe a corner, so maximumSpeed is left as it was.
    if (n < 3 || !c) return;
    // The sharpest turn of the route within braking distance of the car's speed.
    const float v = c->speed() / 3.6f, corner = cornerSpeed / 3.6f;
    // Braking distance from v² - corner² over twice the braking rate, plus 15 m of margin. At 90
    // km/h that is (625 - 156.25) / 12 + 15, about 54 m. Below corner speed the first part is
    // clamped to 0 and 15 m remain.
    const float reach = std::max(0.0f, (v * v - corner * corner) / (2 * braking)) + 15;
    engine::Vector3 from = transform().position();
    float travelled = 0, turn = 0;
    // Walks the route from the car, point by point, keeping the largest angle. Distance is tested
    // before a point is used, so the first point beyond reach still counts; the limit of n stops
    // the walk on a route shorter than reach.
    for (int k = 0; k < n && travelled < reach; ++k) {
        const engine::Vector3 a = w->Position(currentWaypoint + k), b = w->Position(currentWaypoint + k + 1);
        engine::Vector3 d1 = a - from, d2 = b - a;
        // Height is dropped so that a slope is not taken for a corner.
        d1.y = d2.y = 0;
        travelled += d1.Magnitude();
        // Very short legs have no dependable direction and would divide by almost zero.
        if (d1.Magnitude() > 0.1f && d2.Magnitude() > 0.1f) {
            const float cosine = (d1.x * d2.x + d1.z * d2.z) / (d1.Magnitude() * d2.Magnitude());
            // Rounding can put the cosine just past 1, where acos gives NaN; the clamp prevents
            // it.
            turn = std::max(turn, std::acos(std::clamp(cosine, -1.0f, 1.0f)));
        }
        from = a;
    }
    // The limit of 0.5 rad is about 29 degrees: a right-angle corner brings the speed down to
    // cornerSpeed, a 20 degree bend leaves topSpeed.
    maximumSpeed = turn > 0.5f ? cornerSpeed : topSpeed;
}

// ---- the police cars' stabiliser

void BetterPolice::FixedUpdate() {
    engine::Transform& t = transform();
    const float yaw = t.eulerAngles().y;
    const float height = t.position().y;
    const engine::Quaternion a = t.rotation();
    // The target keeps the car's present yaw, so this never steers it.
    const engine::Quaternion b = engine::Quaternion::Euler(-5, yaw, 0);
    // The time step serves as the blend share: a step of 0.02 s moves the rotation 2% of the way.
    const float f = std::clamp(rt().time().fixedDeltaTime, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation. Flipping the sign when the dot product
    // is negative makes the blend take the short way round.
    const float s = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    engine::Quaternion q{a.x + (s * b.x - a.x) * f, a.y + (s * b.y - a.y) * f,
                         a.z + (s * b.z - a.z) * f, a.w + (s * b.w - a.w) * f};
    // Blending component by component shortens the quaternion, so it is scaled back to length 1.
    // If the length is 0 the target is used.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    t.SetRotation(len > 0 ? engine::Quaternion{q.x / len, q.y / len, q.z / len, q.w / len} : b);
    if (height > kHeight)
        if (auto* body = GetComponent<engine::RigidBody>()) body->AddForce({0, -kPushDown, 0});
}

}  // namespace brontavel
