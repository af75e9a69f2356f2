/*
 * Builds the racing side of the driving scene from data: race templates from courses, opponent
 * cars from class rows, HUD parts, and markers on places found by name in the world. A race
 * template is checked first; PlayerGate then creates its Race component, which PathAndGrid and
 * Waypoints go on to fill, and the opponents' gates follow. Opponents start as ordinary physics
 * cars and are then retagged and paced. The HUD and marker builders extend objects that already
 * exist, so they must run after those are created, and they skip the ones they can't find.
 */
#include "scenes/race_templates.h"

#include <stdexcept>

#include "cars/definitions.h"
#include "driving/autopilot.h"
#include "driving/car_additions.h"
#include "driving/pruebas.h"
#include "driving/race.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_markers.h"
#include "scenes/physics_car.h"
#include "scenes/world_scene.h"

namespace brontavel {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kWaypointSpacing = 10;   // m between waypoints
// Larger than the waypoint spacing, so the pass circles of neighbouring waypoints overlap and
// leave no gap along the line.
constexpr float kWaypointRadius = 12;    // m, the pass radius of the drivers and the tracker
// Metres between grid rows, and from the centre line to each column, which puts the columns 5 m
// apart.
constexpr float kGridRow = 10, kGridSide = 2.5f;

// Makes a new material on each call and keeps no copy, so a caller that wants to share one must
// hold on to it.
engine::MaterialRef Flat(engine::Runtime& rt, const char* name, engine::Color c) {
    auto m = std::make_shared<engine::Material>(
        name, rt.Get<engine::Shaders>().Find(engine::Shaders::kStandard));
    m->SetColor(engine::Shaders::kColor, c);
    return m;
}

// Obtained through the run's Get, so that the race templates share one pair of materials instead
// of making their own.
struct RaceMaterials {
    engine::MaterialRef normal, finish;
    explicit RaceMaterials(engine::Runtime& rt)
        : normal(Flat(rt, "CheckpointNormal", {0.1f, 0.6f, 1, 0.5f})),
          finish(Flat(rt, "CheckpointFinish", {1, 1, 1, 0.5f})) {}
};

// The yaw is stored twice, as the object's rotation and as the checkpoint's direction; a change to
// one must be made to the other.
GameObject& Point(GameObject& root, const std::string& name, CoursePoint p) {
    GameObject& o = root.CreateChild(name);
    o.transform().SetLocalPosition(p.position);
    o.transform().SetLocalRotation(engine::Quaternion::Euler(0, p.yaw, 0));
    o.AddComponent<DirectionCheckpoint>().rotationDir = p.yaw;
    return o;
}

// The box reaches from 1 m below the object's origin to 5 m above it and is 4 m deep, so a car on
// uneven ground still meets it. As a trigger it lets cars drive through.
engine::Collider& Gate(GameObject& o, float width) {
    o.SetLayer(kVolumeLayer);
    auto& box = o.AddComponent<engine::BoxCollider>(Vector3{0, 2, 0}, Vector3{width, 6, 4});
    box.SetTrigger(true);
    return box;
}

// Grid slot 0 is the player's, 1..5 the opponents': two columns, the player in front.
CoursePoint GridSlot(const RaceCourse& c, int slot) {
    const float length = CourseLength(c);
    // The whole-number division pairs the slots into rows: 0 and 1 stand 10 m before the line, 2
    // and 3 stand 20 m, 4 and 5 stand 30 m. Even slots take the positive side offset, odd ones the
    // negative.
    const float back = kGridRow * static_cast<float>(1 + slot / 2);
    return CourseAt(c, length - back, slot % 2 == 0 ? kGridSide : -kGridSide);
}

// An opponent car of a class: the physics car of one of the class's cars with its AI driver.
void BuildOpponent(GameObject& root, const ClassDriving& cls, int k) {
    // Opponents count from 1 and reuse the cars when there are fewer than five: with three bodies,
    // k = 4 gets the first again. The list must not be empty, because its size is the divisor.
    const int body = cls.bodies[static_cast<size_t>(k - 1) % cls.bodies.size()];
    BuildPhysicsCar(root, body);
    // BuildPhysicsCar tags the root and its trigger as the player's. Both tags must be replaced
    // here, or an opponent would be taken for the player; the triggers become "Car2" to "Car6".
    root.SetTag("Untagged");
    if (engine::Transform* t = root.transform().Find("PlayerColl")) {
        t->gameObject().SetName("CarColl");
        t->gameObject().SetTag("Car" + std::to_string(k + 1));
    }
    auto& driver = root.AddComponent<RaceDriver>();
    // One factor scales engine torque, top speed and grip together, so a slower opponent is slower
    // everywhere. The torque is multiplied in place, so this must happen once, after
    // BuildPhysicsCar has added the controller.
    const float pace = OpponentPace(k);
    if (auto* c = root.GetComponent<GameCarController>()) c->engineTorque *= pace;
    driver.maximumSpeed = cls.maximumSpeed * pace;
    driver.lateralGrip = cls.lateralGrip * pace;
    driver.nextWaypointPassRadius = kWaypointRadius;
}

}  // namespace

