/*
 * Runs a lap race against up to five computer-driven cars. RaceAI creates and places one opponent
 * and moves its own trigger from checkpoint to checkpoint. PosicionPlayer counts the waypoints the
 * player has passed, and Posiciones6Player compares that count with the opponents' to find the
 * place, asking Race for distances to settle a tie for the lead. Race reads the place and the
 * waypoint indices back for the wrong-way sign and the respawn, and stops the opponents at the
 * end. The cars are found by name, so they must exist before Race::Start looks for them.
 */
#include "driving/race.h"

#include <algorithm>
#include <climits>

#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "engine/scene_util.h"
#include "shell/sounds_effects.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

namespace {

constexpr std::string_view kRaceHidden[] = {
    "Primero", "Ultimo", "BCollectx2", "BCollect", "ButtonRestart", "ButtonGoToGarage",
    "ButtonSiguientePrueba", "TextCountdown", "InfoLap", "InfoRace", "PanelFinish",
    "PanelSuperior", "PanelX2", "Flash", "WrongWay", "SoundCountMoney", "SoundCountdown",
    // the other kinds' and the missions' objects
    "PanelPursuit", "SliderRadar", "PanelActualSpeed", "TextFinalSpeed", "ButtonRetryCheckpoint",
    "TextTimeObjetivo", "TextObjetivoEntrega", "TextCheckpoints", "TextObjetivoParkour",
    "MisionCompletada", "BienHecho", "TextObjetivoPursuit", "TextObjetivoRadar"};

// Race, RaceAI and Posiciones6Player all build the name here, so they agree on it. Opponents are
// numbered 1 to 5, while their fields run from Car2 to Car6: opponent 1 is Car2.
std::string OpponentName(int k) {
    return "CarAI" + std::to_string(k) + "(Clone)";
}

float YawOf(const engine::Ref<GameObject>& marker) {
    GameObject* o = marker.get();
    auto* dir = o ? o->GetComponent<DirectionCheckpoint>() : nullptr;
    // A missing marker or a marker without a direction gives yaw 0.
    return dir ? dir->rotationDir : 0;
}

void Place(GameObject& car, engine::Vector3 pos, engine::Quaternion rot, bool stop) {
    // A car with a rigid body is moved through it, so that physics and transform do not disagree;
    // `stop` matters only there.
    if (auto* body = car.GetComponent<engine::RigidBody>())
        body->Teleport(pos, rot, stop);
    else {
        car.transform().SetPosition(pos);
        car.transform().SetRotation(rot);
    }
}

}  // namespace

// ---- race

GameObject* Race::Opponent(int k) const {
    const engine::Ref<GameObject>* cars[] = {&Car2, &Car3, &Car4, &Car5, &Car6};
    // Numbers outside 1 to 5 give null, the same answer as a missing car, so loops need a single
    // test.
    return k >= 1 && k <= 5 ? cars[k - 1]->get() : nullptr;
}

GameCarController* Race::OpponentControl(int k) const {
    const engine::Ref<GameCarController>* c[] = {&ControlAI2, &ControlAI3, &ControlAI4,
                                                 &ControlAI5, &ControlAI6};
    return k >= 1 && k <= 5 ? c[k - 1]->get() : nullptr;
}

GameAiCarController* Race::OpponentDriver(int k) const {
    const engine::Ref<GameAiCarController>* d[] = {&AI2, &AI3, &AI4, &AI5, &AI6};
    return k >= 1 && k <= 5 ? d[k - 1]->get() : nullptr;
}

float& Race::Distancia(int car) {
    float* d[] = {&DistanciaCar1, &DistanciaCar2, &DistanciaCar3,
                  &DistanciaCar4, &DistanciaCar5, &DistanciaCar6};
    // Here 1 is the player and 2 to 6 are the opponents, one higher than in Opponent(). The clamp
    // keeps the reference valid: 0 gives car 1 and 9 gives car 6.
    return *d[std::clamp(car, 1, 6) - 1];
}

void Race::Awake() {
    ChallengeCourse::Awake();
    if (GameObject* car = Car.get()) {
        ProgresoPlayer = car->GetComponent<PosicionPlayer>();
        // The tracker counts only for the race; FinishFrame and LeaveDone switch it off again.
        if (auto* tracker = ProgresoPlayer.get()) tracker->SetEnabled(true);
    }
}

