/*
 * Drives the challenge markers: a label that follows the viewer, a trigger that slows time and
 * opens an info panel, and the launch of the chosen challenge. LabelStep is shared by the markers
 * and the plain zone indicator. While the player's collider stays inside, OnTriggerStay binds the
 * button and refreshes the panel, and OnTriggerExit undoes this. The button calls loadLevel, which
 * starts a fade timer; Update then calls loadLevel again to store the choice and load the scenes.
 */
#include "driving/pruebas.h"

#include <algorithm>
#include <cmath>

#include "driving/car_additions.h"
#include "driving/challenge_rewards.h"
#include "engine/analytics.h"
#include "engine/render.h"
#include "engine/scene_util.h"
#include "shell/interstitial.h"
#include "shell/scene_ids.h"

namespace brontavel {

using engine::GameObject;
using engine::Show;

float SlowMotionScale(float v) {
    // Tested from the top with strict limits, so exactly 150 gives 0.15. At 160 km/h the car
    // covers 44.4 m per second, which a scale of 0.1 turns into about 4.4 m per real second.
    if (v > 150) return 0.1f;
    if (v > 100) return 0.15f;
    if (v > 50) return 0.2f;
    return 0.25f;
}

LabelPose LabelAt(float distance) {
    // Height rises by 1 m per 16 m: 0 at 64 m, 11.625 at 250 m. The scale grows only between 37.5
    // m and 75 m and is clamped outside them; 50 m gives 0.002.
    return {distance * 0.0625f - 4, std::clamp(distance / 25000, 0.0015f, 0.003f)};
}

// ---- the floating label

void FloatingLabel::TurnToCamera() {
    engine::Camera* cam = engine::MainCamera(rt());
    if (!cam) return;
    engine::Vector3 at = cam->transform().position();
    const engine::Vector3 me = transform().position();
    at.y = me.y;
    const float dx = at.x - me.x, dz = at.z - me.z;
    // With the camera straight above or below there is no direction, and atan2(0, 0) would snap
    // the label to yaw 0; the old turn is kept.
    if (dx * dx + dz * dz < 1e-6f) return;
    // With x as the first argument, yaw 0 looks along +z and a camera due +x gives 90 degrees.
    transform().SetRotation(engine::Quaternion::Euler(0, std::atan2(dx, dz) * 57.2957795f, 0));
}

// Works at two rates, chosen by the last measured distance. Up to 250 m it measures, turns and
// resizes on every call, and resetting timer there keeps the quarter-second turn for far labels.
// Distance starts at 0, so the first call takes the near path.
void FloatingLabel::LabelStep(float dt) {
    timer += dt;
    if (timer > 0.25f) {
        TurnToCamera();
        timer = 0;
    }
    auto measure = [&] {
        // Without a tracker the last distance stands.
        if (GameObject* g = ghostPlayer.get())
            distance = engine::Vector3::Distance(g->transform().position(), transform().position());
    };
    GameObject* container = CanvasContainer.get();
    // A far label is measured about once a second and parked at height 8, so it can take that long
    // to notice the player coming back into range.
    if (distance > 250) {
        timer2 += dt;
        if (timer2 > 1) {
            measure();
            timer2 = 0;
            if (container) {
                engine::Vector3 p = container->transform().position();
                container->transform().SetPosition({p.x, 8, p.z});
            }
        }
        return;
    }
    measure();
    TurnToCamera();
    const LabelPose pose = LabelAt(distance);
    alturaCanvas = pose.height;
    scaleCanvas = pose.scale;
    if (container) {
        engine::Vector3 p = container->transform().position();
        container->transform().SetPosition({p.x, alturaCanvas, p.z});
    }
    if (GameObject* canvas = Canvas.get()) canvas->transform().SetLocalScale({scaleCanvas, scaleCanvas, 1});
    timer = 0;
}

// ---- the marker

int PruebasManager::ZoneScene(ZonaPrueba z) {
    switch (z) {
        case ZonaPrueba::City:
            return kSceneCity;
        case ZonaPrueba::Port:
            return kScenePort;
        case ZonaPrueba::Industry:
            return kSceneIndustry;
        case ZonaPrueba::OffRoad:
            return kSceneOffRoad;
    }
    // Reached only by a value outside the enum, such as a number set in scene data.
    return kSceneCity;
}

void PruebasManager::Start() {
    rangeCar = rt().store().GetString("classCar");
    if (GameObject* car = rt().Find("Player(Clone)")) carScript = car->GetComponent<GameCarController>();
    // Race is the default look, and the two other kinds replace it as a set: sprite, colour,
    // material and label.
    const std::string* sprite = &race;
    engine::Color color = raceColor;
    engine::MaterialRef mat = RaceMat;
    engine::Ref<GameObject> label = MyTextPruebaCarrera;
    if (typePrueba == TipoPrueba::Radar) {
        sprite = &FastRadars;
        color = RadarsColor;
        mat = RadarMat;
        label = MyTextPruebaRadar;
    } else if (typePrueba == TipoPrueba::Parkour) {
        sprite = &Parkour;
        color = ParkourColor;
        mat = ParkourMat;
        label = MyTextPruebaParkour;
    }
    if (auto* i = Icon.get()) i->sprite = *sprite;
    if (auto* i = IconPanel.get()) i->color = color;
    if (auto* i = Line.get()) i->color = color;
    // The cylinder keeps its own materials when no material is set for the kind.
    if (GameObject* c = Cylinder.get())
        if (auto* r = c->GetComponent<engine::MeshRenderer>(); r && mat) r->materials = {mat};
    Show(label, true);
}

void PruebasManager::Update() {
    const float dt = rt().time().deltaTime;
    LabelStep(dt);
    // The panel stays up for another 0.55 s after the car leaves, so its closing state can play
    // before it is hidden.
    if (startTimer) {
        timerOff += dt;
        if (timerOff > 0.55f) {
            Show(PanelCarreras, false);
            timerOff = 0;
            startTimer = false;
        }
    }
    // Zero means no launch is pending. loadLevel starts it at 0.1, so its second call comes about
    // 0.9 s later.
    if (timerFade > 0) {
        timerFade += dt;
        if (timerFade > 1) loadLevel();
    }
}

void PruebasManager::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    // Stay events repeat while the car is inside, so oneTime limits the button binding and the
    // store read to once per visit. Old listeners go first, or a press would also run those left
    // from an earlier visit.
    if (!oneTime) {
        if (auto* b = BStart.get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(engine::WhileAlive(this, &PruebasManager::loadLevel));
        }
        loadNumComplete();
        oneTime = true;
    }
    engine::PlayState(Canvas, "DegradadoNegativo");
    reloadInfoCanvas();
    Show(PanelCarreras, true);
    // The scale follows the car's current speed on each stay event. loadLevel sets noSlowMotion so
    // that these events cannot slow time again during the fade.
    if (!noSlowMotion) {
        GameCarController* car = carScript.get();
        rt().time().timeScale = SlowMotionScale(car ? car->speed() : 0);
    }
}

