// The menu and garage scene (build scene 0): the 3D garage, then the UI screen by screen.
#include <array>
#include <functional>
#include <string>
#include <vector>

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
#include "scenes/garage_views.h"
#include "scenes/layout.h"
#include "scenes/layout_customize.h"
#include "scenes/layout_menu.h"
#include "scenes/scenes.h"
#include "scenes/settings_ui.h"
#include "scenes/ui_style.h"
#include "shell/change_scene.h"
#include "shell/localization.h"
#include "shell/manager_coins.h"
#include "shell/notification.h"
#include "shell/settings_pause.h"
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

// A panel's own colour behind what lies on it; it lets taps through unless it takes them.
engine::Image& Backing(GameObject& o, engine::Color colour, bool takesTaps = false) {
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    image.raycastTarget = takesTaps;
    return image;
}

// Words in the screens' ink, shrinking to fit no smaller than the small size.
engine::Text& Ink(engine::Text& text, engine::Color colour = style::kInk) {
    text.color = colour;
    text.minFontSize = style::kSmall;
    return text;
}

// A button in its own colour.
engine::Button& Coloured(engine::Button& button, engine::Color colour) {
    button.gameObject().GetComponent<engine::Image>()->color = colour;
    return button;
}

// A modal panel that fades through its animator.
GameObject& Modal(GameObject& parent, std::string name, std::string messageName, std::string code,
                  std::string fallback) {
    auto& o = build::ModalPanel(parent, std::move(name), std::move(messageName), std::move(code),
                                std::move(fallback));
    o.AddComponent<engine::Animator>();
    return o;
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
                    Ink(build::LocalizedText(root, "TextFakeLoading", "loading", "Loading..."));
                    root.AddComponent<FakeLoading>();
                    layout::Apply(root, layout::FakeLoadingTable());
                }});
    return resources.LoadTemplate(kPath);
}

// The 3D garage the screens look at.
struct Stage {
    GameObject* camera = nullptr;
    CameraRotate* orbit = nullptr;
    GameObject* animCamera = nullptr;
    GameObject* lightsON = nullptr;
    std::array<GameObject*, kRosterSize> cars{};
    std::array<CustomizationController*, kRosterSize> carScripts{};
    std::vector<CustomizationController*> controllers;
};

// The menu camera with its nine views (made before it), the car pivot it orbits and its
// trigger sphere.
void GarageCamera(engine::Scene& scene, Stage& stage) {
    auto& views = scene.Create("CameraViews");
    auto& cameraObj = build::MainCamera(scene);
    auto& viewCam = cameraObj.AddComponent<CameraController>();
    for (int i = 0; i < kGarageViewCount; ++i) {
        const GarageView& at = GarageViews()[static_cast<size_t>(i)];
        auto& v = views.CreateChild("View" + std::to_string(i));
        v.transform().SetLocalPosition(at.position);
        v.transform().SetLocalEulerAngles(at.euler);
        viewCam.views[static_cast<size_t>(i)] = &v;
    }
    cameraObj.transform().SetLocalPosition(GarageViews()[0].position);
    cameraObj.transform().SetLocalEulerAngles(GarageViews()[0].euler);
    auto& pivot = scene.Create("CarPivot");
    pivot.transform().SetLocalPosition(TheGarageOrbit().pivot);
    auto& orbit = cameraObj.AddComponent<CameraRotate>();
    orbit.targetObject = &pivot;
    orbit.averageDistance = TheGarageOrbit().distance;
    orbit.SetEnabled(false);
    cameraObj.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
    cameraObj.GetComponent<engine::SphereCollider>()->SetTrigger(true);
    stage.camera = &cameraObj;
    stage.orbit = &orbit;
}

// Spots where the orbit camera would sit inside a wall: leaving from there takes a detour.
void BlindSpot(engine::Scene& scene) {
    auto& blindSpot = scene.Create("PuntoCiego");
    blindSpot.SetTag("PuntoCiego");
    blindSpot.transform().SetLocalPosition({5, 1.5f, 3});
    auto& blindBox = blindSpot.AddComponent<engine::BoxCollider>();
    blindBox.SetSize({3, 3, 3});
    blindBox.SetTrigger(true);
}

