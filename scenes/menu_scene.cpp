// The menu and garage scene (build scene 0).
#include <string>

#include "cars/definitions.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "garage/bloqueo_aleron.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "garage/nitro_manager.h"
#include "scenes/build_helpers.h"
#include "scenes/free_roam_scene.h"
#include "scenes/garage_car.h"
#include "scenes/scenes.h"
#include "scenes/settings_ui.h"
#include "shell/change_scene.h"
#include "shell/localization.h"
#include "shell/manager_coins.h"
#include "shell/notification.h"
#include "shell/sounds_effects.h"

namespace brontavel {

namespace {

using engine::GameObject;

// A panel or caption that fades through its animator.
GameObject& Faded(GameObject& parent, std::string name) {
    auto& o = build::UiObject(parent, std::move(name));
    o.AddComponent<engine::Animator>();
    return o;
}

// A button named after what it does, bound to it.
engine::Button& Action(GameObject& parent, std::string name, std::function<void()> fn) {
    auto& b = build::UiButton(parent, std::move(name));
    b.gameObject().AddComponent<engine::Animator>();
    b.onClick.AddListener(std::move(fn));
    return b;
}

// Placeholder controller for a garage car whose customization is not offered yet.
class UncustomizedCar : public GarageCarController {
  public:
    void CargarCustomizaciones() override {}
    void UpdateCoins() override {}
};

// The short loading screen a category button puts over the garage; it removes itself.
const engine::Template* FakeLoadingOverlay(engine::Runtime& rt) {
    constexpr const char* kPath = "UI/FakeLoading";
    auto& resources = rt.Get<engine::Resources>();
    if (const engine::Template* t = resources.LoadTemplate(kPath)) return t;
    resources.RegisterTemplate(
        kPath, {"FakeLoading", [](GameObject& root) {
                    root.AddComponent<engine::RectTransform>();
                    root.AddComponent<engine::Image>().color = {0, 0, 0, 0.8f};
                    build::LocalizedText(root, "TextFakeLoading", "loading", "Loading...");
                    root.AddComponent<FakeLoading>();
                }});
    return resources.LoadTemplate(kPath);
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    // Persistent objects first: the menu is the first scene of every run.
    build::ServiceHolders(scene, /*withFirebase=*/true);
    build::Localization(scene);

    // ---- the 3D garage: camera with its nine views, the car pivot, the cars
    auto& views = scene.Create("CameraViews");
    const engine::Vector3 viewPos[9] = {{0, 2, -8},     {4, 1.6f, -5},    {6, 2, 0},
                                        {-3, 1.4f, -4}, {2, 0.6f, -2.5f}, {2.2f, 0.5f, 2},
                                        {0, 1, 5},      {0, 2.2f, 4},     {-6, 3, -6}};
    const engine::Vector3 viewRot[9] = {{10, 0, 0},  {15, -40, 0}, {10, -90, 0},
                                        {12, 35, 0}, {5, -40, 0},  {5, -140, 0},
                                        {8, 180, 0}, {20, 180, 0}, {20, 45, 0}};
    auto& cameraObj = build::MainCamera(scene);
    auto& viewCam = cameraObj.AddComponent<CameraController>();
    for (int i = 0; i < 9; ++i) {
        auto& v = views.CreateChild("View" + std::to_string(i));
        v.transform().SetLocalPosition(viewPos[i]);
        v.transform().SetLocalEulerAngles(viewRot[i]);
        viewCam.views[static_cast<size_t>(i)] = &v;
    }
    cameraObj.transform().SetLocalPosition(viewPos[0]);
    cameraObj.transform().SetLocalEulerAngles(viewRot[0]);
    auto& pivot = scene.Create("CarPivot");
    pivot.transform().SetLocalPosition({0, 0.6f, 0});
    auto& orbit = cameraObj.AddComponent<CameraRotate>();
    orbit.targetObject = &pivot;
    orbit.SetEnabled(false);
    cameraObj.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
    cameraObj.GetComponent<engine::SphereCollider>()->SetTrigger(true);
    // Spots where the orbit camera would sit inside a wall: leaving from there takes a detour.
    auto& blindSpot = scene.Create("PuntoCiego");
    blindSpot.SetTag("PuntoCiego");
    blindSpot.transform().SetLocalPosition({5, 1.5f, 3});
    auto& blindBox = blindSpot.AddComponent<engine::BoxCollider>();
    blindBox.SetSize({3, 3, 3});
    blindBox.SetTrigger(true);
    build::InGameAds(scene, cameraObj);

    auto& cars = scene.Create("Cars");
    std::array<GameObject*, kRosterSize> carObjects{};
    std::vector<CustomizationController*> controllers;
    std::array<CustomizationController*, kRosterSize> carScripts{};
    for (int i = 0; i < kRosterSize; ++i) {
        auto& car = cars.CreateChild("Car" + std::to_string(i));
        if (const CarDefinition* row = CustomizableAt(i)) {
            CustomizationController& c = BuildGarageCar(car, *row);
            controllers.push_back(&c);
            carScripts[static_cast<size_t>(i)] = &c;
        } else {
            car.AddComponent<UncustomizedCar>().COCHEAHORA = i;
            car.AddComponent<engine::MeshRenderer>().meshName =
                std::string(RosterAt(i)->model);
        }
        car.SetActive(false);
        carObjects[static_cast<size_t>(i)] = &car;
    }
    auto& animCamera = scene.Create("animCamera");
    animCamera.AddComponent<engine::Camera>();
    animCamera.AddComponent<engine::Animator>().Play("Showcase");
    animCamera.SetActive(false);
    BuildMenuQuality(cameraObj, animCamera, nullptr);
    auto& lightsON = scene.Create("lightsON");
    lightsON.SetActive(false);

    build::SoundBank(scene);
    scene.Create("Sounds").AddComponent<Sounds>();
    scene.Create("Notification").AddComponent<Notification>();

    // ---- the UI
    auto& canvas = build::Canvas(scene, "Canvas");
    canvas.SetTag("Canvas");
    auto& top = Faded(canvas, "PanelSuperior");
    auto& coinsText = build::UiText(top, "TextCoins", "");
    auto& menuRoot = scene.Create("ManagerMenu");
    auto& menu = menuRoot.AddComponent<ManagerMenu>();
    auto& carousel = menuRoot.AddComponent<ChangeCar>();
    menu.cameraObject = &cameraObj;
    menu.changeCar = &carousel;

    // Main menu
    auto& mainPanel = Faded(canvas, "MenuPrincipal");
    menu.MenuPrincipal = &mainPanel;
    auto& title = Faded(canvas, "TextMenu");
    build::LocalizedText(title, "TextMenuTitle", "title", "Brontavel");
    menu.TextMenu = &title;
    auto& garageButton = Action(mainPanel, "ClickGarage", [&menu] { menu.ClickGarage(); });
    build::LocalizedText(garageButton.gameObject(), "TextClickGarage", "garage", "Garage");
    menu.mainMenuButtons.push_back(&garageButton.gameObject());
    auto& reviewButton = Action(mainPanel, "reviewMenuB", [&carousel] {
        carousel.inMenuReview();
        carousel.reviewFinish();
    });
    menu.mainMenuButtons.push_back(&reviewButton.gameObject());
    carousel.reviewMenuB = &reviewButton.gameObject();
    // Coins for the player, on the main menu: the way from here to any buy button passes
    // the garage's balance refresh. Bound to the coin manager below.
    auto& addMoney = build::UiButton(mainPanel, "AddMoney");
    addMoney.gameObject().AddComponent<engine::Animator>();
    build::UiText(addMoney.gameObject(), "TextAddMoney", "+ $ 5000");
    menu.mainMenuButtons.push_back(&addMoney.gameObject());
    auto& settingsButton = Action(canvas, "BSettings", [&menu] { menu.ClickSettings(); });
    menu.BSettings = &settingsButton.gameObject();
    auto& backButton = Action(canvas, "BBack", [&menu] { menu.ClickBack(); });
    build::LocalizedText(backButton.gameObject(), "TextBBack", "back", "Back");
    backButton.gameObject().SetActive(false);
    menu.BBack = &backButton.gameObject();

    // Garage with the carousel
    auto& garageUi = build::UiObject(canvas, "Garage");
    auto& garagePanel = Faded(garageUi, "PanelGaraje");
    menu.PanelGaraje = &garagePanel;
    auto& garageTitle = Faded(garageUi, "TextGarage");
    build::LocalizedText(garageTitle, "TextGarageTitle", "garage", "Garage");
    menu.TextGarage = &garageTitle;
    auto& backArrow = build::UiObject(garagePanel, "BackBottom");
    auto& nextArrow = build::UiObject(garagePanel, "NextBottom");
    auto& prevCar = Action(backArrow, "BBackCar", [&carousel] { carousel.BackCar(); });
    auto& nextCar = Action(nextArrow, "BNextCar", [&carousel] { carousel.NextCar(); });
    menu.BBackCar = &prevCar.gameObject();
    menu.BNextCar = &nextCar.gameObject();
    auto& locks = menuRoot.AddComponent<BloqueoAleron>();
    auto& customize = Action(garagePanel, "BCustomize", [&menu, &locks] {
        locks.checkCustomsAvailibe();
        menu.ClickCustomize();
    });
    menu.BCustomize = &customize.gameObject();
    auto& drive = Action(garagePanel, "driveButton", [&menu] { menu.ShowAd(); });
    build::LocalizedText(drive.gameObject(), "TextDrive", "play", "Drive");
    auto& select = Action(garagePanel, "selectCarButton", [&carousel] { carousel.selectCar(); });
    build::LocalizedText(select.gameObject(), "TextSelect", "select", "Select");
    Action(garagePanel, "BeepBeep", [&carousel] { carousel.BeepBeep(); });
    auto& buy = build::UiButton(garagePanel, "BuyCarButton");
    auto& price = build::UiText(buy.gameObject(), "priceText", "");
    auto& newBadge = Action(garagePanel, "NewBikeMain", [&carousel] { carousel.NuevoCoche(); });
    auto& newSecond = build::UiObject(garagePanel, "NewBikeSecond");
    newSecond.SetActive(false);
    auto& blockSto = Faded(garagePanel, "PanelBlockSTO");
    auto& stoText = build::UiText(blockSto, "distanceSTOtext", "");
    GameObject* checks[3];
    for (int i = 0; i < 3; ++i) {
        checks[i] = &build::UiObject(blockSto, "Check" + std::to_string(i + 1));
        checks[i]->SetActive(false);
    }
    blockSto.SetActive(false);
    auto& distancePanel = Faded(garagePanel, "panelDistance");
    auto& fill = build::UiObject(distancePanel, "fillDistance").AddComponent<engine::Image>();
    distancePanel.SetActive(false);
    auto& distanceText = build::UiText(garagePanel, "distanceText", "");
    auto& rewardsText = build::UiText(garagePanel, "RecompensasText", "");
    auto& unlockText = build::LocalizedText(garagePanel, "desbloquearText", "unlock", "Unlock");
    auto& commentText = build::LocalizedText(garagePanel, "commentText", "reviewToUnlock",
                                             "Rate the game to unlock");
    auto& blockComment = build::UiObject(garagePanel, "blockComment");
    auto& powerBar = build::UiObject(garagePanel, "PowerImg").AddComponent<engine::Image>();
    auto& speedBar = build::UiObject(garagePanel, "SpeedImg").AddComponent<engine::Image>();
    const char* badgeNames[] = {"ClassD", "ClassM", "ClassC", "ClassB",
                                "ClassA", "ClassS", "ClassZ"};
    engine::Ref<GameObject>* badgeRefs[] = {&menu.ClassD, &menu.ClassM, &menu.ClassC, &menu.ClassB,
                                            &menu.ClassA, &menu.ClassS, &menu.ClassZ};
    for (int i = 0; i < 7; ++i) {
        auto& badge = build::UiObject(garagePanel, badgeNames[i]);
        badge.SetActive(false);
        *badgeRefs[i] = &badge;
    }
    garagePanel.SetActive(false);
    garageTitle.SetActive(false);

    // Customize hub and the categories
    auto& hub = Faded(canvas, "PanelCustomize");
    menu.PanelCustomize = &hub;
    auto& hubTitle = Faded(canvas, "TextCustomizacion");
    build::LocalizedText(hubTitle, "TextCustomizacionTitle", "customize", "Customize");
    menu.TextCustomizacion = &hubTitle;
    hubTitle.SetActive(false);
    Action(hub, "ClickLlantas", [&menu, &carousel] {
        carousel.EventLlanta();
        menu.ClickLlantas();
    });
    Action(hub, "ClickPintura", [&menu, &carousel] {
        carousel.EventPaint();
        menu.ClickPintura();
    });
    Action(hub, "ClickLlantasPintura", [&menu, &carousel] {
        carousel.EventPintarLlanta();
        menu.ClickLlantasPintura();
    });
    Action(hub, "ClickDiseño", [&menu, &carousel] {
        carousel.EventVinilo();
        menu.ClickDiseno();
    });
    Action(hub, "ClickAleron", [&menu, &carousel] {
        carousel.EventAleron();
        menu.ClickAleron();
    });
    // The nitro-colour button: the nitro manager binds it by the car's unlock state.
    auto& nitroButton = build::UiButton(hub, "NitroButton");
    nitroButton.onClick.AddListener([&carousel] { carousel.EventColorNitro(); });
    auto& nitroText = build::LocalizedText(nitroButton.gameObject(), "TextNitroColor", "nitroColor",
                                           "Nitro colour");
    auto& nitroLock = build::LocalizedText(nitroButton.gameObject(), "TextNitroLock", "nitroLocked",
                                           "Unlock nitro");
    auto& adIcon = build::UiObject(nitroButton.gameObject(), "ADimg");
    // Overlays on the tabs the displayed car does not offer.
    const char* lockNames[] = {"BloqueAleron", "BloquePintura", "BloqueVinilos", "BloqueLlantas",
                               "BloquePintarLlantas"};
    engine::Ref<GameObject>* lockRefs[] = {&locks.BloqueAleron, &locks.BloquePintura,
                                           &locks.BloqueVinilos, &locks.BloqueLlantas,
                                           &locks.BloquePintarLlantas};
    for (int i = 0; i < 5; ++i) {
        auto& overlay = build::UiObject(hub, lockNames[i]);
        overlay.SetActive(false);
        *lockRefs[i] = &overlay;
    }
    hub.SetActive(false);
    const char* categoryNames[] = {"PanelLlantas", "PanelPintura",    "PanelPinturaLlantas",
                                   "PanelDiseño",  "PanelNitroColor", "PanelAleron"};
    engine::Ref<GameObject>* categoryRefs[] = {&menu.PanelLlantas,        &menu.PanelPintura,
                                               &menu.PanelPinturaLlantas, &menu.PanelDiseno,
                                               &menu.PanelNitroColor,     &menu.PanelAleron};
    for (int i = 0; i < 6; ++i) {
        auto& panel = Faded(canvas, categoryNames[i]);
        panel.SetActive(false);
        *categoryRefs[i] = &panel;
    }
    for (int i = 0; i < kRosterSize; ++i)
        menu.carScripts[static_cast<size_t>(i)] = carScripts[static_cast<size_t>(i)];
    BuildCustomizationUi(
        {menu.PanelLlantas.get(), menu.PanelPintura.get(), menu.PanelPinturaLlantas.get(),
         menu.PanelDiseno.get(), menu.PanelNitroColor.get(), menu.PanelAleron.get()},
        {&menuRoot, &menu, &coinsText}, controllers);
    auto& settingsPanel = Faded(canvas, "PanelAjustes");
    BuildSettingsPanel(settingsPanel);
    build::LocalizedText(settingsPanel, "TextSettingsTitle", "settings", "Settings");
    menu.PanelAjustes = &settingsPanel;

    // Purchase panels
    auto& confirm = Faded(canvas, "panelConfirm");
    auto& confirmBuy = build::UiButton(confirm, "ConfirmBuyCarButton");
    Action(confirm, "closeConfirm", [&confirm] { confirm.SetActive(false); });
    confirm.SetActive(false);
    auto& noMoney = Faded(canvas, "panelNoMoney");
    Action(noMoney, "closeNoMoney", [&noMoney] { noMoney.SetActive(false); });
    noMoney.SetActive(false);
    menu.confirmarCompraCoche = &confirm;
    menu.noMoneyCompraCoche = &noMoney;

    // Nitro unlock panels
    auto& nitroUnlocked = Faded(canvas, "PanelNitroDesbloqueado");
    auto& nitro = menuRoot.AddComponent<NitroManager>();
    Action(nitroUnlocked, "closePanelNitro", [&nitro] { nitro.closePanelNitro(); });
    nitroUnlocked.SetActive(false);
    auto& noInternet = Faded(canvas, "PanelInternet");
    Action(noInternet, "closePanelInternet", [&nitro] { nitro.closePanelInternet(); });
    noInternet.SetActive(false);
    menu.panelNoInternet = &noInternet;
    CoinsVideoButton(scene, canvas, mainPanel, coinsText, noInternet);
    nitro.NitroButton = &nitroButton;
    nitro.TextNitroColor = &nitroText.gameObject();
    nitro.TextNitroLock = &nitroLock.gameObject();
    nitro.ADimg = &adIcon;
    nitro.PanelNitroDesbloqueado = &nitroUnlocked;
    nitro.PanelInternet = &noInternet;
    nitro.carsScript = &carousel;
    nitro.MenuManager = &menu;
    locks.NumberScript = &carousel;
    locks.CameraScript = &orbit;

    // Review prompt and thanks
    auto& prompt = Faded(canvas, "panelComment");
    Action(prompt, "reviewFinish", [&carousel] { carousel.reviewFinish(); });
    Action(prompt, "closePanelComment", [&carousel, &prompt] {
        carousel.closePanelComment();
        prompt.SetActive(false);
    });
    prompt.SetActive(false);
    auto& thanks = Faded(canvas, "panelThanksComment");
    Action(thanks, "confirmComment", [&carousel] { carousel.confirmComment(); });
    thanks.SetActive(false);
    menu.panelThanksComment = &thanks;

    // Privacy
    auto& privacy = Faded(canvas, "PanelPoliticas");
    build::LocalizedText(privacy, "TextPrivacy", "privacyText", "");
    Action(privacy, "openPrivacy", [&menu] { menu.openPrivacy(); });
    auto& accept = Action(privacy, "aceptPrivacy", [&menu] { menu.aceptPrivacy(); });
    build::LocalizedText(accept.gameObject(), "TextAccept", "accept", "Accept");
    privacy.SetActive(false);
    menu.PanelPoliticas = &privacy;

    // Intro overlays and loading
    auto& fade = Faded(canvas, "FadeOff");
    fade.SetActive(false);
    auto& doubleTap = build::UiObject(canvas, "DoubleTapObj");
    doubleTap.SetActive(false);
    auto& loading = build::UiObject(canvas, "LoadingScreen");
    build::LocalizedText(loading, "TextLoading", "loading", "Loading...");
    loading.SetActive(false);

    // ---- the carousel's references
    for (int i = 0; i < kRosterSize; ++i)
        carousel.Car[static_cast<size_t>(i)] = carObjects[static_cast<size_t>(i)];
    carousel.BackBottom = &backArrow;
    carousel.NextBottom = &nextArrow;
    carousel.BNextCar = &nextCar;
    carousel.BPrevCar = &prevCar;
    carousel.driveButton = &drive.gameObject();
    carousel.selectCarButton = &select.gameObject();
    carousel.CustomizationButton = &customize.gameObject();
    carousel.BuyCarButton = &buy;
    carousel.ConfirmBuyCarButton = &confirmBuy;
    carousel.priceText = &price;
    carousel.TextCoins = &coinsText;
    carousel.distanceSTOtext = &stoText;
    carousel.distanceText = &distanceText;
    carousel.RecompensasText = &rewardsText;
    carousel.desbloquearText = &unlockText;
    carousel.commentText = &commentText;
    carousel.panelConfirm = &confirm;
    carousel.panelNoMoney = &noMoney;
    carousel.PanelBlockSTO = &blockSto;
    carousel.Check1 = checks[0];
    carousel.Check2 = checks[1];
    carousel.Check3 = checks[2];
    carousel.panelDistance = &distancePanel;
    carousel.blockComment = &blockComment;
    carousel.NewBikeMain = &newBadge.gameObject();
    carousel.NewBikeSecond = &newSecond;
    carousel.lightsON = &lightsON;
    carousel.fillDistance = &fill;
    carousel.PowerImg = &powerBar;
    carousel.SpeedImg = &speedBar;
    carousel.FadeOff = &fade;
    carousel.animCamera = &animCamera;
    carousel.DoubleTapObj = &doubleTap;
    carousel.Garage = &garageUi;
    carousel.PanelSuperior = &top;
    carousel.panelComment = &prompt;
    carousel.panelThanksComment = &thanks;
    carousel.blockScript = &locks;
    carousel.fakeLoading = FakeLoadingOverlay(scene.rt());

    // ---- scene scripts; the redirect to driving comes after the menu's own start
    auto& loader = scene.Create("ChangeScene").AddComponent<ChangeScene>();
    loader.LoadingScreen = &loading;
    menu.sceneChange = &loader;
    auto& coins = scene.Create("ManagerCoins").AddComponent<ManagerCoins>();
    coins.TextCoins = &coinsText;
    addMoney.onClick.AddListener([&coins] { coins.AddMoney(); });
    auto& first = scene.Create("FirstGame").AddComponent<FirstGame>();
    first.sceneScript = &loader;
    first.bikeSelectScript = &carousel;
}

}  // namespace brontavel
