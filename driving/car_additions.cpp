/*
 * Adds the game's behaviour to the engine's car, camera, AI and scene restart classes through
 * their overrides. The car controller records wheel contact in LateUpdate, and the physics step
 * reads that record to level a car in the air and pull it down harder. A scene restart takes two
 * passes, the first showing the fade and the second loading the scenes.
 */
#include "driving/car_additions.h"

#include <algorithm>
#include <cmath>

#include "driving/dashboard.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "shell/interstitial.h"

namespace brontavel {

namespace {

// The object called name in the car's own hierarchy (never another car's).
engine::GameObject* FindInCar(engine::GameObject& o, std::string_view name) {
    // Searches depth first, so the first active match in child order wins. An inactive match is
    // passed over, but its children are still searched.
    for (engine::GameObject* ch : o.children()) {
        if (ch->destroyed()) continue;
        if (ch->name() == name && ch->activeSelf()) return ch;
        if (auto* found = FindInCar(*ch, name)) return found;
    }
    return nullptr;
}

// Blends along the shorter arc: q and -q are the same rotation, so b is negated when the dot
// product is negative. The result is scaled back to unit length, and a zero-length blend gives b.
engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float s = dot < 0 ? -1.0f : 1.0f;
    engine::Quaternion q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t,
                         a.z + (s * b.z - a.z) * t, a.w + (s * b.w - a.w) * t};
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 0 ? engine::Quaternion{q.x / len, q.y / len, q.z / len, q.w / len} : b;
}

}  // namespace

// ---- car controller

void GameCarController::Awake() {
    auto wheel = [&](const char* name) -> GameWheel* {
        engine::GameObject* o = FindInCar(gameObject(), name);
        return o ? o->GetComponent<GameWheel>() : nullptr;
    };
    wheelScriptS = wheel("Llanta1S");
    wheelScriptE = wheel("Llanta1E");
    wheelScriptX = wheel("Llanta1X");
    wheelScriptY = wheel("Llanta1Y");
    // With a wheel missing, SetWheels is not called and PrePhysicsStep does not count the car as
    // airborne.
    if (wheelScriptS && wheelScriptE && wheelScriptX && wheelScriptY)
        SetWheels({wheelScriptS, wheelScriptE, wheelScriptX, wheelScriptY});
}

void GameCarController::PrePhysicsStep() {
    engine::RigidBody* rb = body();
    const bool airborne = wheelScriptS && wheelScriptE && wheelScriptX && wheelScriptY &&
                          wheelScriptS->volando == 1 && wheelScriptE->volando == 1 &&
                          wheelScriptX->volando == 1 && wheelScriptY->volando == 1;
    if (!airborne || !rb) {
        flying = 0;
        return;
    }
    engine::Transform& t = transform();
    // Eases toward a pitch of -5 with no roll and the present yaw. A fixed step of 0.02 s goes 2
    // percent of the way, or 6 percent at a height of 1 or less.
    engine::Quaternion target = engine::Quaternion::Euler(-5, t.eulerAngles().y, 0);
    float blend = rt().time().fixedDeltaTime;
    if (t.position().y <= 1) blend *= 3;
    t.SetRotation(Nlerp(t.rotation(), target, std::clamp(blend, 0.0f, 1.0f)));
    flying = 1;
    // The speed is a magnitude, so the extra gravity never points up.
    speedGravity = speed() / 250;
    // At a speed of 125 the factor is 0.5, so half of gravity is added, whatever the car's mass.
    rb->AddForce(rt().Get<engine::Physics>().gravity() * speedGravity,
                 engine::ForceMode::Acceleration);
}

void GameCarController::LateUpdate() {
    CarController::LateUpdate();
    for (GameWheel* w : {wheelScriptS, wheelScriptE, wheelScriptX, wheelScriptY})
        if (w) w->volando = w->isGrounded() ? 0 : 1;
    // The lock counts from 0.1 to just past 1, about 0.9 s, then returns to 0, which lets
    // RestartVehicle work again.
    if (limitReset >= 0.1f) {
        limitReset += rt().time().deltaTime;
        if (limitReset > 1) limitReset = 0;
    }
}

// Stands the car upright 1 unit higher with its yaw kept; a car with a rigid body also gets a
// random push along the world's z and x axes. Calls during the lock do nothing, so repeated
// presses cannot stack lifts.
void GameCarController::RestartVehicle() {
    if (limitReset != 0) return;
    engine::RigidBody* rb = body();
    engine::Transform& t = transform();
    engine::Quaternion upright = engine::Quaternion::Euler(0, t.eulerAngles().y, 0);
    engine::Vector3 raised = t.position() + engine::Vector3{0, 1, 0};
    if (rb) {
        rb->Teleport(raised, upright, true);
        auto& random = rt().Get<engine::Random>();
        int k1 = random.Range(-50000, 50000);
        int k2 = random.Range(-50000, 50000);
        rb->AddForce(engine::Vector3{0, 0, 1} * static_cast<float>(k1));
        rb->AddForce(engine::Vector3{-1, 0, 0} * static_cast<float>(k2));
    } else {
        t.SetRotation(upright);
        t.SetPosition(raised);
    }
    limitReset = 0.1f;
}

