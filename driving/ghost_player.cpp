/*
 * Tracks free-roam play by keeping its object on the player car and letting that object's trigger
 * events detect falls and traffic zones. A fall only picks a target and starts a timer; Update
 * moves the car about a second later and times no flight meanwhile. Jump pay goes to the stored
 * coins at once, while distance and clocks build up in fields and are stored at intervals, on
 * pause, on quit and before a restart. Reward offers raised during a challenge wait in a flag
 * until it ends.
 */
#include "driving/ghost_player.h"

#include <cmath>

#include "driving/bootstrap.h"
#include "engine/analytics.h"
#include "engine/numbers.h"
#include "engine/physics.h"
#include "engine/saturating.h"
#include "engine/scene_util.h"
#include "shell/localization.h"

namespace brontavel {

namespace {

// The test is strictly greater, so a flight of exactly 1.5 s pays nothing. A 2 s flight is worth
// 189.2, paid as 189 coins.
constexpr float kPaidAirTime = 1.5f;  // s: a longer flight pays
constexpr float kCoinsPerSecond = 94.6f;

struct RewardCar {
    const char* key;
    const char* event;
    int roster;
    const char* classCar;
};
// The order matters: DesbloquearMotoButton takes the entry at offer - 1, so offer 1 must stay
// first.
constexpr RewardCar kRewardCars[] = {
    {"unlockCar17", "Desbloqueado_HotRod", 17, "HR"},
    {"unlockCar18", "Desbloqueado_Cayenne", 18, "D"},
    {"unlockCar19", "Desbloqueado_Wrangler", 19, "M"},
};

}  // namespace

// Called from Start and again each frame, so objects that appear later are still picked up. Player
// comes before playerScript because the script is read from the car.
void GhostPlayer::FindLookUps() {
    if (!Player) Player = rt().Find("Player(Clone)");
    if (!playerScript)
        if (engine::GameObject* car = Player.get())
            playerScript = car->GetComponent<GameCarController>();
    if (!TrafficManager) TrafficManager = rt().Find("TrafficManager");
    if (!CarHolder) CarHolder = rt().Find("TrafficHolder");
}

void GhostPlayer::Start() {
    FindLookUps();
    AllAudioSources = rt().Find("Player(Clone)/All Audio Sources");
    // The car's sounds stay off until SwitchSoundOn turns them on shortly after the start.
    engine::Show(AllAudioSources, false);
    if (engine::GameObject* o = rt().Find("FadeOff")) fade = o->GetComponent<FadeOff>();

    auto& store = rt().store();
    coins = store.GetInt("coins");
    RaceInt = store.GetInt("RaceInt");
    RadarInt = store.GetInt("RadarInt");
    ParkourInt = store.GetInt("ParkourInt");
    distance = store.GetFloat("distance");
    // Restores the progress towards the next 2 km save: a stored 7.5 km gives 1.5, so the next
    // save comes after another 0.5 km.
    DistanceFirebase = std::fmod(distance, 2.0f);
    timerPlaying = store.GetFloat("timerPlaying");
    tiempoJugando = store.GetFloat("tiempoJugando");
    multiplica = store.GetInt("multiplica");
    multiplicaM = store.GetInt("multiplicaM");
    timerCommentOn = timerPlaying < timerPlayingLimit;
    intUnits = store.GetInt("intUnits");
    // The fields start out set for miles; a stored 0 selects kilometres. Only the displayed goal
    // uses the factor, and distance stays in km.
    if (intUnits == 0) {
        multiplicador = 1;
        typeUnit = "KM";
    }
    objetivo1win = store.GetInt("objetivo1win");
    objetivo2win = store.GetInt("objetivo2win");
}

// BoxRespawn reads this object's own position, so it has to keep up with the car.
void GhostPlayer::FixedUpdate() {
    if (engine::GameObject* car = Player.get())
        transform().SetPosition(car->transform().position());
}

// The balance is read again from the store, so coins earned or spent elsewhere since Start aren't
// overwritten. The addition saturates instead of wrapping, and totalCoins sums only the jumps paid
// here.
void GhostPlayer::PayJump() {
    rewardAirInt = engine::RoundToInt(rewardAir);
    auto& store = rt().store();
    coins = engine::SaturatingAdd(store.GetInt("coins"), rewardAirInt);
    store.SetInt("coins", coins);
    totalCoins += rewardAirInt;
}

void GhostPlayer::Update() {
    // The frame's steps, in this order.
    const float dt = rt().time().deltaTime;
    FindLookUps();
    GameCarController* car = playerScript.get();
    engine::GameObject* carObject = Player.get();
    SwitchOffForChallenge();
    // A pending respawn skips the flight and panel steps, but the distance and play clocks below
    // keep running.
    if (car && carObject && !WaitForRespawn(*car, *carObject, dt)) {
        TimeFlight(*car, dt);
        CloseJumpPanel(dt);
    }
    if (car) SampleDistance(*car, dt);
    if (timerCommentOn) timerPlaying += dt;
    SwitchSoundOn(dt);
    CountPlayTime(dt);
    FadeRewardPanel(dt);
}

void GhostPlayer::SwitchOffForChallenge() {
    // Open-world props off once a challenge's scene has its traffic.
    const bool challenge = RaceInt > 0 || RadarInt > 0 || ParkourInt > 0;
    // Both traffic objects must exist first, because oneTimeCheck lets the hiding happen only
    // once.
    if (!TrafficManager || !CarHolder || oneTimeCheck || !challenge) return;
    for (auto* o :
         {&TrafficManager, &CarHolder, &Radares, &PuntosPruebas, &ZoneIndicator, &UIIndicator})
        engine::Show(*o, false);
    Jugando = true;
    oneTimeCheck = true;
}

// moveTo must already hold the target, which the trigger handler sets. A further fall during the
// wait can replace the target but doesn't restart the timer. In the frame that moves the car the
// result is false, so flight timing resumes at once.
bool GhostPlayer::WaitForRespawn(GameCarController& car, engine::GameObject& carObject, float dt) {
    if (!startTimer) return false;
    timer += dt;
    if (timer > 1) {
        car.RestartVehicle();
        carObject.transform().SetPosition(moveTo);
        startTimer = false;
        timer = 0;
        return false;
    }
    // While the car waits for its respawn no flight is timed.
    rewardAirInt = 0;
    startCloseAir = false;
    oneTimeAir = false;
    timerInAir = 0;
    rewardAir = 0;
    engine::Show(PanelJumps, false);
    return true;
}

// Time adds up while the car flies, and the first frame on the ground or in an overlap settles it.
// oneTimeAir marks an unsettled flight, so one landing can't pay twice. A missing collisionScript
// counts as no overlap.
void GhostPlayer::TimeFlight(const GameCarController& car, float dt) {
    const bool overlap = collisionScript && collisionScript->collisionB;
    if (!overlap) {
        if (car.flying == 1) {
            oneTimeAir = true;
            timerInAir += dt;
            if (timerInAir > kPaidAirTime) {
                engine::Show(PanelJumps, true);
                if (auto* t = timeInAirText.get())
                    t->text = engine::FormatFixed(timerInAir, 2) + "s";
                // Refreshed each frame past the limit, so it already matches timerInAir when
                // PayJump rounds it.
                rewardAir = timerInAir * kCoinsPerSecond;
                if (auto* t = rewardInAirText.get()) t->text = "+ $" + engine::FormatF0(rewardAir);
                // A new long flight cancels the closing of the panel left by the previous one.
                startCloseAir = false;
                timerCloseAir = 0;
            }
        } else if (oneTimeAir) {
            if (timerInAir > kPaidAirTime) {
                PayJump();
                rt().Get<engine::Analytics>().LogEarnVirtualCurrency("money", rewardAirInt);
            }
            timerInAir = 0;
            oneTimeAir = false;
            startCloseAir = true;
        }
    } else if (oneTimeAir) {
        // An overlap ends the flight; it is paid without the event.
        if (timerInAir > kPaidAirTime) PayJump();
        timerInAir = 0;
        oneTimeAir = false;
        startCloseAir = true;
    }
}

// The closing animation starts after 3 s and has half a second to play before the panel is hidden.
void GhostPlayer::CloseJumpPanel(float dt) {
    if (!startCloseAir) return;
    timerCloseAir += dt;
    if (timerCloseAir > 3) engine::PlayState(PanelJumps, "DegradadoNegativo");
    if (timerCloseAir > 3.5f) {
        engine::Show(PanelJumps, false);
        timerCloseAir = 0;
        startCloseAir = false;
    }
}

void GhostPlayer::SampleDistance(const GameCarController& car, float dt) {
    // One speed sample per elapsed second.
    timerDistance += dt;
    if (timerDistance <= 1) return;
    timerDistance = 0;
    auto& store = rt().store();
    // km/h divided by 3600 is the distance of one second: 90 km/h adds 0.025 km.
    const float step = car.speed() / 3600;
    distance += step;
    // The win flag is stored, so passing the goal makes the offer once and not again in later
    // sessions.
    if (objetivo1win == 0 && distance > objetivo1) {
        RecompensaMoto(1);
        objetivo1win = 1;
        store.SetInt("objetivo1win", 1);
    }
    if (objetivo2win == 0 && distance > objetivo2) {
        RecompensaMoto(2);
        objetivo2win = 1;
        store.SetInt("objetivo2win", 1);
    }
    DistanceFirebase += step;
    // Storing after every 2 km limits the distance lost if the game ends without a pause or quit
    // event.
    if (DistanceFirebase >= 2) {
        store.SetFloat("distance", distance);
        DistanceFirebase = 0;
    }
}

// Counts from 0.1 to 0.5, so the sounds come on after about 0.4 s; -1 then marks the step as done.
void GhostPlayer::SwitchSoundOn(float dt) {
    if (timerONSound <= 0) return;
    timerONSound += dt;
    if (timerONSound > 0.5f) {
        engine::Show(AllAudioSources, true);
        timerONSound = -1;
    }
}

void GhostPlayer::CountPlayTime(float dt) {
    tiempoJugando += dt;
    auto& store = rt().store();
    auto& analytics = rt().Get<engine::Analytics>();
    // With multiplica at 3, passing 45 s logs First_45_Seconds, sets firts3 and moves on to 4. The
    // last mark within the 185 s limit is 12, at 180 s. The stored flag keeps an event from being
    // logged twice.
    if (tiempoJugando < 185 && tiempoJugando / 15 > static_cast<float>(multiplica) &&
        store.GetInt("firts" + std::to_string(multiplica)) == 0) {
        store.SetInt("firts" + std::to_string(multiplica), 1);
        const std::string event =
            "First_" + std::to_string(engine::SaturatingMul(15, multiplica)) + "_Seconds";
        rt().log().Write(event);
        analytics.LogEvent(event);
        multiplica = engine::SaturatingAdd(multiplica, 1);
        store.SetInt("multiplica", multiplica);
    }
    // The same scheme in steps of 120 s: 2 logs First_2_2Minutes after 240 s, and 3 is the last,
    // at 360 s. These keys differ from the ones above only in their capital F, so the spelling
    // must stay.
    if (tiempoJugando < 365 && tiempoJugando / 120 > static_cast<float>(multiplicaM) &&
        store.GetInt("Firts" + std::to_string(multiplicaM)) == 0) {
        store.SetInt("Firts" + std::to_string(multiplicaM), 1);
        const std::string event = "First_" + std::to_string(multiplicaM) + "_2Minutes";
        rt().log().Write(event);
        analytics.LogEvent(event);
        multiplicaM = engine::SaturatingAdd(multiplicaM, 1);
        store.SetInt("multiplicaM", multiplicaM);
    }
}

void GhostPlayer::FadeRewardPanel(float dt) {
    // Zero means that no panel is timed; showing one sets 0.1, which just passes this test. The
    // fade starts at 20 and the panel is hidden at 21.
    if (TimerReward < 0.1f) return;
    TimerReward += dt;
    if (TimerReward > 20) engine::PlayState(PanelRecompensaMoto, "DegradadoNegativo");
    if (TimerReward > 21) {
        engine::Show(PanelRecompensaMoto, false);
        TimerReward = 0;
    }
}

// Clamps the position to the box and changes only the axis that left it. For a box with x from 0
// to 100, a car at x -20 and z 50, inside the z range, goes to x 0 and keeps z 50. Inside the box
// on both axes, moveTo keeps its earlier value.
void GhostPlayer::BoxRespawn(const world::Rect& box, float height) {
    const engine::Vector3 p = transform().position();
    x = p.x;
    z = p.z;
    if (z < box.minZ) {
        z = box.minZ;
        zChange = true;
    }
    if (x < box.minX) {
        x = box.minX;
        xChange = true;
    }
    if (z > box.maxZ) {
        z = box.maxZ;
        zChange = true;
    }
    if (x > box.maxX) {
        x = box.maxX;
        xChange = true;
    }
    const engine::Vector3 car = Player ? Player->transform().position() : p;
    if (xChange)
        moveTo = {x, height, zChange ? z : car.z};
    else if (zChange)
        moveTo = {car.x, height, z};
    // Cleared for the next call, which would otherwise take an old crossing for a new one.
    xChange = false;
    zChange = false;
}

void GhostPlayer::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& o = other.gameObject();
    if (o.CompareTag("TrafficON") && TrafficManager && CarHolder) {
        engine::Show(CarHolder, true);
        engine::Show(TrafficManager, true);
    }
    // Starts the fade and the wait; the tag's branch must then set moveTo before Update's timer
    // runs out.
    auto fall = [this] {
        if (auto* f = fade.get()) f->FadeON();
        startTimer = true;
    };
    if (o.CompareTag("FallOffRoad")) {
        fall();
        BoxRespawn(world::kOffRoadRespawnBox, world::kOffRoadRespawnHeight);
    }
    if (o.CompareTag("FallPort")) {
        fall();
        BoxRespawn(world::kPortRespawnBox, world::kPortRespawnHeight);
    }
    if (o.CompareTag("BridgeCity")) {
        fall();
        moveTo = {-1491, 5, -314};
    }
    if (o.CompareTag("BridgePort")) {
        fall();
        moveTo = {-1655, 5, -307};
    }
    if (o.CompareTag("RestrictedCity")) {
        fall();
        const engine::Vector3 car =
            Player ? Player->transform().position() : transform().position();
        // The nearest point wins, and a tie keeps the earlier one. A car at (-800, 5, -400) is
        // about 318 from pointA, 42 from pointB, 187 from pointC and 469 from pointD, so
        // locationSpawn becomes 1.
        const engine::Vector3 points[] = {pointA, pointB, pointC, pointD};
        distancia = engine::Vector3::Distance(car, pointA);
        locationSpawn = 0;
        for (int i = 1; i < 4; ++i) {
            const float d = engine::Vector3::Distance(car, points[i]);
            if (d < distancia) {
                distancia = d;
                locationSpawn = i;
            }
        }
        moveTo = points[locationSpawn];
    }
    if (o.CompareTag("FallIndustry")) {
        fall();
        moveTo = {-780, 4, -1414};
    }
    if (o.CompareTag("FallWorld")) {
        fall();
        moveTo = world::RoadRespawn(Player ? Player->transform().position()
                                           : transform().position());
    }
}