void Race::Start() {
    auto& store = rt().store();
    engine::Ref<GameObject>* cars[] = {&Car2, &Car3, &Car4, &Car5, &Car6};
    // RaceAI::Awake creates these cars, so it has to run before this lookup. A car that is not
    // found leaves an empty reference, which later loops skip.
    for (int k = 1; k <= 5; ++k) *cars[k - 1] = rt().Find(OpponentName(k));
    coins = store.GetInt("coins");
    RaceInt = store.GetInt("RaceInt");
    CalculeReward();

    engine::Ref<GameCarController>* controls[] = {&ControlAI2, &ControlAI3, &ControlAI4,
                                                  &ControlAI5, &ControlAI6};
    engine::Ref<GameAiCarController>* drivers[] = {&AI2, &AI3, &AI4, &AI5, &AI6};
    for (int k = 0; k < 5; ++k)
        if (GameObject* car = cars[k]->get()) {
            *controls[k] = car->GetComponent<GameCarController>();
            *drivers[k] = car->GetComponent<GameAiCarController>();
        }
    Countdown = 8;
    if (auto* t = TextLapsTotal.get()) t->text = "/" + std::to_string(laps());

    if (GameObject* root = challengeRoot.get())
        if (engine::Transform* m = root->transform().Find("RaceManager"))
            positions = m->gameObject().GetComponent<Posiciones6Player>();
    // Ranking begins here, after the cars have been looked up.
    if (auto* p = positions.get()) p->SetEnabled(true);

    HideAtStart(kRaceHidden);
    PlaceOnStart();
    BindButtons();
    ShowBalance();
    cambiarCheckpoint();
    Vuelta = 1;
    if (auto* t = TextLaps.get()) t->text = " 1";
    // Exactly 25000 does not double the reward; it has to be more.
    if (RewardCoins > 25000) floatRewardMultiplicator = 2;
    LogStart();
}

void Race::BeforeCountdown() {
    const float dt = rt().time().deltaTime;
    if (auto* p = positions.get()) PosPlayer = p->Posicion;
    if (auto* tracker = ProgresoPlayer.get()) {
        currentWayPlayer = tracker->currentWaypoint;
        currentTheWayPlayer = tracker->TheWaypoint;
    }
    // TheWaypoint stays put while the car backs off and currentWaypoint falls. A gap of 1 is
    // tolerated: 4 against 5 is fine, 4 against 6 is the wrong way.
    const bool wrong = currentTheWayPlayer > currentWayPlayer + 1;
    // Once shown, the sign is held for more than 2 s so that it does not flicker. When the hold
    // ends, the direction is judged again in the same frame.
    if (StartTimerWrongWay == 1) {
        TimerWrongWay += dt;
        if (TimerWrongWay > 2) {
            TimerWrongWay = 0;
            StartTimerWrongWay = 0;
        }
    }
    if (StartTimerWrongWay == 0) {
        if (wrong) {
            StartTimerWrongWay = 1;
            Show(WrongWay, true);
        } else {
            Show(WrongWay, false);
        }
    }
    // Driving back until the index is down to 1 or 0 puts the car on its current checkpoint.
    // RestarOne then makes the indices equal, which ends the wrong-way state.
    if (!respawn && currentWayPlayer <= 1 && wrong) {
        if (GameObject* car = Car.get()) PutOnPoint(*car, CuentaCheckpoints);
        SoundsEffects::PlaySounds(rt(), "RestartPosSoundEffect");
        if (auto* tracker = ProgresoPlayer.get()) tracker->RestarOne();
        Show(Flash, true);
        respawn = true;
    }
    // For about 3 s after a respawn the flash stays on and another respawn is blocked.
    if (respawn) {
        respawnTime += dt;
        if (respawnTime > 3) {
            Show(Flash, false);
            respawn = false;
            respawnTime = 0;
        }
    }
}

void Race::Hold(bool held) {
    ChallengeCourse::Hold(held);
    // The opponents are held and released in the same call as the base course, so the start is
    // shared.
    for (int k = 1; k <= 5; ++k)
        if (GameCarController* c = OpponentControl(k)) c->canControl = !held;
}