// The roster's cars, all hidden until the carousel shows one.
void GarageCars(engine::Scene& scene, Stage& stage) {
    auto& cars = scene.Create("Cars");
    for (int i = 0; i < kRosterSize; ++i) {
        auto& car = cars.CreateChild("Car" + std::to_string(i));
        if (const CarDefinition* row = CustomizableAt(i)) {
            CustomizationController& c = BuildGarageCar(car, *row);
            stage.controllers.push_back(&c);
            stage.carScripts[static_cast<size_t>(i)] = &c;
        } else {
            car.AddComponent<UncustomizedCar>().COCHEAHORA = i;
            car.AddComponent<engine::MeshRenderer>().meshName = std::string(RosterAt(i)->model);
        }
        car.SetActive(false);
        stage.cars[static_cast<size_t>(i)] = &car;
    }
}

// The showcase camera with the quality scripts of both cameras, and the garage lights.
void ShowcaseAndLights(engine::Scene& scene, Stage& stage) {
    auto& animCamera = scene.Create("animCamera");
    animCamera.AddComponent<engine::Camera>();
    animCamera.AddComponent<engine::Animator>().Play("Showcase");
    animCamera.SetActive(false);
    BuildMenuQuality(*stage.camera, animCamera, nullptr);
    auto& lightsON = scene.Create("lightsON");
    lightsON.SetActive(false);
    stage.animCamera = &animCamera;
    stage.lightsON = &lightsON;
}

Stage BuildStage(engine::Scene& scene) {
    Stage stage;
    GarageCamera(scene, stage);
    BlindSpot(scene);
    build::InGameAds(scene, *stage.camera);
    GarageCars(scene, stage);
    ShowcaseAndLights(scene, stage);
    return stage;
}

// What the screens share: the canvas, the balance and the menu's scripts.
struct MenuUi {
    engine::Scene& scene;
    GameObject& canvas;
    engine::Text& coins;
    GameObject& root;  // "ManagerMenu"
    ManagerMenu& menu;
    ChangeCar& carousel;
};

// The canvas with the top balance panel, then "ManagerMenu" with the menu and the carousel.
MenuUi StartUi(engine::Scene& scene, const Stage& stage) {
    auto& canvas = build::Canvas(scene, "Canvas");
    canvas.SetTag("Canvas");
    auto& top = Faded(canvas, "PanelSuperior");
    Backing(top, style::kPanel);
    auto& coinsText = Ink(build::UiText(top, "TextCoins", ""), style::kGold);
    auto& menuRoot = scene.Create("ManagerMenu");
    auto& menu = menuRoot.AddComponent<ManagerMenu>();
    auto& carousel = menuRoot.AddComponent<ChangeCar>();
    menu.cameraObject = stage.camera;
    menu.changeCar = &carousel;
    for (int i = 0; i < kRosterSize; ++i)
        carousel.Car[static_cast<size_t>(i)] = stage.cars[static_cast<size_t>(i)];
    carousel.lightsON = stage.lightsON;
    carousel.animCamera = stage.animCamera;
    carousel.TextCoins = &coinsText;
    carousel.PanelSuperior = &top;
    carousel.fakeLoading = FakeLoadingOverlay(scene.rt());
    return {scene, canvas, coinsText, menuRoot, menu, carousel};
}

struct MainMenuParts {
    GameObject& panel;
    engine::Button& addMoney;  // bound to the coin manager once it exists
};