void GhostPlayer::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("TrafficON") && TrafficManager && CarHolder) {
        engine::Show(CarHolder, false);
        engine::Show(TrafficManager, false);
    }
}

void GhostPlayer::SaveDistance() {
    auto& store = rt().store();
    store.SetFloat("distance", distance);
    store.SetFloat("tiempoJugando", tiempoJugando);
    // timerCommentOn is decided in Start, so a session begun below the limit may store a value
    // beyond it; the next Start then turns the clock off.
    if (timerCommentOn) store.SetFloat("timerPlaying", timerPlaying);
}

void GhostPlayer::OnApplicationPause(bool paused) {
    if (paused) SaveDistance();
}

void GhostPlayer::OnApplicationQuit() {
    SaveDistance();
}

void GhostPlayer::RecompensaMoto(int offer) {
    if (offer == 3) {
        motoDesbloqueada = 3;
        if (auto* img = ImgMoto.get()) img->sprite = moto3;
        if (auto* t = TextoDesbloqueado.get()) {
            const LocalizationManager* loc = LocalizationManager::Instance(rt()).get();
            t->text = loc ? loc->GetStringFromCode("encuentra50", "") : "";
        }
    } else if (offer == 1 || offer == 2) {
        motoDesbloqueada = offer;
        if (auto* img = ImgMoto.get()) img->sprite = offer == 2 ? moto2 : moto1;
        if (auto* t = TextoDesbloqueado.get()) {
            const LocalizationManager* loc = LocalizationManager::Instance(rt()).get();
            // Goals are kept in km and converted for display: 15 reads "9.3 MI" with the mile
            // factor and "15.0 KM" with factor 1.
            const float goal = (offer == 2 ? objetivo2 : objetivo1) * multiplicador;
            t->text = (loc ? loc->GetStringFromCode("conduce", "") : std::string()) + " " +
                      engine::FormatFixed(goal, 1) + " " + typeUnit;
        }
    }
    EnseñarBool = true;
    // During a challenge only EnseñarBool is raised, and EnseñarPanel opens the panel later.
    // Setting 0.1 starts FadeRewardPanel's clock.
    if (!Jugando) {
        engine::Show(PanelRecompensaMoto, true);
        TimerReward = 0.1f;
    }
}