void Race::FinishFrame() {
    for (int k = 1; k <= 5; ++k) {
        // The driver goes off before its input is cleared; otherwise it could write a new throttle
        // afterwards.
        if (GameAiCarController* d = OpponentDriver(k)) d->SetEnabled(false);
        if (GameCarController* c = OpponentControl(k)) {
            c->input = {};  // the switched-off driver's last throttle is let go
            c->FrenoDeMano();
        }
    }
    if (auto* tracker = ProgresoPlayer.get()) tracker->SetEnabled(false);
}

void Race::LeaveDone() {
    PosPlayer = 0;
    for (int k = 1; k <= 5; ++k)
        if (GameObject* car = Opponent(k)) rt().Destroy(car);
    if (auto* tracker = ProgresoPlayer.get()) tracker->SetEnabled(false);
    // Destroys the whole object that carries the ranking, which also ends its updates.
    if (auto* p = positions.get()) rt().Destroy(&p->gameObject());
}

void Race::CalculateDistance() {
    // Distances stay as they were once the race is finished.
    if (finished()) return;
    GameObject* c1 = Check1.get();
    GameObject* c2 = Check2.get();
    if (!c1 || !c2) return;
    float* first[] = {&Check1Car1, &Check1Car2, &Check1Car3, &Check1Car4, &Check1Car5, &Check1Car6};
    float* second[] = {&Check2Car1, &Check2Car2, &Check2Car3, &Check2Car4, &Check2Car5, &Check2Car6};
    for (int i = 1; i <= 6; ++i) {
        GameObject* car = i == 1 ? Car.get() : Opponent(i - 1);
        if (!car) continue;
        const engine::Vector3 p = car->transform().position();
        *first[i - 1] = engine::Vector3::Distance(p, c1->transform().position());
        *second[i - 1] = engine::Vector3::Distance(p, c2->transform().position());
        // The mean distance to the two checkpoints, used to compare cars with equal waypoint
        // counts: 30 m and 90 m give 60. A missing car keeps its last value.
        Distancia(i) = (*first[i - 1] + *second[i - 1]) / 2;
    }
}

// ---- opponents

void RaceAI::Awake() {
    posPlayerObj = rt().Find("PathPlayer");
    posCheckpoint = rt().Find("Path0");
    const std::string& name = gameObject().name();
    // The opponent's number is the sixteenth character of the object's name, so '3' there means
    // opponent 3. Shorter names give 0. The range tests in the three setup methods turn away
    // whatever is not 1 to 5, so renaming these objects can remove an opponent.
    num = name.size() > 15 ? name[15] : 0;
    numInt = num ? num - '0' : 0;
    if (GameObject* o = rt().Find("CheckpointPlayer")) raceScript = o->GetComponent<Race>();
    // The order matters: loadCar needs the race found above for its class, findCar needs the car
    // just created, and createCarInPos needs the car found.
    loadCar();
    findCar();
    createCarInPos();
    if (GameObject* p = posCheckpoint.get()) {
        transform().SetPosition(p->transform().position());
        transform().SetRotation(p->transform().rotation());
    }
}

void RaceAI::loadCar() {
    if (Race* race = raceScript.get()) range = race->rangeRace;
    if (numInt < 1 || numInt > 5) return;
    // Class and number make up the path: class "C" and number 2 load "AI_Cars/C/CarAI2". Without a
    // template no car is created, and the later steps do nothing.
    const engine::Template* t = rt().Get<engine::Resources>().LoadTemplate(
        "AI_Cars/" + range + "/CarAI" + std::to_string(numInt));
    if (t) rt().Instantiate(*t);
}

void RaceAI::findCar() {
    if (numInt < 1 || numInt > 5) return;
    Car = rt().Find(OpponentName(numInt));
}

void RaceAI::createCarInPos() {
    if (numInt < 1 || numInt > 5) return;
    posPlayerAI = rt().Find("PathPlayerAI" + std::to_string(numInt));
    GameObject* car = Car.get();
    GameObject* marker = posPlayerAI.get();
    if (!car || !marker) return;
    // The position comes from the opponent's own marker but the yaw from the player's, so the
    // whole grid faces the same way.
    Place(*car, marker->transform().position(),
          engine::Quaternion::Euler(0, YawOf(posPlayerObj), 0), true);
}