// The main menu, its title, and the settings and back buttons beside it.
MainMenuParts MainMenu(MenuUi& ui) {
    ManagerMenu& menu = ui.menu;
    ChangeCar& carousel = ui.carousel;
    auto& mainPanel = Faded(ui.canvas, "MenuPrincipal");
    Backing(mainPanel, style::kPanel);
    menu.MenuPrincipal = &mainPanel;
    auto& title = Faded(ui.canvas, "TextMenu");
    Ink(build::LocalizedText(title, "TextMenuTitle", "title", "Brontavel"));
    menu.TextMenu = &title;
    auto& garageButton = Coloured(Action(mainPanel, "ClickGarage", [&menu] { menu.ClickGarage(); }), style::kPrimary);
    Ink(build::LocalizedText(garageButton.gameObject(), "TextClickGarage", "garage", "Garage"));
    menu.mainMenuButtons.push_back(&garageButton.gameObject());
    auto& reviewButton = Action(mainPanel, "reviewMenuB", [&carousel] {
        carousel.inMenuReview();
        carousel.reviewFinish();
    });
    build::Caption(reviewButton, "rateGame", "Rate the game");
    menu.mainMenuButtons.push_back(&reviewButton.gameObject());
    carousel.reviewMenuB = &reviewButton.gameObject();
    // Coins for the player, on the main menu: the way from here to any buy button passes
    // the garage's balance refresh.
    auto& addMoney = Coloured(build::UiButton(mainPanel, "AddMoney"), style::kSecondary);
    addMoney.gameObject().AddComponent<engine::Animator>();
    Ink(build::LocalizedText(addMoney.gameObject(), "TextAddMoney", "addCoins", "+ $ 5000"));
    menu.mainMenuButtons.push_back(&addMoney.gameObject());
    auto& settingsButton = Action(ui.canvas, "BSettings", [&menu] { menu.ClickSettings(); });
    build::Caption(settingsButton, "settings", "Settings");
    menu.BSettings = &settingsButton.gameObject();
    auto& backButton = Coloured(Action(ui.canvas, "BBack", [&menu] { menu.ClickBack(); }), style::kSecondary);
    Ink(build::LocalizedText(backButton.gameObject(), "TextBBack", "back", "Back"));
    backButton.gameObject().SetActive(false);
    menu.BBack = &backButton.gameObject();
    return {mainPanel, addMoney};
}

// The carousel's buttons on the garage panel: the arrows, customize, drive, select, the horn,
// buy and the new-car badges. The tab locks go on "ManagerMenu" here.
BloqueoAleron& GarageButtons(MenuUi& ui, GameObject& garagePanel, const Stage& stage) {
    ManagerMenu& menu = ui.menu;
    ChangeCar& carousel = ui.carousel;
    auto& backArrow = build::UiObject(garagePanel, "BackBottom");
    auto& nextArrow = build::UiObject(garagePanel, "NextBottom");
    auto& prevCar = Action(backArrow, "BBackCar", [&carousel] { carousel.BackCar(); });
    auto& nextCar = Action(nextArrow, "BNextCar", [&carousel] { carousel.NextCar(); });
    build::Caption(prevCar, "", "\u25C0");
    build::Caption(nextCar, "", "\u25B6");
    menu.BBackCar = &prevCar.gameObject();
    menu.BNextCar = &nextCar.gameObject();
    auto& locks = ui.root.AddComponent<BloqueoAleron>();
    locks.NumberScript = &carousel;
    locks.CameraScript = stage.orbit;
    auto& customize = Action(garagePanel, "BCustomize", [&menu, &locks] {
        locks.checkCustomsAvailibe();
        menu.ClickCustomize();
    });
    build::Caption(customize, "customize", "Customize");
    menu.BCustomize = &customize.gameObject();
    auto& drive = Coloured(Action(garagePanel, "driveButton", [&menu] { menu.ShowAd(); }), style::kPrimary);
    Ink(build::LocalizedText(drive.gameObject(), "TextDrive", "play", "Drive"));
    auto& select = Coloured(Action(garagePanel, "selectCarButton", [&carousel] { carousel.selectCar(); }),
                            style::kSecondary);
    Ink(build::LocalizedText(select.gameObject(), "TextSelect", "select", "Select"));
    build::Caption(Action(garagePanel, "BeepBeep", [&carousel] { carousel.BeepBeep(); }), "horn", "Horn");
    auto& buy = Coloured(build::UiButton(garagePanel, "BuyCarButton"), style::kBuy);
    Ink(build::LocalizedText(buy.gameObject(), "TextBuy", "buy", "Buy"));
    auto& price = Ink(build::UiText(buy.gameObject(), "priceText", ""));
    auto& newBadge = Action(garagePanel, "NewBikeMain", [&carousel] { carousel.NuevoCoche(); });
    build::Caption(newBadge, "newCar", "New car!", style::kDanger);
    auto& newSecond = build::UiObject(garagePanel, "NewBikeSecond");
    newSecond.SetActive(false);
    carousel.BackBottom = &backArrow;
    carousel.NextBottom = &nextArrow;
    carousel.BNextCar = &nextCar;
    carousel.BPrevCar = &prevCar;
    carousel.driveButton = &drive.gameObject();
    carousel.selectCarButton = &select.gameObject();
    carousel.CustomizationButton = &customize.gameObject();
    carousel.BuyCarButton = &buy;
    carousel.priceText = &price;
    carousel.NewBikeMain = &newBadge.gameObject();
    carousel.NewBikeSecond = &newSecond;
    carousel.blockScript = &locks;
    return locks;
}

