/*
 * Fills the world scene with the objects of the chosen mission when the scene is built.
 * BuildMissions is the entry point: it first creates the police mode's props, then takes the
 * pending mission request and reads the challenge settings from the store. From those it stops
 * early, puts start markers in the free-roam world, or builds a delivery or a pursuit. The mission
 * branches add their HUD parts first and run the HUD layout over them, then create the objects
 * that play the mission. Helpers look up HUD and world parts by path and mostly skip what is
 * absent.
 */
#include "scenes/mission_scenes.h"

#include <stdexcept>

#include "driving/bootstrap.h"
#include "driving/car_additions.h"
#include "driving/delivery.h"
#include "driving/mission_launch.h"
#include "driving/police.h"
#include "engine/ai_car.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene_util.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_challenge_hud.h"
#include "scenes/layout_markers.h"
#include "scenes/physics_car.h"
#include "scenes/world_scene.h"
#include "shell/scene_ids.h"

namespace brontavel {

using engine::GameObject;
using engine::Vector3;

namespace {

// Returns null when the path does not resolve, so callers test the result before use. A path may
// go down several levels with slashes, as MarksOn does.
GameObject* Child(GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Accepts null, so it can wrap Child directly, and leaves an existing animator in place instead of
// adding a second one.
void Animated(GameObject* o) {
    if (o && !o->GetComponent<engine::Animator>()) o->AddComponent<engine::Animator>();
}

// ---- police mode

constexpr int kPoliceBody = 4;          // the body the police cars are built on
constexpr float kPoliceTopSpeed = 170;  // km/h
// Larger than the gap between route points (10 to about 10.3 units), so a car that reaches one
// point is already close to the radius of the next. Keep this in step with kSpacing in
// BuildMissions.
constexpr float kPolicePassRadius = 12;

// The police route: a loop round the blocks north-east of the start, on the right-hand lanes.
constexpr Vector3 kPoliceRoute[] = {
    {-1238, 0, -394}, {-938, 0, -394}, {-938, 0, -127}, {-1238, 0, -127}};

// The compound the police mode fills with buildings (x, z of its south-west corner, size).
constexpr float kCompoundX = -922, kCompoundZ = -462;

// The position is the centre of the box's base, not its middle: the collider is a unit cube raised
// by half a unit, and the local scale stretches it to the given size. A building 14 high placed at
// y 0 therefore spans 0 to 14.
GameObject& Solid(GameObject& parent, std::string name, Vector3 at, Vector3 size, bool collides) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(size);
    o.SetLayer(kWorldLayer);
    if (collides) o.AddComponent<engine::BoxCollider>(Vector3{0, 0.5f, 0}, Vector3::One());
    o.AddComponent<engine::MeshRenderer>().shape = engine::MeshRenderer::Shape::Box;
    return o;
}

// Creates the props up front and hands their pointers to the mode. Deployment, buildings and
// decorations all start inactive, so nothing shows until something activates them.
void PoliceModeObjects(engine::Scene& scene, ModoPolicia& mode) {
    GameObject& root = scene.Create("PoliceMode");
    GameObject& zone = root.CreateChild("ObtimizeZone");
    mode.ObtimizeZone = &zone;
    // The deployment: a roadblock across Z392 east of the block and the light bars on it.
    GameObject& deployment = root.CreateChild("DispositivoPolicial");
    mode.DispositivoPolicial = &deployment;
    // The barriers stand at z -399.5, -394.5 and -389.5. Each is 4 deep, which leaves gaps of 1
    // between them.
    for (int i = 0; i < 3; ++i) {
        GameObject& barrier = Solid(deployment, "Barrera" + std::to_string(i + 1),
                                    {-700, 0, -399.5f + 5.0f * static_cast<float>(i)},
                                    {1, 1.2f, 4}, true);
        barrier.CreateChild("PoliceLight").AddComponent<PoliceLightBetter>();
    }
    // Deactivating the parent hides the three barriers and their lights together, so one switch on
    // the parent brings back the whole roadblock.
    deployment.SetActive(false);
    // Buildings fill the open compound in three rows.
    for (int i = 1; i <= ModoPolicia::kBuildings; ++i) {
        // Six buildings to a row, numbered from 1. Building 8 gives row 1, column 1, so it stands
        // at x -922 + 7 + 14 = -901 and z -462 + 8 + 18 = -436. With a footprint of 10 by 12 on a
        // 14 by 18 grid, the gaps are 4 along x and 6 along z.
        const int row = (i - 1) / 6, col = (i - 1) % 6;
        GameObject& b = Solid(root, "Building" + std::to_string(i),
                              {kCompoundX + 7 + 14.0f * static_cast<float>(col), 0,
                               kCompoundZ + 8 + 18.0f * static_cast<float>(row)},
                              {10, 14, 12}, true);
        b.SetActive(false);
        mode.BuildingAt(i) = &b;
    }
    // Decorations: cones on the sidewalks of Z392, no colliders.
    for (int i = 1; i <= ModoPolicia::kDecorations; ++i) {
        // Integer division pairs the cones: 1 and 2 share x -1230, 3 and 4 share -1195. The odd
        // one of each pair goes to one side of the road and the even one to the other.
        const float x = -1230 + 35.0f * static_cast<float>((i - 1) / 2);
        const float z = (i % 2 == 1) ? -402.5f : -381.5f;
        GameObject& d = Solid(root, "Decoration" + std::to_string(i), {x, 0, z}, {0.5f, 0.8f, 0.5f}, false);
        d.SetActive(false);
        mode.DecorationAt(i) = &d;
    }
}

// ---- the HUD parts of the missions

void DeliveryHud(GameObject& hud) {
    if (GameObject* raceUi = Child(hud, "RaceUI")) {
        build::UiText(*raceUi, "TextObjetivos", "0");
        // Fixed text that has to agree with the 3 drops BuildMissions passes to
        // AddDeliveryMission.
        build::UiText(*raceUi, "TextObjetivosTotal", "/3");
    }
    if (GameObject* well = Child(hud, "BienHecho")) {
        GameObject& image = build::UiObject(*well, "ImageBienHecho");
        image.AddComponent<engine::Image>();
        image.AddComponent<engine::Animator>();
    }
    if (GameObject* marks = Child(hud, "MarcasMisiones"))
        for (int i = 1; i <= Entrega1::kMarks; ++i)
            build::UiObject(*marks, "MarcaMision" + std::to_string(i)).AddComponent<engine::Image>().sprite =
                "MissionMark";
    if (GameObject* compasses = Child(hud, "BrujulasMisiones"))
        for (int i = 1; i <= Entrega1::kMarks; ++i) {
            auto& image = build::UiObject(*compasses, "Brujula" + std::to_string(i)).AddComponent<engine::Image>();
            image.sprite = "MissionCompass";
            image.color.a = 0.5f;
        }
}

void PoliceHud(engine::Scene& scene, GameObject& hud) {
    Animated(Child(hud, "PanelPursuit"));
    auto& slider = build::UiObject(hud, "SliderHuirPolicia").AddComponent<engine::Slider>();
    // Starts the slider full without running its change listeners.
    slider.SetValueWithoutNotify(1);
    build::UiObject(hud, "PoliciaCerca").AddComponent<engine::Animator>();
    auto& siren = scene.Create("SoundSiren").AddComponent<engine::AudioSource>();
    siren.clip = scene.rt().Get<engine::Resources>().LoadClip("Siren");
    siren.loop = true;
    siren.playOnAwake = true;
    // The looping siren plays from the start but silently, so it is brought in by raising the
    // volume rather than by starting the clip.
    siren.SetVolume(0);
}

// The number of consecutive map marks with their compass marks on the HUD.
int MarksOn(GameObject& hud) {
    // Stops at the first number lacking either part: with pairs 1, 2 and 4 present the result is
    // 2.
    int n = 0;
    while (n < Entrega1::kMarks && Child(hud, ("MarcasMisiones/MarcaMision" + std::to_string(n + 1)).c_str()) &&
           Child(hud, ("BrujulasMisiones/Brujula" + std::to_string(n + 1)).c_str()))
        ++n;
    return n;
}

// The route is shared by both police cars and is referred to, not built here, so it must be filled
// by the caller.
void PoliceCar(engine::Scene& scene, const char* name, Vector3 at, engine::WaypointContainer& route) {
    GameObject& root = scene.Create(name);
    root.transform().SetLocalPosition(at);
    root.transform().SetLocalRotation(engine::Quaternion::Euler(0, Pursuit1::kStartYaw, 0));
    BuildPhysicsCar(root, kPoliceBody);
    root.SetTag("PoliceCar");
    // The car comes from the same builder with a collider named for the player. Renaming and
    // untagging it keeps lookups by the player's collider name or tag from matching a police car,
    // and this has to follow BuildPhysicsCar, which makes the child.
    if (engine::Transform* t = root.transform().Find("PlayerColl")) {
        t->gameObject().SetName("PoliceColl");
        t->gameObject().SetTag("Untagged");
    }
    auto& driver = root.AddComponent<PoliceDriver>();
    driver.waypointsContainer = &route;
    driver.topSpeed = driver.maximumSpeed = kPoliceTopSpeed;
    driver.nextWaypointPassRadius = kPolicePassRadius;
    root.AddComponent<BetterPolice>();
    root.CreateChild("PoliceLights").AddComponent<PoliceLightBetter>();
}

// The mission's result buttons, bound for this scene: restart the mission, continue in free
// roam, or go back to the garage.
void ResultButtons(GameObject& hud, Mission m, CreateRaces& races) {
    engine::Runtime& rt = hud.rt();
    if (GameObject* o = Child(hud, "ButtonRestart"))
        if (auto* b = o->GetComponent<engine::Button>())
            b->onClick.AddListener([&rt, m] { LoadMissionScene(rt, m); });
    if (GameObject* o = Child(hud, "ButtonSiguientePrueba"))
        if (auto* b = o->GetComponent<engine::Button>())
            b->onClick.AddListener([&rt] { LoadMissionScene(rt, Mission::None); });
    GameObject* garage = Child(hud, "ButtonGoToGarage");
    // Unlike the other two buttons, which are skipped when absent, this one is created along with
    // its image and button component if the HUD lacks it.
    if (!garage) garage = &build::UiObject(hud, "ButtonGoToGarage");
    if (!garage->GetComponent<engine::Image>()) garage->AddComponent<engine::Image>();
    auto* b = garage->GetComponent<engine::Button>();
    if (!b) b = &garage->AddComponent<engine::Button>();
    // Holds a Ref and checks it at click time, so a click after the races object has gone does
    // nothing.
    b->onClick.AddListener([r = engine::Ref<CreateRaces>(&races)] {
        if (auto* target = r.get()) target->LoadScene(kSceneMenu);
    });
}

void Marker(GameObject& place, Mission m, const char* title, const char* code) {
    place.SetLayer(kVolumeLayer);
    // Centred 3 up with a height of 6, so the trigger volume starts at the place's own level.
    place.AddComponent<engine::BoxCollider>(Vector3{0, 3, 0}, Vector3{14, 6, 14}).SetTrigger(true);
    auto& marker = place.AddComponent<MisionMarker>();
    marker.mission = m;
    GameObject& panel = build::UiObject(place, "PanelMision");
    build::UiObject(panel, "Card");
    build::LocalizedText(panel, "TextMision", code, title);
    auto& start = build::UiButton(panel, "BStartMision");
    start.onClick.AddListener(engine::WhileAlive(&marker, &MisionMarker::StartMision));
    marker.PanelMision = &panel;
    // Runs last, once the card, text and button it arranges exist.
    layout::MissionPanel(panel);
}

}  // namespace

void AddDeliveryMission(engine::Scene& scene, GameObject& hud, int drops) {
    // Checks the drop count against the marks actually on the HUD, so DeliveryHud must have run
    // first. Throwing before the zone is created leaves no half-built mission in the scene.
    if (std::string why = Entrega1::TargetProblem(drops, MarksOn(hud)); !why.empty())
        throw std::invalid_argument("delivery: " + why);
    GameObject& zone = scene.Create("Entrega1");
    zone.SetLayer(kVolumeLayer);
    zone.transform().SetLocalPosition(Entrega1::kStart);
    zone.AddComponent<engine::BoxCollider>(Vector3{0, Entrega1::kLowCentre, 0}, Vector3{16, 4, 16})
        .SetTrigger(true);
    zone.AddComponent<engine::MeshRenderer>().shape = engine::MeshRenderer::Shape::Cylinder;
    zone.AddComponent<Entrega1>().objetivosTotales = drops;
}

void BuildMissions(engine::Scene& scene, GameObject& worldRoot, GameObject& hud,
                   GameObject& manager, CreateRaces& races) {
    engine::Runtime& rt = scene.rt();
    PoliceModeObjects(scene, manager.AddComponent<ModoPolicia>());
    // Taken before the challenge test, so a request is used up even when a challenge makes this
    // function return without a mission.
    const Mission m = rt.Get<MissionRequest>().Take();
    auto& store = rt.store();
    const bool challenge =
        store.GetInt("RaceInt") != 0 || store.GetInt("RadarInt") != 0 || store.GetInt("ParkourInt") != 0;
    if (challenge || m == Mission::None) {
        // During a challenge neither a mission nor the free-roam start markers are added.
        if (challenge) return;
        if (GameObject* p = Child(worldRoot, "MissionPoints/DeliveryStart"))
            Marker(*p, Mission::Delivery, "DELIVERY", "chDelivery");
        if (GameObject* p = Child(worldRoot, "MissionPoints/PoliceStartPlayer"))
            Marker(*p, Mission::Police, "POLICE", "chPolice");
        return;
    }
    ResultButtons(hud, m, races);
    if (m == Mission::Delivery) {
        DeliveryHud(hud);
        layout::MissionHud(hud);
        AddDeliveryMission(scene, hud, 3);
        return;
    }
    // Reached for any request other than None or Delivery, so a new mission kind needs its own
    // branch above or it will start a pursuit.
    PoliceHud(scene, hud);
    layout::MissionHud(hud);
    GameObject& routeRoot = scene.Create("PoliceWaypoints");
    auto& route = routeRoot.AddComponent<engine::WaypointContainer>();
    constexpr float kSpacing = 10;
    const size_t n = std::size(kPoliceRoute);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 a = kPoliceRoute[i], b = kPoliceRoute[(i + 1) % n];
        const float length = Vector3::Distance(a, b);
        // Rounds down, then spreads the points evenly over the leg. The 300 leg gets 30 steps of
        // 10, the 267 leg 26 steps of about 10.27. A leg shorter than 10 gets no steps, so the
        // division below is not reached with zero.
        const int steps = static_cast<int>(length / kSpacing);
        // Each leg leaves out its end point, because the next leg begins there, which avoids
        // duplicate corners. The first leg also skips its start, so that corner has no point and
        // the loop holds 29 + 26 + 30 + 26 = 111.
        for (int s = (i == 0 ? 1 : 0); s < steps; ++s) {
            const float f = static_cast<float>(s) / static_cast<float>(steps);
            GameObject& w = routeRoot.CreateChild("Waypoint " + std::to_string(route.waypoints.size()));
            w.transform().SetLocalPosition(a + (b - a) * f);
            route.waypoints.emplace_back(&w);
        }
    }
    PoliceCar(scene, "PoliceCar1", Pursuit1::kPolice1Start, route);
    PoliceCar(scene, "PoliceCar2", Pursuit1::kPolice2Start, route);
    scene.Create("CarAISpawn").AddComponent<CarAISpawn>();
    scene.Create("Pursuit1").AddComponent<Pursuit1>();
}

}  // namespace brontavel