void RaceAI::Start() {
    if (GameObject* car = Car.get()) ProgresoJugador = car->GetComponent<GameAiCarController>();
    // Kept for Update, which returns the car here if it turns back before its first checkpoint.
    if (GameObject* marker = posPlayerAI.get()) initialPos = marker->transform().position();
    initialRot = engine::Quaternion::Euler(0, YawOf(posPlayerObj), 0);
    coll = GetComponent<engine::Collider>();
}

void RaceAI::Update() {
    GameAiCarController* driver = ProgresoJugador.get();
    GameObject* car = Car.get();
    if (!driver || !car) return;
    const float dt = rt().time().deltaTime;
    currentWayPlayer = driver->currentWaypoint;
    currentTheWayPlayer = driver->TheWaypointAI;
    // Respawning doubles as a pause: for about 3 s after a reset the wrong-way test is skipped,
    // giving the driver time to get going.
    if (respawn) {
        respawnTime += dt;
        if (respawnTime > 3) {
            respawn = false;
            respawnTime = 0;
        }
    } else if (currentWayPlayer + 1 < currentTheWayPlayer && currentWayPlayer <= 1) {
        engine::Vector3 pos = initialPos;
        engine::Quaternion rot = initialRot;
        // The count names the next checkpoint, so the last one passed is one lower: a count of 2
        // resets to "Path1". The offset puts the car 5 m along x and half a metre up. At 0, also
        // just after a completed lap, the starting place is used.
        if (CuentaCheckpoints >= 1)
            if (GameObject* p = rt().Find("Path" + std::to_string(CuentaCheckpoints - 1))) {
                auto* dir = p->GetComponent<DirectionCheckpoint>();
                pos = p->transform().position() + engine::Vector3{5, 0.5f, 0};
                rot = engine::Quaternion::Euler(0, dir ? dir->rotationDir : 0, 0);
            }
        Place(*car, pos, rot, true);
        // The driver's own progress is reset together with the position, before the pause begins.
        driver->ResetCars();
        respawn = true;
        respawnTime += dt;
    }
    // Turns the trigger back on about a second after a hit, by which time it has been moved to the
    // next checkpoint.
    if (auto* c = coll.get(); c && !c->enabled()) {
        timerColl += dt;
        if (timerColl > 1) {
            c->SetEnabled(true);
            timerColl = 0;
        }
    }
}

void RaceAI::OnTriggerEnter(engine::Collider& other) {
    // Only this opponent's own car counts. Tags run one higher than numbers: opponent 1 carries
    // "Car2".
    if (numInt < 1 || !other.gameObject().CompareTag("Car" + std::to_string(numInt + 1))) return;
    ++CuentaCheckpoints;
    // Switched off before it moves, so the same pass cannot be counted twice.
    if (auto* c = coll.get()) c->SetEnabled(false);
    cambiarCheckpoint();
}

void RaceAI::cambiarCheckpoint() {
    Race* race = raceScript.get();
    // Despite its name, this holds the number of checkpoints in one lap.
    const int laps = race ? race->numTotalCheckpointsLap : 0;
    std::string target;
    // The count wraps at the end of a lap: with 12 checkpoints, the 12th hit sets it to 0 and
    // sends the trigger to "Path0" instead of "Path12".
    if (CuentaCheckpoints == laps) {
        CuentaCheckpoints = 0;
        target = "Path0";
    } else {
        target = "Path" + std::to_string(CuentaCheckpoints);
    }
    // If the target is missing, the trigger stays where it is.
    if (GameObject* p = rt().Find(target)) {
        posCheckpoint = p;
        transform().SetPosition(p->transform().position());
        transform().SetRotation(p->transform().rotation());
    }
}

// ---- the player's progress

void PosicionPlayer::Start() {
    rb = GetComponent<engine::RigidBody>();
    WayGO = rt().Find("Waypoints Container");
    if (GameObject* w = WayGO.get()) waypointsContainer = w->GetComponent<engine::WaypointContainer>();
}