// How far the shown car is from being unlocked: the STO's three checks, the distance bar and
// the unlock and review texts.
void UnlockProgress(ChangeCar& carousel, GameObject& garagePanel) {
    auto& blockSto = Faded(garagePanel, "PanelBlockSTO");
    Backing(blockSto, style::kPanel);
    auto& stoText = Ink(build::UiText(blockSto, "distanceSTOtext", ""));
    GameObject* checks[3];
    for (int i = 0; i < 3; ++i) {
        checks[i] = &build::UiObject(blockSto, "Check" + std::to_string(i + 1));
        checks[i]->SetActive(false);
    }
    blockSto.SetActive(false);
    auto& distancePanel = Faded(garagePanel, "panelDistance");
    Backing(distancePanel, style::kBarBack);
    auto& fill = Backing(build::UiObject(distancePanel, "fillDistance"), style::kBarFill);
    distancePanel.SetActive(false);
    carousel.distanceText = &Ink(build::UiText(garagePanel, "distanceText", ""));
    carousel.RecompensasText = &Ink(build::UiText(garagePanel, "RecompensasText", ""));
    carousel.desbloquearText =
        &Ink(build::LocalizedText(garagePanel, "desbloquearText", "unlock", "Unlock"), style::kGold);
    carousel.commentText = &Ink(build::LocalizedText(garagePanel, "commentText", "reviewToUnlock",
                                                     "Rate the game to unlock"));
    carousel.blockComment = &build::UiObject(garagePanel, "blockComment");
    carousel.distanceSTOtext = &stoText;
    carousel.PanelBlockSTO = &blockSto;
    carousel.Check1 = checks[0];
    carousel.Check2 = checks[1];
    carousel.Check3 = checks[2];
    carousel.panelDistance = &distancePanel;
    carousel.fillDistance = &fill;
}

// A labelled bar on the stats card: its label, its track and the fill the carousel eases.
engine::Image& StatBar(GameObject& card, const std::string& stat, std::string code, std::string fallback) {
    Ink(build::LocalizedText(card, "Label" + stat, std::move(code), std::move(fallback)));
    Backing(build::UiObject(card, stat + "Back"), style::kBarBack);
    return Backing(build::UiObject(card, stat + "Img"), style::kBarFill);
}

// The shown car's stats card: its class badge (all badges hidden until the garage shows the
// car's) and its power and speed bars.
void StatsAndClass(MenuUi& ui, GameObject& garagePanel) {
    auto& card = build::UiObject(garagePanel, "PanelStats");
    Backing(card, style::kPanel);
    ui.carousel.PowerImg = &StatBar(card, "Power", "power", "Power");
    ui.carousel.SpeedImg = &StatBar(card, "Speed", "speed", "Speed");
    ManagerMenu& menu = ui.menu;
    constexpr const char* kLetters[] = {"D", "M", "C", "B", "A", "S", "Z"};
    engine::Ref<GameObject>* badgeRefs[] = {&menu.ClassD, &menu.ClassM, &menu.ClassC, &menu.ClassB,
                                            &menu.ClassA, &menu.ClassS, &menu.ClassZ};
    for (int i = 0; i < 7; ++i) {
        auto& badge = build::UiObject(card, layout::kClassBadges[i]);
        Backing(badge, style::kGold);
        Ink(build::LocalizedText(badge, "TextClass", "class", "Class"), style::kInkDark);
        Ink(build::UiText(badge, "Letter", kLetters[i]), style::kInkDark);
        badge.SetActive(false);
        *badgeRefs[i] = &badge;
    }
}

