/*
 * Turns the radar and parkour course tables into template builders, and adds the HUD objects these
 * challenges use. RegisterChallengeTemplates files one builder per course under a resource path;
 * the builder checks its course first and throws on a problem. Both kinds get a "Checkpoint"
 * trigger carrying the challenge component, "Path" points numbered from 0 and a "posPlayerObj"
 * start point. Parkour adds a "Course" child with jumps, obstacles and speed zones, the zones
 * pointing back at the Parkour component.
 */
#include "scenes/challenge_templates.h"

#include <stdexcept>

#include "driving/challenge_rewards.h"
#include "driving/parkour.h"
#include "driving/radar_challenge.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_challenge_hud.h"
#include "scenes/world_scene.h"

namespace brontavel {

using engine::GameObject;
using engine::Vector3;

namespace {

engine::MaterialRef Flat(engine::Runtime& rt, const char* name, engine::Color c) {
    auto m = std::make_shared<engine::Material>(
        name, rt.Get<engine::Shaders>().Find(engine::Shaders::kStandard));
    m->SetColor(engine::Shaders::kColor, c);
    return m;
}

// Both builders fetch this set through the runtime instead of making materials of their own. The
// triggers have an alpha below 1, so the road shows through them where the shader blends, while
// obstacles and ramps have an alpha of 1.
struct ChallengeMaterials {
    engine::MaterialRef gate, gateFinish, checkpoint, checkpointFinish, obstacle, ramp, zone;
    explicit ChallengeMaterials(engine::Runtime& rt)
        : gate(Flat(rt, "RadarGate", {0.2f, 0.8f, 1, 0.5f})),
          gateFinish(Flat(rt, "RadarGateFinish", {1, 1, 1, 0.5f})),
          checkpoint(Flat(rt, "ParkourCheckpoint", {0.6f, 1, 0.3f, 0.5f})),
          checkpointFinish(Flat(rt, "ParkourCheckpointFinish", {1, 1, 1, 0.5f})),
          obstacle(Flat(rt, "ParkourObstacle", {0.8f, 0.2f, 0.15f, 1})),
          ramp(Flat(rt, "ParkourRamp", {0.95f, 0.6f, 0.15f, 1})),
          zone(Flat(rt, "SpeedZone", {1, 0.9f, 0.1f, 0.3f})) {}
};

// Places a marker under the root, in the root's local space. The yaw, in degrees, is stored twice,
// as the rotation and as `rotationDir`, and the two must stay equal.
GameObject& Point(GameObject& root, const std::string& name, Vector3 p, float yaw) {
    GameObject& o = root.CreateChild(name);
    o.transform().SetLocalPosition(p);
    o.transform().SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
    o.AddComponent<DirectionCheckpoint>().rotationDir = yaw;
    return o;
}

// A trigger box across the road, on the volume layer, drawn with `look`.
void TriggerBox(GameObject& o, Vector3 size, engine::MaterialRef look) {
    o.SetLayer(kVolumeLayer);
    // The box is centred at half its height, so its bottom sits at the object's origin: a size.y
    // of 6 puts the centre at 3 and covers 0 to 6.
    auto& box = o.AddComponent<engine::BoxCollider>(Vector3{0, size.y / 2, 0}, size);
    box.SetTrigger(true);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = engine::MeshRenderer::Shape::Box;
    r.materials = {std::move(look)};
}

// The shown target of every class and unit, the lowest first.
int LowestShownTarget(float target) {
    // The plain target is tried in miles here and in kilometres in the return, and the loop tries
    // the class targets in both. A row's `radarTarget` is added to the course's target, so a
    // negative one can pull a low target down to 0.
    int lowest = RadarChallenge::ShownTarget(target, RadarChallenge::kMilesPerKm);
    for (const ClassReward& row : ClassRewards())
        for (float m : {1.0f, RadarChallenge::kMilesPerKm})
            lowest = std::min(lowest, RadarChallenge::ShownTarget(
                                          target + static_cast<float>(row.radarTarget), m));
    return std::min(lowest, RadarChallenge::ShownTarget(target, 1));
}

}  // namespace

// Returns the first problem found. The corner count is tested before the line is asked for and
// measured.
std::string RadarCourseProblem(const RadarCourse& c) {
    if (c.gates.empty()) return "no gates";
    if (c.laps <= 0) return "no laps";
    if (c.corners.size() < 3) return "fewer than three corners";
    const float length = CourseLength(c.Line());
    // Gates are distances that must lie strictly between 0 and the line's length and strictly
    // rise. On a line of 400, {100, 250, 390} passes, while {0, 100}, {100, 100} and {100, 400}
    // are refused.
    for (size_t i = 0; i < c.gates.size(); ++i)
        if (c.gates[i] <= 0 || c.gates[i] >= length || (i > 0 && c.gates[i] <= c.gates[i - 1]))
            return "the gates are not in order along the line";
    if (LowestShownTarget(c.target) <= 0) return "the target rounds to 0 for some class or unit";
    return "";
}

std::string ParkourCourseProblem(const ParkourCourse& c) {
    if (c.checkpoints.empty()) return "no checkpoints";
    // The same strict order as for gates, but with no upper bound: {50, 120, 200} passes and {120,
    // 120} fails at the second entry.
    for (size_t i = 0; i < c.checkpoints.size(); ++i)
        if (c.checkpoints[i] <= 0 || (i > 0 && c.checkpoints[i] <= c.checkpoints[i - 1]))
            return "the checkpoints are not in order along the road";
    if (c.timeToBeat <= 0) return "no time to beat";
    return "";
}

void BuildRadarTemplate(GameObject& root, const RadarCourse& c) {
    // The check comes before the first child is created, so a refused course leaves the root
    // untouched. The message reads like "radar 2: no gates".
    if (std::string why = RadarCourseProblem(c); !why.empty())
        throw std::invalid_argument("radar " + std::to_string(c.number) + ": " + why);
    const ChallengeMaterials& mats = root.rt().Get<ChallengeMaterials>();
    const RaceCourse line = c.Line();
    const int L = static_cast<int>(c.gates.size());

    GameObject& gate = root.CreateChild("Checkpoint");
    // One trigger serves the whole course: the L gates exist as "Path" points, not as triggers of
    // their own. The box is as wide as the gate, 6 high and 4 deep.
    TriggerBox(gate, {c.gateWidth, 6, 4}, mats.gate);
    RadarChallenge& radar = gate.AddComponent<RadarChallenge>();
    radar.RadarChallengeObj = &root;
    radar.Checkpoint = &gate;
    radar.NormalMat = mats.gate;
    radar.FinishMat = mats.gateFinish;
    radar.numTotalCheckpointsLap = L;
    // Counted over the whole run: 4 gates and 3 laps give 12.
    radar.numTotalCheckpoints = L * c.laps;
    // `Laps` takes the course's `showLaps`, not its lap count, which goes into the total above.
    radar.Laps = c.showLaps;
    radar.velocidaObjetivo = c.target;
    for (int i = 0; i < L; ++i) {
        // A gate is stored as a distance along the line, and CourseAt turns it into a position and
        // the heading there.
        const CoursePoint p = CourseAt(line, c.gates[static_cast<size_t>(i)]);
        Point(root, "Path" + std::to_string(i), p.position, p.yaw);
    }
    // The player's start point is 5 along the line, turned to the line's heading at that place.
    const CoursePoint start = CourseAt(line, 5);
    radar.posPlayerObj = &Point(root, "posPlayerObj", start.position, start.yaw);
}

namespace {

// The jumps: table-tops on the world layer, each the kick up, the flat top and the landing
// slope down.
void Jumps(GameObject& course, const ParkourCourse& c, const ChallengeMaterials& mats) {
    const engine::Quaternion heading = engine::Quaternion::Euler(0, c.yaw, 0);
    int n = 0;
    for (const ParkourCourse::Jump& j : c.jumps) {
        GameObject& o = course.CreateChild("Jump" + std::to_string(++n));
        o.SetLayer(kWorldLayer);
        Vector3 foot = c.At(j.at);
        // The foot is put at height 0 whatever `c.At` gives, unlike the obstacles, which stand on
        // the road's top.
        foot.y = 0;
        o.transform().SetLocalPosition(foot);
        o.transform().SetLocalRotation(heading);
        auto& mesh = o.AddComponent<engine::MeshCollider>();
        // The profile is in local space, with z along the course, y up and x across. A jump 8
        // wide, 2 high and 10 long has w = 4, rises from z 0 to 2 at z 10, stays level for
        // kJumpTable and falls back to 0 over kJumpLanding.
        const float w = j.width / 2, h = j.height;
        const float top = j.length, land = top + ParkourCourse::kJumpTable,
                    end = land + ParkourCourse::kJumpLanding;
        // Vertices 0 to 3 run along the left edge from foot to end, and 4 to 7 repeat them on the
        // right, so vertex i + 4 is opposite vertex i. The triangle list relies on this numbering.
        mesh.vertices = {{-w, 0, 0}, {-w, h, top}, {-w, h, land}, {-w, 0, end},
                         {w, 0, 0},  {w, h, top},  {w, h, land},  {w, 0, end}};
        // Each triangle a, b, c is wound so that (b - a) x (c - a) points out of the ramp. A
        // reversed triple would turn its face inward, so keep the order when changing the shape.
        mesh.triangles = {0, 1, 5, 0, 5, 4,  // kick
                          1, 2, 6, 1, 6, 5,  // top
                          2, 3, 7, 2, 7, 6,  // landing
                          0, 4, 7, 0, 7, 3,  // bottom
                          0, 2, 1, 0, 3, 2,  // sides
                          4, 5, 6, 4, 6, 7};
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.shape = engine::MeshRenderer::Shape::Mesh;
        r.meshName = o.name();
        r.materials = {mats.ramp};
    }
}

// The obstacles: boxes on the road, static colliders on the world layer.
void Obstacles(GameObject& course, const ParkourCourse& c, const ChallengeMaterials& mats) {
    const engine::Quaternion heading = engine::Quaternion::Euler(0, c.yaw, 0);
    int n = 0;
    for (const ParkourCourse::Obstacle& b : c.obstacles) {
        GameObject& o = course.CreateChild("Obstacle" + std::to_string(++n));
        o.SetLayer(kWorldLayer);
        Vector3 at = c.At(b.at, b.right);
        // The collider is centred on the object, so the object is lifted by half its height to
        // rest on the road: a box 1.2 high is centred 0.6 above kRoadTop.
        at.y = world::kRoadTop + b.height / 2;
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalRotation(heading);
        o.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{b.width, b.height, b.length});
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.shape = engine::MeshRenderer::Shape::Box;
        r.materials = {mats.obstacle};
    }
}

// The speed zones: triggers across the road that tell the trial the car is inside.
void SpeedZones(GameObject& course, const ParkourCourse& c, const ChallengeMaterials& mats,
                Parkour& parkour) {
    const engine::Quaternion heading = engine::Quaternion::Euler(0, c.yaw, 0);
    int n = 0;
    for (const ParkourCourse::Span& s : c.speedZones) {
        GameObject& o = course.CreateChild("SpeedZone" + std::to_string(++n));
        // A zone is centred between its ends and as long as their distance: from 100 to 140 gives
        // a centre at 120 and a length of 40.
        o.transform().SetLocalPosition(c.At((s.from + s.to) / 2));
        o.transform().SetLocalRotation(heading);
        TriggerBox(o, {c.width, 6, s.to - s.from}, mats.zone);
        // The zone reports to this Parkour component, which must therefore exist before the zones
        // are built.
        o.AddComponent<FasterZone>().parkourScript = &parkour;
    }
}

}  // namespace