void PosicionPlayer::Update() {
    // The route may not be there yet at Start, so the lookup is repeated until it succeeds.
    if (!waypointsContainer) {
        WayGO = rt().Find("Waypoints Container");
        if (GameObject* w = WayGO.get()) waypointsContainer = w->GetComponent<engine::WaypointContainer>();
    }
    engine::WaypointContainer* w = waypointsContainer.get();
    const int n = w ? static_cast<int>(w->count()) : 0;
    // With no waypoints there is nothing to measure or wrap around.
    if (n == 0) return;
    engine::Transform& t = transform();
    auto distance = [&](int index) {
        engine::Vector3 p = w->Position(index);
        // The waypoint is brought to the car's height, so bridges and dips do not add to the
        // distance.
        p.y = t.position().y;
        const engine::Vector3 local = t.InverseTransformPoint(p);
        return std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
    };
    // All three distances are taken before any index moves, so the tests below judge the same
    // moment.
    const float dCur = distance(currentWaypoint);
    const float dThe = distance(TheWaypoint);
    const float dUlt = distance(TheUltimate);
    const float pass = static_cast<float>(nextWaypointPassRadius);
    // The index wraps and adds a lap, but totalWaypointPassed keeps growing: with 20 waypoints,
    // one lap and three more give 23. That makes it comparable across laps.
    if (dCur < pass) {
        ++currentWaypoint;
        ++totalWaypointPassed;
        if (currentWaypoint >= n) {
            currentWaypoint = 0;
            ++lap;
        }
    }
    // Each index advances only at its own waypoint. TheUltimate is never moved back here, so it
    // remembers how far the car got while the others fall.
    if (dThe < pass && ++TheWaypoint >= n) TheWaypoint = 0;
    if (dUlt < pass && ++TheUltimate >= n) TheUltimate = 0;
    // Moving far from the current waypoint takes back one step. It stops at index 0, so going
    // backwards never takes away a lap.
    if (dCur >= static_cast<float>(backWaypointPassRadius) && currentWaypoint > 0 &&
        totalWaypointPassed > 0) {
        --currentWaypoint;
        --totalWaypointPassed;
    }
    // TheWaypoint is pulled along once the gap passes 2: with 4 against 7 it drops to 6. The
    // remaining gap of 2 is still enough for Race to see the wrong way.
    if (TheWaypoint > currentWaypoint + 2) --TheWaypoint;
}

void PosicionPlayer::RestarOne() {
    // Race calls this when the index has fallen to 1 or below. From index 1 with 21 passed and
    // TheUltimate 8, the total becomes 28 and the index 8, so both rise by 7.
    totalWaypointPassed += TheUltimate - 1;
    currentWaypoint = TheUltimate;
    TheWaypoint = TheUltimate;
    // Stops the car so it does not carry its old speed away from the checkpoint.
    if (auto* body = rb.get()) body->SetVelocity({});
}

// ---- positions

int Posiciones6Player::TieForFirst(int c, const std::array<int, 5>& a) {
    // Finds the single opponent level with the player in the lead. For c = 12, {10, 12, 9, 8, 7}
    // gives index 1. Anyone ahead, a second equal or no equal at all gives -1.
    int tied = -1;
    for (int k = 0; k < 5; ++k) {
        if (a[static_cast<size_t>(k)] > c) return -1;
        if (a[static_cast<size_t>(k)] == c) {
            if (tied >= 0) return -1;
            tied = k;
        }
    }
    return tied;
}

int Posiciones6Player::Rank(int c, const std::array<int, 5>& a, int previous, Tie tie) {
    int above = 0, equal = 0;
    for (int v : a) {
        above += v > c;
        equal += v == c;
    }
    // With no equals the place is one plus the cars ahead: c = 10 against {12, 11, 9, 8, 7} gives
    // 3.
    if (equal == 0) return 1 + above;
    // Only a two-way tie for the lead is settled by distance. Other ties, and equal distances,
    // keep the previous place, so the number does not jump back and forth.
    if (equal == 1 && above == 0) {
        if (tie == Tie::PlayerCloser) return 1;
        if (tie == Tie::PlayerFarther) return 2;
    }
    return previous;
}

void Posiciones6Player::Awake() {
    CheckpointGO = rt().Find("CheckpointPlayer");
    engine::Ref<GameObject>* cars[] = {&Car2, &Car3, &Car4, &Car5, &Car6};
    for (int k = 1; k <= 5; ++k) *cars[k - 1] = rt().Find(OpponentName(k));
}