void GameCarController::FrenoDeMano() {
    input.handbrake = 1;
}

// ---- camera

void GameCarCamera::Awake() {
    if (engine::GameObject* o = rt().Find("RearView"))
        rearViewB = o->GetComponent<engine::TouchButton>();
    if (engine::GameObject* o = rt().Find("NOS")) {
        NosButton = o->GetComponent<engine::TouchButton>();
        CodigoNos = o->GetComponent<NOSFIxed>();
    }
    if (rt().store().GetInt("CarSelected") == 19) {
        TPSHeight = 3.25f;
        TPSPitchAngle = 15;
    }
}

void GameCarCamera::BeforeCameraUpdate() {
    if (!rearViewB)
        if (engine::GameObject* o = rt().Find("RearView"))
            rearViewB = o->GetComponent<engine::TouchButton>();
    if (engine::TouchButton* b = rearViewB.get()) {
        if (b->pressed) {
            firts = true;
            direction = -1;
        } else if (firts) {
            // firts remembers the press, so direction is reset once on release and not overwritten
            // in every later frame.
            direction = 1;
            firts = false;
        }
    }
}

// Reversing widens the view too, as the absolute speed is used. With limits of 50 and 60, a speed
// of 75 gives 55, or 70 while nitro is held at a level of 0.15 or more, because boosting raises
// the top by 10 and reaches it at half the speed.
float GameCarCamera::ChaseFieldOfView(float speed) const {
    const float s = std::fabs(speed);
    const float lo = minimumThirdPersonFov, hi = maximumThirdPersonFov;
    // The nitro button's own flag and level; a bare touch button and the car's level else.
    bool held = false;
    float level = 0;
    if (NOSFIxed* codigo = CodigoNos.get()) {
        held = codigo->Test == 1;
        level = codigo->Nitro;
    } else {
        engine::CarController* car = player();
        level = car ? car->nitro.level / 100 : 0;
        engine::TouchButton* nos = NosButton.get();
        held = nos && nos->pressed;
    }
    if (held && level >= 0.15f)
        return lo + (hi + 10 - lo) * std::clamp(s / 75, 0.0f, 1.0f);
    return lo + (hi - lo) * std::clamp(s / 150, 0.0f, 1.0f);
}

// ---- AI

void GameAiCarController::Start() {
    AiCarController::Start();
    backWaypointPassRadius = 50;
    rb = GetComponent<engine::RigidBody>();
}

void GameAiCarController::AfterNavigation(float dCur) {
    engine::WaypointContainer* w = waypointsContainer.get();
    const int n = w ? static_cast<int>(w->count()) : 0;
    if (n == 0) return;
    if (DistanceTo(TheWaypointAI) < nextWaypointPassRadius) {
        ++TheWaypointAI;
        if (TheWaypointAI >= n) TheWaypointAI = 0;
    }
    // Too far from the current waypoint, the car steps back by one per call. Both counters must be
    // at least 1, so neither drops below zero.
    if (dCur >= static_cast<float>(backWaypointPassRadius) && currentWaypoint >= 1 &&
        totalWaypointPassed >= 1) {
        --currentWaypoint;
        --totalWaypointPassed;
    }
}

void GameAiCarController::ResetCars() {
    totalWaypointPassed = totalWaypointPassed + TheWaypointAI - 1;
    currentWaypoint = TheWaypointAI;
    if (engine::RigidBody* body = rb.get()) body->SetVelocity({});
}

// ---- scene restart

void GameSceneRestart::RestartScene() {
    if (!interstitial)
        if (engine::GameObject* o = rt().Find("AdmobInterstitial"))
            interstitial = o->GetComponent<AdmobManagerInterstitial>();
    if (AdmobManagerInterstitial* ad = interstitial.get()) ad->ShowInterstitial();
    // The first call arms the timer and shows the fade. Update calls again about 0.9 s later, and
    // with the fade now active the scenes are loaded.
    if (timer == 0) timer = 0.1f;
    engine::GameObject* fade = Fade.get();
    if (fade && fade->activeSelf()) {
        zoneMap = rt().store().GetInt("zoneMap");
        if (engine::Scene* s = rt().activeScene()) rt().LoadScene(s->buildIndex());
        // The zone scene is added after the driving scene is loaded again; a zoneMap of 0 stands
        // for scene 2.
        rt().LoadScene(zoneMap == 0 ? 2 : zoneMap, engine::LoadMode::Additive);
    }
    if (fade) fade->SetActive(true);
}

void GameSceneRestart::Update() {
    if (timer > 0) {
        timer += rt().time().deltaTime;
        if (timer > 1) {
            timer = 0;
            RestartScene();
        }
    }
}

}  // namespace brontavel