void BuildParkourTemplate(GameObject& root, const ParkourCourse& c) {
    if (std::string why = ParkourCourseProblem(c); !why.empty())
        throw std::invalid_argument("parkour " + std::to_string(c.number) + ": " + why);
    const ChallengeMaterials& mats = root.rt().Get<ChallengeMaterials>();
    const int N = static_cast<int>(c.checkpoints.size());

    GameObject& checkpoint = root.CreateChild("Checkpoint");
    TriggerBox(checkpoint, {c.width, 6, 4}, mats.checkpoint);
    Parkour& parkour = checkpoint.AddComponent<Parkour>();
    parkour.Checkpoint = &checkpoint;
    parkour.NormalMat = mats.checkpoint;
    parkour.FinishMat = mats.checkpointFinish;
    parkour.numTotalCheckpoints = N;
    parkour.tiempoABatir = c.timeToBeat;
    // The checkpoints share the course's single yaw, where a radar gate takes its heading from the
    // line.
    for (int i = 0; i < N; ++i)
        Point(root, "Path" + std::to_string(i), c.At(c.checkpoints[static_cast<size_t>(i)]), c.yaw);
    Vector3 start = c.At(0);
    // The start is lifted 0.5 above the course point; the radar start keeps the height the line
    // gives.
    start.y += 0.5f;
    parkour.posPlayerObj = &Point(root, "posPlayerObj", start, c.yaw);

    // The course: static colliders on the world layer and the speed zones' triggers.
    GameObject& course = root.CreateChild("Course");
    Jumps(course, c, mats);
    Obstacles(course, c, mats);
    SpeedZones(course, c, mats, parkour);
}