// Returns the first problem found. The counts are tested before the length, which is measured
// against the checkpoints per lap.
std::string CourseProblem(const RaceCourse& c) {
    if (c.checkpointsPerLap <= 0) return "no checkpoints per lap";
    if (c.laps <= 0) return "no laps";
    if (c.corners.size() < 3) return "fewer than three corners";
    // Asks for at least 40 m of line per checkpoint. Even with a single checkpoint this leaves
    // room for the last grid row, 30 m before the line.
    if (CourseLength(c) < kWaypointSpacing * 4 * static_cast<float>(c.checkpointsPerLap))
        return "the line is too short for its checkpoints";
    return "";
}

namespace {

// The player's checkpoint "CheckpointPlayer", carrying the race.
Race& PlayerGate(GameObject& root, const RaceCourse& c) {
    const RaceMaterials& mats = root.rt().Get<RaceMaterials>();
    const int L = c.checkpointsPerLap;
    GameObject& checkpoint = root.CreateChild("CheckpointPlayer");
    Gate(checkpoint, c.checkpointWidth);
    auto& look = checkpoint.AddComponent<engine::MeshRenderer>();
    look.shape = engine::MeshRenderer::Shape::Box;
    look.materials = {mats.normal};
    Race& race = checkpoint.AddComponent<Race>();
    race.Checkpoint = &checkpoint;
    race.NormalMat = mats.normal;
    race.FinishMat = mats.finish;
    race.numTotalCheckpointsLap = L;
    // Counted over the whole race: 5 checkpoints a lap over 3 laps make 15.
    race.numTotalCheckpoints = L * c.laps;
    return race;
}

// The path points, spread evenly along the line, and the grid behind the last of them.
void PathAndGrid(GameObject& root, const RaceCourse& c, Race& race) {
    // Distances start one step along, not at zero: a 1000 m line with 4 checkpoints gets points at
    // 250, 500, 750 and 1000 m.
    const float length = CourseLength(c);
    const int L = c.checkpointsPerLap;
    // Path<L-1> is the start and finish line.
    for (int i = 0; i < L; ++i)
        Point(root, "Path" + std::to_string(i),
              CourseAt(c, length * static_cast<float>(i + 1) / static_cast<float>(L)));
    race.posPlayerObj = &Point(root, "PathPlayer", GridSlot(c, 0));
    const float startYaw = GridSlot(c, 0).yaw;
    for (int k = 1; k <= 5; ++k) {
        CoursePoint slot = GridSlot(c, k);
        // Each opponent takes the heading of the player's slot, so the grid faces one way even
        // where the line bends behind the start.
        slot.yaw = startYaw;
        Point(root, "PathPlayerAI" + std::to_string(k), slot);
    }
}

// The first two waypoints and the container of them all, one every 10 m of the line.
void Waypoints(GameObject& root, const RaceCourse& c, Race& race) {
    const std::vector<CoursePoint> line = CourseLine(c, kWaypointSpacing);
    race.Check1 = &root.CreateChild("Check1");
    // Index 0 is left out, so these are the second and third points of the line. The remainder
    // keeps the index in range if the line has fewer points, but it needs at least one.
    race.Check1->transform().SetLocalPosition(line[1 % line.size()].position);
    race.Check2 = &root.CreateChild("Check2");
    race.Check2->transform().SetLocalPosition(line[2 % line.size()].position);
    GameObject& waypoints = root.CreateChild("Waypoints Container");
    auto& container = waypoints.AddComponent<engine::WaypointContainer>();
    for (size_t i = 0; i < line.size(); ++i) {
        GameObject& w = waypoints.CreateChild("Waypoint " + std::to_string(i));
        w.transform().SetLocalPosition(line[i].position);
        // The container's list is filled by hand in line order, so list index and waypoint number
        // agree.
        container.waypoints.emplace_back(&w);
    }
}

}  // namespace