void GhostPlayer::activeCityProps() {
    for (auto* o : {&TrafficManager, &CarHolder, &Radares, &PuntosPruebas, &ZoneIndicator})
        engine::Show(*o, true);
}

void GhostPlayer::EnseñarPanel() {
    if (EnseñarBool) {
        engine::Show(PanelRecompensaMoto, true);
        TimerReward = 0.1f;
    }
    Jugando = false;
    EnseñarBool = false;
}

// The range check guards the table index: offer 2 reads entry 1, which stores unlockCar18, roster
// 18 and class "D". Without a controller the choice is still stored, but nothing restarts.
void GhostPlayer::DesbloquearMotoButton() {
    if (motoDesbloqueada < 1 || motoDesbloqueada > 3) return;
    const RewardCar& car = kRewardCars[motoDesbloqueada - 1];
    auto& store = rt().store();
    store.SetInt(car.key, 1);
    rt().Get<engine::Analytics>().LogEvent(car.event);
    store.SetInt("CarSelected", car.roster);
    store.SetString("classCar", car.classCar);
    // The restart replaces this scene: the clocks are kept first.
    SaveDistance();
    if (auto* restart = controller.get()) restart->RestartScene();
}

void GhostPlayer::destroyPlayer() {
    if (engine::GameObject* car = Player.get()) rt().Destroy(car);
}

}  // namespace brontavel
