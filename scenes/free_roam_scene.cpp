/*
 * Fits out the free-roam scene on a world, a HUD and a ghost player that the caller has already
 * made. BuildFreeRoam runs the steps in turn: tracker, speed cameras, distance milestones, cash
 * bundles, minimap and zone guidance. The steps find named children of the world or the HUD, add
 * triggers and components to them, and link these to new HUD panels. Where a holder object is
 * missing, the rest of its step is skipped. CoinsVideoButton stands apart and adds a
 * rewarded-video button to a canvas given by its caller.
 */
#include "scenes/free_roam_scene.h"

#include "driving/car_additions.h"
#include "driving/cash_bundles.h"
#include "driving/ghost_player.h"
#include "driving/speed_cameras.h"
#include "driving/world_layout.h"
#include "driving/zone_guidance.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/minimap.h"
#include "engine/physics.h"
#include "engine/scene_util.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_driving_hud.h"
#include "scenes/layout_markers.h"
#include "scenes/ui_style.h"
#include "scenes/world_scene.h"
#include "shell/rewarded_money.h"
#include "shell/settings_pause.h"

namespace brontavel {

namespace {

using engine::GameObject;

// The path may go down several levels with slashes, as in "ZoneTargets/portTarget". A path that
// isn't found gives null, which the callers either test or store.
GameObject* Child(GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A layer that meets only the given ones.
void MeetsOnly(engine::Physics& physics, int layer, std::initializer_list<int> others) {
    // Walks over every layer and writes the pair's setting both ways, so an earlier setting is
    // overwritten. With {kWorldLayer, kTrafficLayer} those two are let through and the other
    // layers, the given layer itself included, are ignored.
    for (int l = 0; l < engine::Physics::kLayers; ++l) {
        bool meets = false;
        for (int o : others)
            meets = meets || o == l;
        physics.IgnoreLayerCollision(layer, l, !meets);
    }
}

// The panel gets no image here. Callers add one that blocks taps or, through InfoLook, one that
// lets them pass.
GameObject& Panel(GameObject& parent, const char* name) {
    auto& o = build::UiObject(parent, name);
    o.AddComponent<engine::Animator>();
    o.SetActive(false);
    return o;
}

// A panel of the HUD that shows words over the road and takes no taps.
void InfoLook(GameObject& panel) { panel.AddComponent<engine::Image>().raycastTarget = false; }

void Tracker(engine::Scene& scene, GameObject& world, GameObject& hud, GhostPlayer& ghost) {
    auto& physics = scene.rt().Get<engine::Physics>();
    // The tracker is to meet trigger volumes and nothing else, and the detector solid things and
    // nothing else. Neither list names the other's layer, so the two boxes, which overlap on the
    // same car, don't set each other off.
    MeetsOnly(physics, kTrackerLayer, {kVolumeLayer});
    MeetsOnly(physics, kOverlapLayer, {kWorldLayer, kTrafficLayer});

    // The tracker's volume is the car's size; the detector sits above the wheels, around the
    // body, so it touches walls and props but not the ground the car drives on.
    GameObject& self = ghost.gameObject();
    self.SetLayer(kTrackerLayer);
    // Centred at 0.8 with a height of 1.6, the box reaches from 0 to 1.6 above the car's origin.
    auto& volume = self.AddComponent<engine::BoxCollider>(engine::Vector3{0, 0.8f, 0},
                                                          engine::Vector3{2.0f, 1.6f, 4.6f});
    volume.SetTrigger(true);
    auto& detector = self.CreateChild("DetectCollision");
    detector.SetLayer(kOverlapLayer);
    // Centred at 1.2 with a height of 0.6, the detector covers 0.9 to 1.5. It is also narrower and
    // shorter than the volume, 1.6 by 3.0 against 2.0 by 4.6.
    detector
        .AddComponent<engine::BoxCollider>(engine::Vector3{0, 1.2f, 0},
                                           engine::Vector3{1.6f, 0.6f, 3.0f})
        .SetTrigger(true);
    ghost.collisionScript = &detector.AddComponent<DetectCollision>();

    auto& jumps = Panel(hud, "PanelJumps");
    InfoLook(jumps);
    ghost.PanelJumps = &jumps;
    ghost.timeInAirText = &build::UiText(jumps, "timeInAirText", "");
    ghost.rewardInAirText = &build::UiText(jumps, "rewardInAirText", "");

    auto& reward = Panel(hud, "PanelRecompensaMoto");
    reward.AddComponent<engine::Image>();  // the backdrop that takes the taps meant for the HUD
    ghost.PanelRecompensaMoto = &reward;
    auto& img = build::UiObject(reward, "ImgMoto").AddComponent<engine::Image>();
    ghost.ImgMoto = &img;
    ghost.TextoDesbloqueado = &build::UiText(reward, "TextoDesbloqueado", "");
    auto& accept = build::UiButton(reward, "DesbloquearMoto");
    build::Caption(accept, "unlock", "Unlock");
    // Accepting the reward calls the ghost itself, which reaches the restart through its
    // `controller`, set further down.
    accept.onClick.AddListener(engine::WhileAlive(&ghost, &GhostPlayer::DesbloquearMotoButton));
    ghost.DesbloquearMoto = &accept;
    ghost.moto1 = "HotRod";
    ghost.moto2 = "Cayenne";
    ghost.moto3 = "Wrangler";

    // The restart after a reward car is accepted: ad, fade, reload with the zone.
    auto& fade = build::UiObject(hud, "Fade");
    fade.SetActive(false);
    auto& restart = scene.Create("SceneRestart").AddComponent<GameSceneRestart>();
    restart.Fade = &fade;
    ghost.controller = &restart;

    // These are stored without a test, so a world lacking one of the objects leaves a null in that
    // field.
    ghost.Radares = Child(world, "Radares");
    ghost.PuntosPruebas = Child(world, "PuntosPruebas");
    ghost.ZoneIndicator = Child(world, "ZoneIndicator");
    ghost.UIIndicator = &build::UiObject(hud, "UIIndicator");
}

// The base speed (km/h) of each speed camera, by camera number.
constexpr float kCameraSpeeds[] = {80, 90, 70, 100, 90, 80, 100, 70, 60, 70};

// The road a place stands on, or null.
const world::Road* RoadAt(const engine::Vector3& p) {
    // The first road whose area holds the point wins, so where roads cross, the order of the
    // layout's list decides. Height plays no part.
    for (const world::Road& r : world::TheLayout().roads)
        if (r.area().Contains(p.x, p.z)) return &r;
    return nullptr;
}

// The HUD's result panel of a speed camera, shared by all of them.
struct RadarResult {
    // The references and star pointers are gathered for the time of building; the radars keep
    // pointers to the objects themselves, not to this struct.
    GameObject& panel;  // "PanelRadar2"
    engine::Text& speedText;
    engine::Text& rewardText;
    engine::Image* stars[3];
};

RadarResult RadarResultPanel(GameObject& hud) {
    auto& result = Panel(hud, "PanelRadar2");
    InfoLook(result);
    auto& speedText = build::UiText(result, "RadarTextSpeed", "");
    auto& rewardText = build::UiText(result, "RadarTextReward", "");
    // The star pointers start as null and are filled by the loop, in the order Star1 to Star3.
    RadarResult out{result, speedText, rewardText, {}};
    for (int i = 0; i < 3; ++i)
        out.stars[i] =
            &build::UiObject(result, "Star" + std::to_string(i + 1)).AddComponent<engine::Image>();
    return out;
}

// The camera's trigger spans its road across, 4 m along it.
void CameraTrigger(GameObject& camera) {
    camera.SetLayer(kVolumeLayer);
    const engine::Vector3 at = camera.transform().position();
    // The box for a camera that stands on no road: 4 by 4 and 6 high, resting on the camera's own
    // height.
    engine::Vector3 centre{0, 3, 0}, size{4, 6, 4};
    if (const world::Road* road = RoadAt(at)) {
        // The centre is a 2D point, so its `y` is the world's z. For a road along x with its
        // middle at z 200 and a width of 10, a camera at z 206 gets centre.z = -6 and size.z = 12,
        // reaching 1 past each edge of the road.
        const auto c = road->area().center();
        if (road->alongX()) {
            centre.z = c.y - at.z;
            size.z = road->width + 2;
        } else {
            // The offset is a difference of world positions used as a local centre, which holds
            // for a camera object without rotation or scale.
            centre.x = c.x - at.x;
            size.x = road->width + 2;
        }
    }
    camera.AddComponent<engine::BoxCollider>(centre, size).SetTrigger(true);
}

// The camera's radar with its sign "Canvas" (the target and three stars) 4 m up.
void CameraRadar(GameObject& camera, float base, GameObject& flash, const RadarResult& result) {
    auto& sign = camera.CreateChild("Canvas");
    sign.transform().SetLocalPosition({0, 4, 0});
    auto& target = build::UiText(sign, "textObjetivo", "");
    auto& radar = camera.AddComponent<Radar>();
    radar.speedObjetivo1 = base;
    radar.Canvas = &sign;
    radar.textObjetivo = &target;
    // The flash and the result panel are the same objects for all cameras, while the sign belongs
    // to this one.
    radar.PanelRadar = &flash;
    radar.PanelRadar2 = &result.panel;
    radar.TextSpeed = &result.speedText;
    radar.TextReward = &result.rewardText;
    radar.star = "StarFull";
    radar.starEmpty = "StarEmpty";
    // Two sets of stars are linked in step: `RadarStar1` to `RadarStar3` on this camera's sign,
    // and `Star1` to `Star3` on the shared HUD panel.
    engine::Ref<engine::Image>* signStars[] = {&radar.RadarStar1, &radar.RadarStar2,
                                               &radar.RadarStar3};
    engine::Ref<engine::Image>* panelStars[] = {&radar.Star1, &radar.Star2, &radar.Star3};
    for (int i = 0; i < 3; ++i) {
        auto& img = build::UiObject(sign, "RadarStar" + std::to_string(i + 1))
                        .AddComponent<engine::Image>();
        // The sign's stars start out empty. The shared panel's stars get no sprite here.
        img.sprite = radar.starEmpty;
        *signStars[i] = &img;
        *panelStars[i] = result.stars[i];
    }
    // The sign is laid out once its text and stars are there.
    layout::CameraSign(sign);
}

void SpeedCameras(GameObject& world, GameObject& hud) {
    // "PanelRadar" is dereferenced without a test, so the HUD must already contain it.
    // BuildGateAndTrialHud makes one where the HUD lacks it.
    auto& flash = *Child(hud, "PanelRadar");
    const RadarResult result = RadarResultPanel(hud);
    GameObject* holder = Child(world, "Radares");
    if (!holder) return;
    size_t n = 0;
    for (GameObject* camera : holder->children()) {
        CameraTrigger(*camera);
        // Speeds go by the order of the children and start over after ten: the first camera gets
        // 80, the tenth 70 and the eleventh 80 again. Reordering the cameras in the world changes
        // their targets.
        CameraRadar(*camera, kCameraSpeeds[n++ % std::size(kCameraSpeeds)], flash, result);
    }
}

void Milestones(GameObject& hud, GhostPlayer& ghost) {
    GameObject* display = Child(hud, "DistanceReward");
    // A HUD without "DistanceReward" simply has no milestones.
    if (!display) return;
    InfoLook(*display);
    auto& milestones = display->AddComponent<DistanceReward>();
    milestones.playerInfo = &ghost;
    milestones.anim = &display->AddComponent<engine::Animator>();
    milestones.TextDistance = &build::UiText(*display, "TextDistance", "");
    milestones.TextDistancesuperada = &build::UiText(*display, "TextDistancesuperada", "");
    milestones.RewardText = &build::UiText(*display, "RewardText", "");
}

void CashBundles(GameObject& world, GameObject& hud) {
    // The notice is made before the holder is looked up, so it exists even in a world without
    // bundles. Unlike the results of Panel it starts active.
    auto& notice = build::UiObject(hud, "PanelRewardCity");
    notice.AddComponent<engine::Animator>();
    build::UiText(notice, "TextRewardEncontradas", "");
    GameObject* holder = Child(world, "CashBundles");
    if (!holder) return;
    for (GameObject* bundle : holder->children()) {
        auto& draw = bundle->AddComponent<engine::DrawOnMap>();
        // The icon's name follows the bundle's: a bundle named "Cash3" gives "Cash3_icon".
        draw.iconName = bundle->name() + "_icon";
        draw.sprite = "CashIcon";
        // The hook adds a MapIcon to the icon object it is handed, so the icon doesn't have to
        // exist yet.
        draw.makeIcon = [](GameObject& icon) { icon.AddComponent<MapIcon>(); };
        draw.SetEnabled(false);  // the bundle switches it on when it is still to be found
        // The pick-up trigger is a child of the bundle, on the volume layer that the tracker
        // meets. Its box is 3 by 3 and reaches from 0 to 2 in height.
        auto& cash = bundle->CreateChild("Cash");
        cash.SetLayer(kVolumeLayer);
        cash.AddComponent<engine::BoxCollider>(engine::Vector3{0, 1, 0}, engine::Vector3{3, 2, 3})
            .SetTrigger(true);
        cash.AddComponent<RewardCash>();
    }
}

// A bundle of references passed from MapWindow to the two steps after it. It lives only while
// Minimap runs, so listeners must capture a Ref to an object and not this struct.
struct MapWindowParts {
    engine::MinimapNavigator& navigator;
    engine::Image& background;
    GameObject& image;  // "MapImage", the world picture
    GameObject& playerIcon;
};

// A window on the map; the map slides under it.
MapWindowParts MapWindow(GameObject& canvas) {
    canvas.AddComponent<engine::RectMask>();
    auto& navigator = canvas.AddComponent<engine::MinimapNavigator>();
    navigator.mapImage = "world_map.png";
    // The world's corners and the picture's size come from the same extent, so world positions and
    // pixels stay in proportion. An extent of 4000 metres at 2 metres per pixel would give a
    // picture 2000 wide.
    navigator.worldMin = {world::kMapExtent.minX, world::kMapExtent.minZ};
    navigator.worldMax = {world::kMapExtent.maxX, world::kMapExtent.maxZ};
    navigator.mapSize = {world::kMapExtent.width() / world::kMapMetresPerPixel,
                         world::kMapExtent.depth() / world::kMapMetresPerPixel};
    // The background under the map picture.
    auto& background = build::UiObject(canvas, "MapBackground").AddComponent<engine::Image>();
    auto& image = build::UiObject(canvas, "MapImage");
    auto& mapImg = image.AddComponent<engine::Image>();
    mapImg.sprite = navigator.mapImage;
    // The rect gets exactly the navigator's map size, so one unit on it is one pixel of the map.
    image.GetComponent<engine::RectTransform>()->sizeDelta = navigator.mapSize;
    navigator.picture = &image;
    // The icons and the player icon are children of the picture, so they move along with it when
    // it slides.
    navigator.iconContainer = &build::UiObject(image, "Icons");
    auto& playerIcon = build::UiObject(image, "PlayerIcon");
    playerIcon.AddComponent<engine::Image>().sprite = "PlayerIcon";
    playerIcon.AddComponent<MapIcon>().isPlayerIcon = true;
    navigator.playerIcon = &playerIcon;
    // Icons are drawn at 1 in the small window and at 1.5 on the full map.
    navigator.iconScaleNavigator = 1;
    navigator.iconScaleMap = 1.5f;
    return {navigator, background, image, playerIcon};
}

// The map component with its compass, the zone settings and their buttons, and the minimap
// button that opens the full map.
GameMinimapMap& MapControls(GameObject& canvas, const MapWindowParts& window, Pause& pause) {
    auto& map = canvas.AddComponent<GameMinimapMap>();
    map.navigator = &window.navigator;
    map.circulo = "MapCircle";
    // The round window's own image takes the circle sprite in navigator mode.
    map.mapaImg = &canvas.AddComponent<engine::Image>();
    map.background = &window.background;
    map.Brújula = &build::UiObject(canvas, "Brújula");
    map.pauseScript = &pause;
    auto& settings = build::UiObject(canvas, "CanvasSettings");
    settings.AddComponent<engine::Image>();
    auto& backZone = build::UiButton(settings, "BackZone");
    build::Caption(backZone, "back", "Back");
    backZone.onClick.AddListener(engine::WhileAlive(&map, &GameMinimapMap::BackZone));
    settings.SetActive(false);
    map.CanvasSettings = &settings;
    auto& addZone = build::UiButton(canvas, "AddZone");
    build::Caption(addZone, "settings", "Settings");
    // The settings panel is shown after AddZone has run. Both objects are held as Refs and the map
    // is tested first, since the listener can outlive this function's references.
    addZone.onClick.AddListener(
        [m = engine::Ref<GameMinimapMap>(&map), s = engine::Ref<GameObject>(&settings)] {
            if (auto* target = m.get()) target->AddZone();
            engine::Show(s, true);
        });
    // The minimap button opens the full map, and closes it again.
    if (GameObject* button = Child(canvas, "ButtonMinimap"))
        if (auto* b = button->GetComponent<engine::Button>()) {
            build::Caption(*b, "hudMap", "Map");
            // The mode is read at the time of the click, so the one button works both ways: from
            // the full map it goes back to the navigator, and otherwise it opens the full map.
            b->onClick.AddListener([m = engine::Ref<GameMinimapMap>(&map)] {
                if (auto* target = m.get()) {
                    if (target->mode() == engine::MinimapMap::Mode::FullMap)
                        target->SwitchToNavigator();
                    else
                        target->SwitchToFullMap();
                }
            });
        }
    // The map gets its layout as a callback with a flag for the full map, so the placing stays in
    // the layout code and can be repeated at each change of mode.
    map.layOut = [c = engine::Ref<GameObject>(&canvas)](bool full) {
        if (GameObject* target = c.get()) layout::Minimap(*target, full);
    };
    return map;
}

// The full map's tappable area, the mark on it, its small copy and the arrow toward it.
void MapMark(GameObject& canvas, const MapWindowParts& window, GameMinimapMap& map) {
    // The area is as large as the picture and lies in it, so a place on the area is the same place
    // on the map.
    auto& area = build::UiObject(window.image, "FullMap");
    area.GetComponent<engine::RectTransform>()->sizeDelta = window.navigator.mapSize;
    auto& marca = area.AddComponent<CrearMarca>();
    auto& mark = build::UiObject(area, "Marca");
    mark.AddComponent<engine::Image>().sprite = "MapMark";
    marca.marcaMapa = &mark;
    marca.MapaScript = &map;
    // The small copy hangs under the canvas and not under the picture, so it doesn't slide with
    // the map. It starts hidden.
    auto& mini = build::UiObject(canvas, "MarcaMini");
    mini.SetActive(false);
    marca.MarcaMini = &mini;
    auto& arrow = build::UiObject(window.image, "ArrowMarca");
    arrow.AddComponent<engine::Image>().sprite = "MapArrow";
    // The arrow needs both ends of its direction, the mark and the player's icon, which are both
    // inside the picture.
    auto& lookAt = arrow.AddComponent<MinimapLookAt>();
    lookAt.Marca = &mark;
    lookAt.PlayerIcon = &window.playerIcon;
}

// The minimap on "MapCanvas": the world picture, icons, compass, the full map with its mark.
void Minimap(GameObject& hud, Pause& pause) {
    GameObject* canvas = Child(hud, "MapCanvas");
    // Without a "MapCanvas" the HUD gets no minimap.
    if (!canvas) return;
    // In this order, so the canvas's components and the map's children keep theirs.
    const MapWindowParts window = MapWindow(*canvas);
    GameMinimapMap& map = MapControls(*canvas, window, pause);
    MapMark(*canvas, window, map);
}

// The guidance arrow, following the car, and the first-entry checks on the zone entries.
void Guidance(engine::Scene& scene, GameObject& world, GameObject& hud) {
    auto& follower = scene.Create("LookAtZones");
    // The follower is on the tracker's layer and its box matches the tracker's volume, so it too
    // meets nothing but trigger volumes.
    follower.SetLayer(kTrackerLayer);
    follower
        .AddComponent<engine::BoxCollider>(engine::Vector3{0, 0.8f, 0},
                                           engine::Vector3{2, 1.6f, 4.6f})
        .SetTrigger(true);
    auto& look = follower.AddComponent<LookAtZones>();
    auto& panel = Panel(hud, "panelDirectionArrow");
    InfoLook(panel);
    look.panelDirectionArrow = &panel;
    look.arrow = &build::UiObject(panel, "arrow");
    look.meter = &build::UiText(panel, "meter", "");
    // The fields of the four zone names hold objects and not texts, so the words stay fixed and a
    // name is shown or hidden as a whole.
    look.PortText = &build::UiText(panel, "PortText", "Port").gameObject();
    look.IndustryText = &build::UiText(panel, "IndustryText", "Industry").gameObject();
    look.OffRoadText = &build::UiText(panel, "OffRoadText", "OffRoad").gameObject();
    look.CityText = &build::UiText(panel, "CityText", "City").gameObject();
    // Pairs a field with the name of its object, so the three arrows are made alike and start
    // hidden. They hang directly under the HUD, outside the direction panel.
    for (auto [field, name] : {std::pair{&look.ArrowPort, "ArrowPort"},
                               {&look.ArrowIndustry, "ArrowIndustry"},
                               {&look.ArrowOffRoad, "ArrowOffRoad"}}) {
        auto& o = build::UiObject(hud, name);
        o.SetActive(false);
        *field = &o;
    }
    // The targets and zones are stored as found, so a name missing from the world leaves a null in
    // its field.
    look.portTarget = Child(world, "ZoneTargets/portTarget");
    look.industryTarget = Child(world, "ZoneTargets/industryTarget");
    look.offRoadTarget = Child(world, "ZoneTargets/offRoadTarget");
    look.PortZone = Child(world, "PortZone");
    look.IndustryZone = Child(world, "IndustryZone");
    look.OffRoadZone = Child(world, "OffRoadZone");
    look.ZonasCity = Child(world, "ZonasCity");

    GameObject* entries = Child(world, "ZoneEntries");
    // The arrow is complete by now, so a world without "ZoneEntries" loses only the first-entry
    // checks.
    if (!entries) return;
    for (GameObject* entry : entries->children()) {
        auto& check = entry->AddComponent<PassCheck>();
        // The entry's tag picks the zone. An entry with neither tag keeps the zone that PassCheck
        // starts with.
        if (entry->CompareTag("TagEntradaIndustry")) check.zone = PassCheck::ZonaPrueba::Industry;
        if (entry->CompareTag("TagEntradaOffRoad")) check.zone = PassCheck::ZonaPrueba::OffRoad;
    }
}

}  // namespace

void CoinsVideoButton(engine::Scene& scene, GameObject& canvas, GameObject& mainPanel,
                      engine::Text& coinsText, GameObject& noInternet) {
    // The component sits on a root object of its own, not on the button or the panel, so hiding
    // those doesn't switch it off.
    auto& button = scene.Create("RewardedButtonMoney").AddComponent<RewardedButtonMoney>();
    button.coinsText = &coinsText;
    // The no-connection panel belongs to the caller; it is linked here, not created.
    button.PanelInternet = &noInternet;
    auto& show = build::UiButton(mainPanel, "showAd");
    show.onClick.AddListener(engine::WhileAlive(&button, &RewardedButtonMoney::showAd));
    build::Caption(show, "videoCoins", "Free coins (video)");
    auto& done = build::ModalPanel(canvas, "PanelVideoCompleto", "TextVideoComplete", "videoDone",
                                   "Thanks for watching: your coins are added.");
    done.AddComponent<engine::Animator>();
    auto& collect = build::UiButton(done, "resetAll");
    build::Caption(collect, "ok", "OK", style::kPrimary);
    collect.onClick.AddListener(
            [b = engine::Ref<RewardedButtonMoney>(&button), d = engine::Ref<GameObject>(&done)] {
                // The reward component is reset first and the panel hidden after it. Either object
                // may be gone by the time of the click, so both are held as Refs.
                if (auto* target = b.get()) target->resetAll();
                engine::Show(d, false);
            });
    // The thanks panel is hidden once it is complete, and the component gets a pointer to it.
    done.SetActive(false);
    button.PanelVideoCompleto = &done;
    auto& sound = build::UiObject(canvas, "coinsSound");
    // The sound object starts inactive, and the component holds it as `coinsSound`.
    sound.SetActive(false);
    button.coinsSound = &sound;
}

// Call it once per scene, since the steps add panels and components without looking for earlier
// ones. The HUD must contain "PanelRadar"; "DistanceReward" and "MapCanvas" are optional.
void BuildFreeRoam(engine::Scene& scene, GameObject& world, GameObject& hud, GhostPlayer& ghost,
                   Pause& pause) {
    Tracker(scene, world, hud, ghost);
    SpeedCameras(world, hud);
    Milestones(hud, ghost);
    CashBundles(world, hud);
    Minimap(hud, pause);
    Guidance(scene, world, hud);
}

}  // namespace brontavel