void BuildRaceTemplate(GameObject& root, const RaceCourse& c) {
    // The check runs before any child is created, so a refused course leaves the root untouched.
    if (std::string why = CourseProblem(c); !why.empty())
        throw std::invalid_argument("race " + std::to_string(c.number) + ": " + why);
    Race& race = PlayerGate(root, c);
    PathAndGrid(root, c, race);
    Waypoints(root, c, race);
    // The opponents' checkpoints: the opponent number is the 16th character of the name.
    for (int k = 1; k <= 5; ++k) {
        GameObject& o = root.CreateChild("CheckpointCarAI" + std::to_string(k));
        Gate(o, c.checkpointWidth);
        o.AddComponent<RaceAI>();
    }
    root.CreateChild("RaceManager").AddComponent<Posiciones6Player>().SetEnabled(false);
}

void RegisterRaceTemplates(engine::Runtime& rt) {
    auto& resources = rt.Get<engine::Resources>();
    // Each course is checked where its template is built.
    for (const RaceCourse& c : RaceCourses()) {
        // The builder keeps a pointer to the row, not a copy, so the course list must stay in
        // place for as long as the template can be built. The class rows below are held in the
        // same way.
        const RaceCourse* course = &c;
        resources.RegisterTemplate("Challenges/Race" + std::to_string(c.number),
                                   {"Carrera", [course](GameObject& root) {
                                        BuildRaceTemplate(root, *course);
                                    }});
    }
    for (const ClassDriving& cls : ClassDrivings())
        for (int k = 1; k <= 5; ++k) {
            const ClassDriving* row = &cls;
            resources.RegisterTemplate(
                "AI_Cars/" + std::string(cls.carClass) + "/CarAI" + std::to_string(k),
                {"CarAI" + std::to_string(k),
                 [row, k](GameObject& root) { BuildOpponent(root, *row, k); }});
        }
}

void AddRaceTracker(GameObject& carRoot) {
    auto& tracker = carRoot.AddComponent<PosicionPlayer>();
    // The tracker's radius is a whole number, so a fraction in the shared constant would be cut
    // off here while the drivers kept it.
    tracker.nextWaypointPassRadius = static_cast<int>(kWaypointRadius);
    tracker.SetEnabled(false);
}

// ---- HUD

