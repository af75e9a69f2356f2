#pragma once
// The zone-test markers of the open world: a column with a floating label and a trigger;
// inside it time slows and an info panel shows the class reward, the completion count and
// the start button, which launches the challenge by reloading the scene with its zone. And
// the floating zone indicator, whose label behaves the same.
#include <string>

#include "engine/color.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

class GameCarController;

// The time scale inside a marker at `kmh`: 0.1 above 150, 0.15 above 100, 0.2 above 50,
// else 0.25.
float SlowMotionScale(float kmh);

// The floating label at `distance` metres (up to 250) from the tracker: its world height
// and its canvas scale.
struct LabelPose {
    float height;
    float scale;
};
LabelPose LabelAt(float distance);

// The label's turn and height, shared by the markers and the zone indicator.
class FloatingLabel : public engine::Component {
  public:
    engine::Ref<engine::GameObject> CanvasContainer, Canvas, ghostPlayer;
    float timer = 0, timer2 = 0;
    float distance = 0;
    float alturaCanvas = 0, scaleCanvas = 0;

  protected:
    void LabelStep(float dt);
    void TurnToCamera();
};

class IndicatorZone : public FloatingLabel {
  public:
    void Update() override { LabelStep(rt().time().deltaTime); }
};

class PruebasManager : public FloatingLabel {
  public:
    enum class TipoPrueba { Carrera = 0, Parkour = 1, Radar = 2 };
    enum class ZonaPrueba { City = 0, Port = 1, Industry = 2, OffRoad = 3 };
    // "zoneMap" and the zone scene added for a zone.
    static int ZoneScene(ZonaPrueba z);

    engine::Ref<GameCarController> carScript;
    engine::Ref<engine::Image> IconPanel, Icon, Line;
    engine::Ref<engine::GameObject> Cylinder, PanelCarreras;
    engine::Ref<engine::Button> BStart;
    engine::Ref<engine::GameObject> fadeOff;
    float timerFade = 0;
    engine::Ref<engine::Image> Top, ImageIcon, IconCanvas;
    engine::Ref<engine::GameObject> TextPruebaCarrera, TextPruebaRadar, TextPruebaParkour,
        MyTextPruebaCarrera, MyTextPruebaRadar, MyTextPruebaParkour;
    engine::Ref<engine::Text> Reward, NumberComplete;
    TipoPrueba typePrueba = TipoPrueba::Carrera;
    ZonaPrueba zonePrueba = ZonaPrueba::City;
    int numPrueba = 1;
    std::string race = "race", FastRadars = "FastRadars", Parkour = "Parkour";
    engine::Color raceColor = engine::Color::White(), RadarsColor = engine::Color::White(),
                  ParkourColor = engine::Color::White();
    engine::MaterialRef RaceMat, RadarMat, ParkourMat;
    bool startTimer = false;
    float timerOff = 0;
    bool oneTime = false;
    std::string rangeCar;
    int rewardInt = 0;
    int numCompleted = 0;
    int RaceInt = 0, RadarInt = 0, ParkourInt = 0;
    bool noSlowMotion = false;

    void loadLevel();
    void loadNumComplete();
    void reloadInfoCanvas();
    void calculeReward();

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Switched off with the car inside (a challenge switches the markers off): time runs
    // at its normal pace again, as when the car leaves.
    void OnDisable() override;
};

}  // namespace brontavel