void RegisterChallengeTemplates(engine::Runtime& rt) {
    auto& resources = rt.Get<engine::Resources>();
    // Each course is checked where its template is built.
    for (const RadarCourse& c : RadarCourses()) {
        // The builder keeps a pointer into the table, not a copy, so the tables must live as long
        // as the templates and must not be moved or resized after registration.
        const RadarCourse* course = &c;
        resources.RegisterTemplate("Challenges/RadarChallenge" + std::to_string(c.number),
                                   {"RadarChallengeObj", [course](GameObject& root) {
                                        BuildRadarTemplate(root, *course);
                                    }});
    }
    for (const ParkourCourse& c : ParkourCourses()) {
        const ParkourCourse* course = &c;
        resources.RegisterTemplate(
            "Challenges/Parkour" + std::to_string(c.number),
            {"Parkour", [course](GameObject& root) { BuildParkourTemplate(root, *course); }});
    }
}

// ---- HUD

namespace {

// Searches depth first, testing a child before going into it, and returns the first match. The
// parent itself is not tested, and a name found nowhere gives null.
GameObject* Descendant(GameObject& parent, std::string_view name) {
    for (GameObject* c : parent.children()) {
        if (c->name() == name) return c;
        if (GameObject* d = Descendant(*c, name)) return d;
    }
    return nullptr;
}

}  // namespace