// The garage with the carousel, hidden until the garage button opens it.
BloqueoAleron& GarageScreen(MenuUi& ui, const Stage& stage) {
    auto& garageUi = build::UiObject(ui.canvas, "Garage");
    auto& garagePanel = Faded(garageUi, "PanelGaraje");
    ui.menu.PanelGaraje = &garagePanel;
    auto& garageTitle = Faded(garageUi, "TextGarage");
    Ink(build::LocalizedText(garageTitle, "TextGarageTitle", "garage", "Garage"));
    ui.menu.TextGarage = &garageTitle;
    ui.carousel.Garage = &garageUi;
    BloqueoAleron& locks = GarageButtons(ui, garagePanel, stage);
    UnlockProgress(ui.carousel, garagePanel);
    StatsAndClass(ui, garagePanel);
    garagePanel.SetActive(false);
    garageTitle.SetActive(false);
    return locks;
}

// The nitro-colour button of the hub, which the nitro manager binds by the car's unlock state.
struct NitroButtonParts {
    engine::Button& button;
    GameObject& colourText;
    GameObject& lockText;
    GameObject& adIcon;
};

// One button per category; each tells the carousel and then opens its panel.
void CategoryButtons(MenuUi& ui, GameObject& hub) {
    ManagerMenu& menu = ui.menu;
    ChangeCar& carousel = ui.carousel;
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
}

// The customize hub: the category buttons, the nitro-colour button and, over the tabs the
// shown car does not offer, the locks' overlays.
NitroButtonParts CustomizeHub(MenuUi& ui, BloqueoAleron& locks) {
    auto& hub = Faded(ui.canvas, "PanelCustomize");
    ui.menu.PanelCustomize = &hub;
    auto& hubTitle = Faded(ui.canvas, "TextCustomizacion");
    build::LocalizedText(hubTitle, "TextCustomizacionTitle", "customize", "Customize");
    ui.menu.TextCustomizacion = &hubTitle;
    hubTitle.SetActive(false);
    CategoryButtons(ui, hub);
    auto& nitroButton = build::UiButton(hub, "NitroButton");
    nitroButton.onClick.AddListener([&carousel = ui.carousel] { carousel.EventColorNitro(); });
    auto& nitroText = build::LocalizedText(nitroButton.gameObject(), "TextNitroColor", "nitroColor",
                                           "Nitro colour");
    auto& nitroLock = build::LocalizedText(nitroButton.gameObject(), "TextNitroLock", "nitroLocked",
                                           "Unlock nitro");
    auto& adIcon = build::UiObject(nitroButton.gameObject(), "ADimg");
    const char* lockNames[] = {"BloqueAleron", "BloquePintura", "BloqueVinilos", "BloqueLlantas",
                               "BloquePintarLlantas"};
    engine::Ref<GameObject>* lockRefs[] = {&locks.BloqueAleron, &locks.BloquePintura,
                                           &locks.BloqueVinilos, &locks.BloqueLlantas,
                                           &locks.BloquePintarLlantas};
    adIcon.AddComponent<engine::Image>().color = style::kGold;
    build::UiText(adIcon, "TextAd", "\u25B6");
    // Each lock is a dimmed card over its tab that takes the tab's taps.
    for (int i = 0; i < 5; ++i) {
        auto& overlay = build::UiObject(hub, lockNames[i]);
        overlay.AddComponent<engine::Image>().color = style::kBackdrop;
        build::LocalizedText(overlay, "TextLocked", "customLocked", "Locked");
        overlay.SetActive(false);
        *lockRefs[i] = &overlay;
    }
    hub.AddComponent<engine::Image>().color = style::kPanel;
    layout::DressCustomizeHub(ui.canvas);
    layout::Apply(ui.canvas, layout::CustomizeHubTable());
    hub.SetActive(false);
    return {nitroButton, nitroText.gameObject(), nitroLock.gameObject(), adIcon};
}

