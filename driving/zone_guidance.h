#pragma once
// Guidance toward the outer zones, their first-entry events, and the game's additions to the
// minimap: map icons, the player's mark on the full map, the arrow to it, the destination,
// the compass and the back key on the full map.
#include <functional>
#include <string>

#include "engine/minimap.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

class Pause;

// The HUD arrow toward the zone the car heads for, switched by tagged volumes.
class LookAtZones : public engine::Component {
  public:
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> portTarget, offRoadTarget, industryTarget, objective;
    engine::Ref<engine::Text> meter;
    engine::Ref<engine::GameObject> panelDirectionArrow;
    float timer = 0;
    bool startTimer = false;
    bool port = false, city = false, industry = false, offRoad = false;
    engine::Ref<engine::GameObject> PortText, IndustryText, OffRoadText, CityText;
    engine::Ref<engine::GameObject> PortZone, IndustryZone, OffRoadZone;
    float timerCity = 0;
    bool startCity = false;
    engine::Ref<engine::GameObject> ZonasCity;
    engine::Ref<engine::GameObject> ArrowOffRoad, ArrowPort, ArrowIndustry;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void activarDireccion();
    void desactivarDireccion();

  private:
    enum class Guide { Port, Industry, OffRoad, City };
    void Guidance(Guide g, const engine::Ref<engine::GameObject>& target);
};

// On a zone's entry volume: the first entry of each outer zone, and of all three.
class PassCheck : public engine::Component {
  public:
    enum class ZonaPrueba { Port = 0, Industry = 1, OffRoad = 2 };
    ZonaPrueba zone = ZonaPrueba::Port;

    void OnTriggerEnter(engine::Collider& other) override;
};

// On each icon of the map: upright and unscaled, the challenge icons enlarged.
class MapIcon : public engine::Component {
  public:
    bool isPlayerIcon = false;
    engine::Ref<engine::GameObject> mainParent;
    float timer = 0;

    void Start() override;
    void Update() override;
};

// The navigator's map with the game's compass, mode flag, back key and destination.
class GameMinimapMap : public engine::MinimapMap {
  public:
    std::string circulo;
    engine::Ref<engine::Image> mapaImg;
    engine::Ref<engine::GameObject> Brújula;
    engine::Ref<engine::RectTransform> RectBrujula;
    engine::Ref<engine::Image> background;  // the navigator's background image
    int navegacion = 1;
    engine::Vector2 uiPositionn{};
    engine::Ref<Pause> pauseScript;
    bool startTimer = false;
    float timer = 0;
    int zone = 0;
    engine::Ref<engine::GameObject> CanvasSettings;
    engine::Ref<engine::GameObject> Player;
    // Puts the map's parts where the mode shows them (true: the full map).
    std::function<void(bool)> layOut;

    void AddZone() { zone = 1; }
    void BackZone() { zone = 0; }

    void Start() override;

  protected:
    void OnNavigatorMode() override;
    void OnFullMapMode() override;
    void AfterMapUpdate() override;
};

// The mark the player taps onto the full map, and its small copy in navigator mode.
class CrearMarca : public engine::Component, public engine::PointerHandler {
  public:
    int marca = 0;
    engine::Vector2 posicionMarca{};
    engine::Ref<engine::GameObject> marcaMapa;
    engine::Ref<engine::RectTransform> rectMarca;
    engine::Ref<engine::Image> imageMarca;
    engine::Vector2 uiPosition{};
    engine::Ref<GameMinimapMap> MapaScript;
    int navegacionInt = 0;
    engine::Ref<engine::GameObject> MarcaMini;

    void Start() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& e) override;

    void ShowOnMap();
    void HideFromMap();
    void PonerMarca();
};

// An arrow on the map from the player icon toward the mark.
class MinimapLookAt : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Marca, PlayerIcon;
    engine::Ref<engine::Image> imagen;

    void Start() override;
    void Update() override;
};

// Makes an object's position the navigator's destination.
class DestinosMapa : public engine::Component {
  public:
    engine::Ref<engine::GameObject> cube;
    void Start() override;
};

}  // namespace brontavel