void Posiciones6Player::Start() {
    engine::Ref<GameObject>* cars[] = {&Car2, &Car3, &Car4, &Car5, &Car6};
    engine::Ref<GameAiCarController>* drivers[] = {&ProgresoCar2, &ProgresoCar3, &ProgresoCar4,
                                                   &ProgresoCar5, &ProgresoCar6};
    float* powers[] = {&power1, &power2, &power3, &power4, &power5};
    for (int k = 0; k < 5; ++k)
        if (GameObject* car = cars[k]->get()) {
            *drivers[k] = car->GetComponent<GameAiCarController>();
            // The starting torque is kept as the base for the help below, so it must be read
            // before Evaluate first changes it.
            if (auto* c = car->GetComponent<GameCarController>()) *powers[k] = c->engineTorque;
        }
    if (GameObject* cp = CheckpointGO.get()) Distancia1 = cp->GetComponent<Race>();
    if (!TextPosition)
        if (GameObject* o = rt().Find("TextPosition")) TextPosition = o->GetComponent<engine::Text>();
}

void Posiciones6Player::Update() {
    const float dt = rt().time().deltaTime;
    timerNoHelp += dt;
    lowUpdate += dt;
    // Ranking runs at most about 20 times a second, while timerNoHelp counts every frame.
    if (lowUpdate > 0.05f) {
        Evaluate();
        lowUpdate = 0;
    }
}

void Posiciones6Player::Evaluate() {
    // The player's car may appear later than this component, so it is looked up until found.
    if (!Jugador) {
        Jugador = rt().Find("Player(Clone)");
        if (GameObject* j = Jugador.get()) ProgresoJugador = j->GetComponent<PosicionPlayer>();
    }
    if (PosicionPlayer* p = ProgresoJugador.get()) {
        currentWayPlayer = p->currentWaypoint;
        currentTheWayPlayer = p->TheWaypoint;
        CheckpointsJugador = p->totalWaypointPassed;
        LapsJugador = p->lap;
    }
    engine::Ref<GameAiCarController>* drivers[] = {&ProgresoCar2, &ProgresoCar3, &ProgresoCar4,
                                                   &ProgresoCar5, &ProgresoCar6};
    int* checkpoints[] = {&CheckpointsCar2, &CheckpointsCar3, &CheckpointsCar4, &CheckpointsCar5,
                          &CheckpointsCar6};
    int* laps[] = {&LapsCar2, &LapsCar3, &LapsCar4, &LapsCar5, &LapsCar6};
    std::array<int, 5> a{};
    for (size_t k = 0; k < 5; ++k) {
        // A missing opponent counts as behind everyone.
        GameAiCarController* d = drivers[k]->get();
        *checkpoints[k] = d ? d->totalWaypointPassed : 0;
        *laps[k] = d ? d->lap : 0;
        // INT_MIN differs from the 0 kept in the fields: with 0 here, a missing car would tie with
        // a player who has passed nothing.
        a[k] = d ? d->totalWaypointPassed : INT_MIN;
    }
    Race* race = Distancia1.get();
    if (race) {
        float* mine[] = {&DistanciaCar1, &DistanciaCar2, &DistanciaCar3,
                         &DistanciaCar4, &DistanciaCar5, &DistanciaCar6};
        for (int i = 1; i <= 6; ++i) *mine[i - 1] = race->Distancia(i);
    }
    const int c = CheckpointsJugador;
    Tie tie = Tie::None;
    // Distances are worked out afresh only when they decide the lead. Entry 0 of the array is car
    // 2, hence k + 2.
    if (const int k = TieForFirst(c, a); k >= 0 && race) {
        race->CalculateDistance();
        const float player = race->Distancia(1), other = race->Distancia(k + 2);
        tie = player < other ? Tie::PlayerCloser : player > other ? Tie::PlayerFarther : Tie::Equal;
    }
    Posicion = Rank(c, a, Posicion, tie);
    if (auto* t = TextPosition.get()) t->text = std::to_string(Posicion);
    // After 60 s the opponents are slowed while the player is not leading: a torque of 500 becomes
    // 400, and returns to 500 once the player is first. Working from the stored base keeps the 0.8
    // from compounding over repeated calls.
    if (timerNoHelp > 60) {
        const float powers[] = {power1, power2, power3, power4, power5};
        for (int k = 0; k < 5; ++k)
            if (GameObject* car = drivers[k]->get() ? &drivers[k]->get()->gameObject() : nullptr)
                if (auto* ctl = car->GetComponent<GameCarController>())
                    ctl->engineTorque = Posicion < 2 ? powers[k] : 0.8f * powers[k];
    }
}

}  // namespace brontavel