// The six category panels, filled with their contents and wired to the garage cars.
void CategoryPanels(MenuUi& ui, const Stage& stage) {
    ManagerMenu& menu = ui.menu;
    const char* categoryNames[] = {"PanelLlantas", "PanelPintura",    "PanelPinturaLlantas",
                                   "PanelDiseño",  "PanelNitroColor", "PanelAleron"};
    engine::Ref<GameObject>* categoryRefs[] = {&menu.PanelLlantas,        &menu.PanelPintura,
                                               &menu.PanelPinturaLlantas, &menu.PanelDiseno,
                                               &menu.PanelNitroColor,     &menu.PanelAleron};
    for (int i = 0; i < 6; ++i) {
        auto& panel = Faded(ui.canvas, categoryNames[i]);
        panel.AddComponent<engine::Image>().color = style::kPanel;
        panel.SetActive(false);
        *categoryRefs[i] = &panel;
    }
    for (int i = 0; i < kRosterSize; ++i)
        menu.carScripts[static_cast<size_t>(i)] = stage.carScripts[static_cast<size_t>(i)];
    const CustomizationUi contents = BuildCustomizationUi(
        {menu.PanelLlantas.get(), menu.PanelPintura.get(), menu.PanelPinturaLlantas.get(),
         menu.PanelDiseno.get(), menu.PanelNitroColor.get(), menu.PanelAleron.get()},
        {&ui.root, &menu, &ui.coins}, stage.controllers);
    GameObject& notice = *contents.PanelPintarConVinilo;
    notice.AddComponent<engine::Image>().color = style::kPanelRaised;
    build::LocalizedText(notice, "TextPintarConVinilo", "customPaintOverDesign",
                         "Remove the design to paint the car");
    layout::DressCustomizePanels(ui.canvas);
    layout::Apply(ui.canvas, layout::CustomizePanelsTable());
}

// The words of the settings' own buttons, in the current language.
void SettingsWords(GameObject& panel) {
    const std::pair<const char*, const char*> words[] = {
        {"Controls/BotonsB/Text", "ctrlButtons"}, {"Controls/GyroscopeB/Text", "ctrlTilt"},
        {"Controls/SteringWheelB/Text", "ctrlWheel"}, {"BPrivacyPolicy/Text", "privacy"},
        {"BMoreGames/Text", "moreGames"}};
    for (const auto& [path, code] : words) {
        GameObject& text = panel.transform().Find(path)->gameObject();
        text.AddComponent<LocalizedTextComponent>().localizedCode = code;
        text.GetComponent<engine::Text>()->minFontSize = style::kSmall;
    }
    for (const char* link : {"BPrivacyPolicy", "BMoreGames"}) {
        GameObject& button = panel.transform().Find(link)->gameObject();
        button.GetComponent<engine::Image>()->color = style::kSecondary;
        button.transform().Find("Text")->gameObject().GetComponent<engine::Text>()->color = style::kInk;
    }
}

// The settings card with a label beside each setting and a close button (the back button's way).
void SettingsScreen(MenuUi& ui) {
    auto& settingsPanel = Faded(ui.canvas, "PanelAjustes");
    Backing(settingsPanel, style::kPanel, /*takesTaps=*/true);
    BuildSettingsPanel(settingsPanel);
    SettingsWords(settingsPanel);
    Ink(*settingsPanel.GetComponent<Settings>()->volumePercent);
    Ink(build::LocalizedText(settingsPanel, "TextSettingsTitle", "settings", "Settings"));
    const char* labels[][3] = {{"LabelControls", "controls", "Controls"}, {"LabelUnits", "units", "Units"},
                               {"LabelLanguage", "language", "Language"}, {"LabelQuality", "quality", "Quality"},
                               {"LabelVolume", "volume", "Volume"}};
    for (const auto& [name, code, fallback] : labels)
        Ink(build::LocalizedText(settingsPanel, name, code, fallback));
    ManagerMenu& menu = ui.menu;
    build::Caption(Action(settingsPanel, "BCloseSettings", [&menu] { menu.ClickBack(); }), "close", "Close");
    ui.menu.PanelAjustes = &settingsPanel;
}