void PruebasManager::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    oneTime = false;
    engine::PlayState(Canvas, "DegradadoPositivo");
    engine::PlayState(PanelCarreras, "DegradadoNegativo");
    startTimer = true;
    rt().time().timeScale = 1;
}

void PruebasManager::OnDisable() {
    // Here oneTime tells whether the car was inside, so switching off an empty marker leaves the
    // time scale alone.
    if (oneTime && !noSlowMotion) rt().time().timeScale = 1;
    oneTime = false;
}

void PruebasManager::loadNumComplete() {
    std::string key;
    switch (typePrueba) {
        case TipoPrueba::Carrera:
            RaceInt = numPrueba;
            key = "Race";
            break;
        case TipoPrueba::Parkour:
            ParkourInt = numPrueba;
            key = "Parkour";
            break;
        case TipoPrueba::Radar:
            RadarInt = numPrueba;
            key = "Radar";
            break;
    }
    // The key joins kind and number: radar 3 reads "Radar3completed". A count of 0 hides the label
    // instead of showing a zero.
    numCompleted = rt().store().GetInt(key + std::to_string(numPrueba) + "completed");
    if (auto* t = NumberComplete.get()) {
        t->gameObject().SetActive(numCompleted > 0);
        if (numCompleted > 0) t->text = std::to_string(numCompleted);
    }
}