void BuildChallengeHud(GameObject& hud) {
    // Gives null for a missing part, which lets the code below skip it. Parts such as
    // "PanelFinish" come from the earlier HUD set-up, so that has to run first.
    auto child = [&hud](const char* name) -> GameObject* {
        engine::Transform* t = hud.transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    auto animate = [&](const char* name) {
        // Some of these objects, such as "MapCanvas", already got an animator when they were
        // created; the test avoids adding a second.
        if (GameObject* o = child(name))
            if (!o->GetComponent<engine::Animator>()) o->AddComponent<engine::Animator>();
    };
    GameObject& raceUi = build::UiObject(hud, "RaceUI");
    for (const char* name : {"TextLaps", "TextLaps /3", "TextTimer", "TextPosition",
                             "TextObjetivoRace", "TextTimeObjetivo", "TextObjetivoEntrega",
                             "TextObjetivoParkour", "TextObjetivoRadar", "TextFinalSpeed"})
        build::UiText(raceUi, name, "");
    build::UiObject(raceUi, "SliderRadar").AddComponent<engine::Slider>();
    build::UiText(build::UiObject(raceUi, "PanelActualSpeed"), "TextActualSpeed", "");
    build::UiObject(hud, "Flash");
    build::UiObject(hud, "CheckpointPassed").AddComponent<engine::Animator>();
    if (GameObject* finish = child("PanelFinish")) {
        build::UiText(*finish, "TextFinalTime", "");
        build::UiText(*finish, "TextCoins", "");
        build::UiText(*finish, "TextReward", "Reward");
    }
    if (GameObject* x2 = child("PanelX2")) build::UiButton(*x2, "BConfirmarReward");
    if (GameObject* next = child("ButtonSiguientePrueba")) {
        build::UiText(*next, "TextContinue", "Continue");
        build::UiText(*next, "TextLeave", "Leave");
    }
    for (const char* name : {"Controller Buttons", "InfoRace", "PanelFinish", "BCollect",
                             "BCollectx2", "MapCanvas"})
        animate(name);
}

// ---- markers

namespace {

struct MarkerKind {
    const char* prefix;
    PruebasManager::TipoPrueba kind;
};
// No prefix here begins another, so a name can match one row at most; a new row should keep to
// that.
constexpr MarkerKind kKinds[] = {{"PruebaCarrera", PruebasManager::TipoPrueba::Carrera},
                                 {"PruebaRadar", PruebasManager::TipoPrueba::Radar},
                                 {"PruebaParkour", PruebasManager::TipoPrueba::Parkour}};

PruebasManager::ZonaPrueba ZoneAt(float x, float z) {
    using Z = PruebasManager::ZonaPrueba;
    // The first area that contains the point decides, so the order of the layout's zones matters
    // where they overlap. Points outside all areas, and areas with another owner, count as City.
    for (const world::ZoneArea& a : world::TheLayout().zones)
        if (a.bounds.Contains(x, z)) switch (a.zone) {
                case world::Owner::Port:
                    return Z::Port;
                case world::Owner::Industry:
                    return Z::Industry;
                case world::Owner::OffRoad:
                    return Z::OffRoad;
                default:
                    return Z::City;
            }
    return Z::City;
}

// The floating label: "CanvasContainer" with its scaled "Canvas".
GameObject& Label(FloatingLabel& label, GameObject& o, GameObject& ghost) {
    GameObject& container = o.CreateChild("CanvasContainer");
    container.transform().SetLocalPosition({0, 8, 0});
    GameObject& canvas = build::UiObject(container, "Canvas");
    canvas.AddComponent<engine::Animator>();
    // Test markers and the zone indicator both pass through here as a FloatingLabel, so a new link
    // needed by both belongs in this place.
    label.CanvasContainer = &container;
    label.Canvas = &canvas;
    label.ghostPlayer = &ghost;
    return canvas;
}

// The marker's trigger, its manager with the kinds' colours and materials, and its column.
PruebasManager& MarkerVolume(GameObject& o, const MarkerKind& kind, int number) {
    engine::Runtime& rt = o.rt();
    o.SetLayer(kVolumeLayer);
    // Covers 14 x 14 m from the marker's base up to 6 m, wide enough to stop a car inside.
    o.AddComponent<engine::BoxCollider>(Vector3{0, 3, 0}, Vector3{14, 6, 14}).SetTrigger(true);
    auto& m = o.AddComponent<PruebasManager>();
    m.typePrueba = kind.kind;
    m.numPrueba = number;
    // The local position is looked up as a world position, which holds only while the parent group
    // sits unrotated and unscaled at the world's origin.
    const Vector3 p = o.transform().localPosition();
    m.zonePrueba = ZoneAt(p.x, p.z);
    m.raceColor = {1, 0.55f, 0.1f, 1};
    m.RadarsColor = {0.2f, 0.8f, 1, 1};
    m.ParkourColor = {0.6f, 1, 0.3f, 1};
    // Each marker gets the colours and materials of all three kinds, whatever its own kind is.
    m.RaceMat = Flat(rt, "RaceMat", m.raceColor);
    m.RadarMat = Flat(rt, "RadarMat", m.RadarsColor);
    m.ParkourMat = Flat(rt, "ParkourMat", m.ParkourColor);
    GameObject& cylinder = o.CreateChild("Cylinder");
    cylinder.transform().SetLocalPosition({0, 3, 0});
    cylinder.transform().SetLocalScale({2, 6, 2});
    cylinder.AddComponent<engine::MeshRenderer>().shape = engine::MeshRenderer::Shape::Cylinder;
    m.Cylinder = &cylinder;
    return m;
}

// The floating label's icon, line and the kinds' texts (the manager shows its kind's).
void MarkerLabel(PruebasManager& m, GameObject& o, GameObject& ghost) {
    GameObject& canvas = Label(m, o, ghost);
    m.IconPanel = &build::UiObject(canvas, "IconPanel").AddComponent<engine::Image>();
    m.Icon = &build::UiObject(canvas, "Icon").AddComponent<engine::Image>();
    m.Line = &build::UiObject(canvas, "Line").AddComponent<engine::Image>();
    auto label = [&](const char* name, const char* text) {
        GameObject& t = build::UiText(canvas, name, text).gameObject();
        t.SetActive(false);
        return &t;
    };
    m.MyTextPruebaCarrera = label("MyTextPruebaCarrera", "RACE");
    m.MyTextPruebaRadar = label("MyTextPruebaRadar", "RADARS");
    m.MyTextPruebaParkour = label("MyTextPruebaParkour", "PARKOUR");
    layout::MarkerLabel(canvas);
}

// The info panel with the start button, hidden until the car is inside, and its fade.
void MarkerPanel(PruebasManager& m, GameObject& o) {
    GameObject& panel = build::UiObject(o, "PanelCarreras");
    panel.AddComponent<engine::Animator>();
    build::UiObject(panel, "Card");
    m.PanelCarreras = &panel;
    m.Top = &build::UiObject(panel, "Top").AddComponent<engine::Image>();
    m.ImageIcon = &build::UiObject(panel, "ImageIcon").AddComponent<engine::Image>();
    m.IconCanvas = &build::UiObject(panel, "IconCanvas").AddComponent<engine::Image>();
    m.TextPruebaCarrera = &build::UiText(panel, "TextPruebaCarrera", "Race").gameObject();
    m.TextPruebaRadar = &build::UiText(panel, "TextPruebaRadar", "Radars").gameObject();
    m.TextPruebaParkour = &build::UiText(panel, "TextPruebaParkour", "Parkour").gameObject();
    m.Reward = &build::UiText(panel, "Reward", "");
    m.NumberComplete = &build::UiText(panel, "NumberComplete", "");
    m.BStart = &build::UiButton(panel, "BStart");
    // Switching off the panel hides everything under it, so its three kind texts are not switched
    // off one by one as those of the floating label are.
    panel.SetActive(false);
    GameObject& fade = build::UiObject(o, "fadeOff");
    fade.AddComponent<engine::Animator>();
    fade.SetActive(false);
    m.fadeOff = &fade;
    layout::MarkerPanel(panel, fade);
}

void Marker(GameObject& o, const MarkerKind& kind, int number, GameObject& ghost) {
    // Must come first, as it adds the manager whose fields the next two calls fill.
    PruebasManager& m = MarkerVolume(o, kind, number);
    MarkerLabel(m, o, ghost);
    MarkerPanel(m, o);
}

}  // namespace

void BuildZoneTestMarkers(GameObject& worldRoot, GameObject& ghostPlayer) {
    if (engine::Transform* group = worldRoot.transform().Find("PuntosPruebas"))
        for (GameObject* o : group->gameObject().children())
            for (const MarkerKind& kind : kKinds) {
                const std::string& name = o->name();
                const std::string prefix = kind.prefix;
                // Accepts a prefix followed by digits alone: "PruebaRadar12" becomes radar 12,
                // while "PruebaRadar" and "PruebaRadar1 (1)" are passed over. This also keeps
                // std::stoi from meeting text without a number; a number too large for an int
                // would still throw.
                if (name.size() > prefix.size() && name.starts_with(prefix) &&
                    name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
                    Marker(*o, kind, std::stoi(name.substr(prefix.size())), ghostPlayer);
                    break;
                }
            }
    // The indicator gets a floating label but no trigger or panel; a world without this object
    // simply has no indicator.
    if (engine::Transform* t = worldRoot.transform().Find("ZoneIndicator")) {
        auto& indicator = t->gameObject().AddComponent<IndicatorZone>();
        GameObject& canvas = Label(indicator, t->gameObject(), ghostPlayer);
        build::UiText(canvas, "TextZone", "");
        layout::ZoneLabel(canvas);
    }
}

}  // namespace brontavel