// The car purchase's confirmation and the not-enough-coins notice.
void PurchasePanels(MenuUi& ui) {
    auto& confirm = Modal(ui.canvas, "panelConfirm", "TextConfirm", "buyCarConfirm", "Buy this car?");
    auto& confirmBuy = build::UiButton(confirm, "ConfirmBuyCarButton");
    build::Caption(confirmBuy, "buy", "Buy", style::kBuy);
    build::Caption(Action(confirm, "closeConfirm", [&confirm] { confirm.SetActive(false); }), "cancel", "Cancel");
    confirm.SetActive(false);
    auto& noMoney =
        Modal(ui.canvas, "panelNoMoney", "TextNoMoney", "noMoney", "You don't have enough coins.");
    build::Caption(Action(noMoney, "closeNoMoney", [&noMoney] { noMoney.SetActive(false); }), "ok", "OK",
                   style::kPrimary);
    noMoney.SetActive(false);
    ui.menu.confirmarCompraCoche = &confirm;
    ui.menu.noMoneyCompraCoche = &noMoney;
    ui.carousel.ConfirmBuyCarButton = &confirmBuy;
    ui.carousel.panelConfirm = &confirm;
    ui.carousel.panelNoMoney = &noMoney;
}

// The nitro unlock's panels and the nitro manager on "ManagerMenu"; returns the no-connection
// panel, which the coins video shares.
GameObject& NitroPanels(MenuUi& ui, const NitroButtonParts& button) {
    auto& nitroUnlocked =
        Modal(ui.canvas, "PanelNitroDesbloqueado", "TextNitroUnlocked", "nitroUnlocked", "Nitro unlocked!");
    auto& nitro = ui.root.AddComponent<NitroManager>();
    build::Caption(Action(nitroUnlocked, "closePanelNitro", [&nitro] { nitro.closePanelNitro(); }), "ok", "OK",
                   style::kPrimary);
    nitroUnlocked.SetActive(false);
    auto& noInternet = Modal(ui.canvas, "PanelInternet", "TextNoInternet", "noInternet",
                             "No internet connection. Try again later.");
    build::Caption(Action(noInternet, "closePanelInternet", [&nitro] { nitro.closePanelInternet(); }), "close",
                   "Close", style::kPrimary);
    noInternet.SetActive(false);
    ui.menu.panelNoInternet = &noInternet;
    nitro.NitroButton = &button.button;
    nitro.TextNitroColor = &button.colourText;
    nitro.TextNitroLock = &button.lockText;
    nitro.ADimg = &button.adIcon;
    nitro.PanelNitroDesbloqueado = &nitroUnlocked;
    nitro.PanelInternet = &noInternet;
    nitro.carsScript = &ui.carousel;
    nitro.MenuManager = &ui.menu;
    return noInternet;
}

// The review prompt and its thanks.
void ReviewPanels(MenuUi& ui) {
    ChangeCar& carousel = ui.carousel;
    auto& prompt = Modal(ui.canvas, "panelComment", "TextComment", "reviewAsk", "Enjoying the game? Rate it!");
    build::Caption(Action(prompt, "reviewFinish", [&carousel] { carousel.reviewFinish(); }), "rate", "Rate",
                   style::kPrimary);
    build::Caption(Action(prompt, "closePanelComment",
                          [&carousel, &prompt] {
                              carousel.closePanelComment();
                              prompt.SetActive(false);
                          }),
                   "notNow", "Not now");
    prompt.SetActive(false);
    auto& thanks =
        Modal(ui.canvas, "panelThanksComment", "TextThanks", "reviewThanks", "Thank you for your rating!");
    build::Caption(Action(thanks, "confirmComment", [&carousel] { carousel.confirmComment(); }), "ok", "OK",
                   style::kPrimary);
    thanks.SetActive(false);
    ui.menu.panelThanksComment = &thanks;
    carousel.panelComment = &prompt;
    carousel.panelThanksComment = &thanks;
}