void PruebasManager::reloadInfoCanvas() {
    const std::string* sprite = &race;
    engine::Color color = raceColor;
    if (typePrueba == TipoPrueba::Radar) {
        sprite = &FastRadars;
        color = RadarsColor;
    } else if (typePrueba == TipoPrueba::Parkour) {
        sprite = &Parkour;
        color = ParkourColor;
    }
    if (auto* i = ImageIcon.get()) i->color = color;
    if (auto* i = Top.get()) i->color = color;
    if (auto* i = IconCanvas.get()) i->sprite = *sprite;
    Show(TextPruebaCarrera, typePrueba == TipoPrueba::Carrera);
    Show(TextPruebaParkour, typePrueba == TipoPrueba::Parkour);
    Show(TextPruebaRadar, typePrueba == TipoPrueba::Radar);
    calculeReward();
}

void PruebasManager::calculeReward() {
    const ChallengeKind kind = typePrueba == TipoPrueba::Carrera ? ChallengeKind::Race
                               : typePrueba == TipoPrueba::Radar ? ChallengeKind::Radar
                                                                 : ChallengeKind::Parkour;
    // A class without a row leaves rewardInt as it was, so the first panel would read "+$0".
    if (auto row = RewardFor(rangeCar)) rewardInt = row->Reward(kind);
    if (auto* t = Reward.get()) t->text = "+$" + std::to_string(rewardInt);
}

// Works in two passes told apart by fadeOff. The first starts the timer and shows the fade; a
// later call finds the fade active and does the loading.
void PruebasManager::loadLevel() {
    auto& time = rt().time();
    auto& store = rt().store();
    noSlowMotion = true;
    time.timeScale = 1;
    // This numbering is not the enum's: radar is 2 and parkour 3 here, while the enum has parkour
    // 1 and radar 2.
    const int gameType = typePrueba == TipoPrueba::Carrera ? 1 : typePrueba == TipoPrueba::Parkour ? 3 : 2;
    if (timerFade == 0) {
        timerFade = 0.1f;
        InterstitialStartChallenge::InterstitialChallenge(rt(), gameType);
    }
    if (GameObject* fade = fadeOff.get(); fade && fade->activeSelf()) {
        const int n = numPrueba;
        // All three numbers are written, with 0 for the kinds not chosen, so none is left over
        // from an earlier challenge.
        store.SetInt("RaceInt", typePrueba == TipoPrueba::Carrera ? n : 0);
        store.SetInt("ParkourInt", typePrueba == TipoPrueba::Parkour ? n : 0);
        store.SetInt("RadarInt", typePrueba == TipoPrueba::Radar ? n : 0);
        InterstitialStartChallenge::InterstitialChallenge(rt(), gameType);
        const int zone = ZoneScene(zonePrueba);
        store.SetInt("zoneMap", zone);
        if (engine::Scene* s = rt().activeScene()) rt().LoadScene(s->buildIndex());
        // The zone is added after the active scene is loaded again, so it joins that scene instead
        // of replacing it.
        rt().LoadScene(zone, engine::LoadMode::Additive);
        if (zonePrueba == ZonaPrueba::City) rt().log().Write("City");
    }
    Show(fadeOff, true);
    // The stored flag lets the first-challenge event be logged once across sessions.
    if (store.GetInt("PruebaIniciada1") == 0) {
        rt().Get<engine::Analytics>().LogEvent("First_Challenge_Start");
        store.SetInt("PruebaIniciada1", 1);
    }
}

}  // namespace brontavel
