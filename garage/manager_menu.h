#pragma once
// The menu scene's zones and their timed transitions, the back key, the drive button, the
// privacy panel, and the redirect to driving before consent.
#include <array>
#include <string_view>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "garage/customization_base.h"
#include "cars/definitions.h"

namespace brontavel {

class ChangeCar;
class ChangeScene;
class CameraController;
class CameraRotate;
class AdmobManagerInterstitial;

class ManagerMenu : public engine::Component {
  public:
    int ZonaMenu = 0;
    float Timer = 0;
    int TransitionGarage = 0, TransitionMenu = 0, TransitionCustomize = 0,
        TransitionBackToGarage = 0;
    int PuntoCiegoB = 0;
    float waitTime = 0;
    int Carint = 0;
    int Privacy = 0;

    // ---- scene references
    engine::Ref<engine::GameObject> cameraObject;  // carries both camera components
    engine::Ref<engine::GameObject> MenuPrincipal, TextMenu, BSettings;
    std::vector<engine::Ref<engine::GameObject>> mainMenuButtons;  // the main menu's other buttons
    engine::Ref<engine::GameObject> PanelGaraje, TextGarage, BNextCar, BBackCar, BCustomize, BBack;
    engine::Ref<engine::GameObject> PanelCustomize, TextCustomizacion;
    engine::Ref<engine::GameObject> PanelLlantas, PanelPintura, PanelPinturaLlantas, PanelDiseno,
        PanelNitroColor, PanelAleron, PanelAjustes;
    engine::Ref<engine::GameObject> PanelPoliticas;
    engine::Ref<engine::GameObject> confirmarCompraCoche, noMoneyCompraCoche, panelThanksComment,
        panelNoInternet;
    engine::Ref<ChangeCar> changeCar;
    engine::Ref<ChangeScene> sceneChange;
    // SkylineScript .. WranglerScript, by roster index.
    std::array<engine::Ref<GarageCarController>, kRosterSize> carScripts;
    // The slot of that name ("P911Script"), from the cars' definitions; nullptr for none.
    GarageCarController* Script(std::string_view slotName) const;
    engine::Ref<AdmobManagerInterstitial> AdmobInterstitial;

    void Start() override;
    void Update() override;

    void ClickGarage();
    void ClickCustomize();
    void ClickLlantas();
    void ClickPintura();
    void ClickLlantasPintura();
    void ClickDiseno();  // ClickDiseño
    void ClickColorNitro();
    void ClickAleron();
    void ClickSettings();
    void ClickBack();
    void ShowAd();
    void openPrivacy();
    void aceptPrivacy();
    void CargarCodigosCars();
    void loadInfoCar();

    // Badge objects ClassD .. ClassZ.
    engine::Ref<engine::GameObject> ClassD, ClassM, ClassC, ClassB, ClassA, ClassS, ClassZ;
};

// The view camera: eases the camera to one of nine views.
class CameraController : public engine::Component {
  public:
    std::array<engine::Ref<engine::GameObject>, 9> views;
    float transitionSpeed = 2.5f;
    engine::Ref<engine::GameObject> currentView;

    void Awake() override;
    void LateUpdate() override;
    void CameraMenu();
    void CameraGarage();
    void CameraAMenuPuntoCiego();
    void CameraCustomize();
    void CameraLlantas();
    void CameraPintarLlantas();
    void CameraNitro();
    void CameraAleron();
    void CameraSettings();
};

// The orbit camera around the displayed car: drag to turn, turns slowly when left alone.
class CameraRotate : public engine::Component {
  public:
    int PuntoCiegoInt = 0;
    engine::Ref<engine::GameObject> targetObject;
    engine::Vector3 targetOffset{};
    float averageDistance = 5, maxDistance = 20, minDistance = 0.6f;
    float xSpeed = 200, ySpeed = 200;
    int yMinLimit = -80, yMaxLimit = 80, zoomSpeed = 40;
    float zoomDampening = 5, rotateOnOff = 1;
    float xDeg = 0, yDeg = 0, currentDistance = 0, desiredDistance = 0;
    engine::Quaternion currentRotation, desiredRotation, rotation;
    engine::Vector3 position{};
    float idleTimer = 0, idleSmooth = 0, time = 0;

    void OnEnable() override;
    void LateUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Init();
    static float ClampAngle(float angle, float min, float max);
};

// Sends every start of the menu scene on to driving while the privacy policy is not accepted.
class FirstGame : public engine::Component {
  public:
    engine::Ref<ChangeScene> sceneScript;
    engine::Ref<ChangeCar> bikeSelectScript;
    engine::Ref<AdmobManagerInterstitial> AdmobInterstitial;
    void Start() override;
};

}  // namespace brontavel