void PrivacyPanel(MenuUi& ui) {
    ManagerMenu& menu = ui.menu;
    auto& privacy = Modal(ui.canvas, "PanelPoliticas", "TextPrivacy", "privacyText", "");
    build::Caption(Action(privacy, "openPrivacy", [&menu] { menu.openPrivacy(); }), "privacy", "Privacy policy");
    auto& accept = Coloured(Action(privacy, "aceptPrivacy", [&menu] { menu.aceptPrivacy(); }), style::kPrimary);
    Ink(build::LocalizedText(accept.gameObject(), "TextAccept", "accept", "Accept"));
    privacy.SetActive(false);
    menu.PanelPoliticas = &privacy;
}

// The intro's fade and double-tap hint and the loading screen, which is returned.
GameObject& IntroOverlays(MenuUi& ui) {
    // The intro's fade is its animator's states; it draws nothing of its own (shown after a
    // purchase, it stays on, and a picture there would hide and block the garage).
    auto& fade = Faded(ui.canvas, "FadeOff");
    fade.SetActive(false);
    auto& doubleTap = build::UiObject(ui.canvas, "DoubleTapObj");
    Backing(doubleTap, style::kPanel);
    Ink(build::LocalizedText(doubleTap, "TextDoubleTap", "doubleTap", "Double-tap to skip"));
    doubleTap.SetActive(false);
    auto& loading = build::UiObject(ui.canvas, "LoadingScreen");
    Backing(loading, {0, 0, 0, 0.92f}, /*takesTaps=*/true);
    Ink(build::LocalizedText(loading, "TextLoading", "loading", "Loading..."));
    loading.SetActive(false);
    ui.carousel.FadeOff = &fade;
    ui.carousel.DoubleTapObj = &doubleTap;
    return loading;
}

// The scene loader, the coin manager and the first-run redirect to driving.
void SceneScripts(MenuUi& ui, GameObject& loading, engine::Button& addMoney) {
    auto& loader = ui.scene.Create("ChangeScene").AddComponent<ChangeScene>();
    loader.LoadingScreen = &loading;
    ui.menu.sceneChange = &loader;
    auto& coins = ui.scene.Create("ManagerCoins").AddComponent<ManagerCoins>();
    coins.TextCoins = &ui.coins;
    addMoney.onClick.AddListener([&coins] { coins.AddMoney(); });
    auto& first = ui.scene.Create("FirstGame").AddComponent<FirstGame>();
    first.sceneScript = &loader;
    first.bikeSelectScript = &ui.carousel;
}

// Every screen of the menu where its table puts it, once all their objects exist.
void LayOut(MenuUi& ui) {
    layout::Apply(ui.canvas, layout::MainMenuTable());
    layout::Apply(*ui.carousel.Garage, layout::GarageTable());
    layout::Apply(*ui.menu.PanelAjustes, layout::MenuSettingsTable());
    layout::Apply(ui.canvas, layout::MenuPanelsTable());
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    // The order is the game's: the persistent objects first (the menu is the first scene of
    // every run), the screens in drawing order, and the scene scripts last, so the redirect to
    // driving comes after the menu's own start.
    build::ServiceHolders(scene, /*withFirebase=*/true);
    build::Localization(scene);
    const Stage stage = BuildStage(scene);
    build::SoundBank(scene);
    scene.Create("Sounds").AddComponent<Sounds>();
    scene.Create("Notification").AddComponent<Notification>();

    MenuUi ui = StartUi(scene, stage);
    const MainMenuParts mainMenu = MainMenu(ui);
    BloqueoAleron& locks = GarageScreen(ui, stage);
    const NitroButtonParts nitroButton = CustomizeHub(ui, locks);
    CategoryPanels(ui, stage);
    SettingsScreen(ui);
    PurchasePanels(ui);
    GameObject& noInternet = NitroPanels(ui, nitroButton);
    CoinsVideoButton(scene, ui.canvas, mainMenu.panel, ui.coins, noInternet);
    ReviewPanels(ui);
    PrivacyPanel(ui);
    GameObject& loading = IntroOverlays(ui);
    SceneScripts(ui, loading, mainMenu.addMoney);
    LayOut(ui);
}

}  // namespace brontavel