void BuildGateAndTrialHud(GameObject& hud) {
    auto find = [&hud](const char* name) { return Descendant(hud, name); };
    // Takes an object the HUD already has or creates it directly under the HUD, and adds an
    // animator only where there is none, so the race's own panels are reused.
    auto animated = [&](const char* name) {
        GameObject* o = find(name);
        if (!o) o = &build::UiObject(hud, name);
        if (!o->GetComponent<engine::Animator>()) o->AddComponent<engine::Animator>();
        return o;
    };
    GameObject* panelRadar = animated("PanelRadar");
    if (!find("TextSpeed")) build::UiText(*panelRadar, "TextSpeed", "");
    // Unlike "TextSpeed" this text is added without a look-up, as are the two below, so a second
    // call on the same HUD would duplicate them.
    build::UiText(*panelRadar, "TextMySpeed", "");
    animated("PanelActualSpeed");
    if (GameObject* slider = find("SliderRadar")) build::UiObject(*slider, "Handle Slide Area");
    // The texts go under the race's UI where there is one, and otherwise directly under the HUD.
    GameObject* raceUi = find("RaceUI");
    GameObject& texts = raceUi ? *raceUi : hud;
    build::UiText(texts, "TextCheckpointsTotal", "");
    build::UiText(texts, "TextVUELTA", "LAP");
    // The layout comes last, when the objects it may place have been created.
    layout::ChallengeHud(hud);
}

}  // namespace brontavel
