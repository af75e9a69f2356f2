/*
 * Sets up a test scene from code alone: a flat floor, a ramp, an oval of waypoints, touch
 * controls, a camera and the selected car. BuildProvingGround creates the objects in that order,
 * and the car comes from a spawner that reads the stored selection when it wakes, so the selection
 * must be stored before then. ProvingCourse only computes points and touches no scene, so it can
 * also be called by itself.
 */
#include "scenes/proving_ground.h"

#include <cmath>

#include "driving/car_additions.h"
#include "engine/ai_car.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/vehicle.h"
#include "scenes/build_helpers.h"
#include "scenes/layout_driving_hud.h"
#include "scenes/physics_car.h"

namespace brontavel {

namespace {

using engine::GameObject;
using engine::Vector3;

// Creates the selected car at the origin heading +z.
class ProvingSpawner : public engine::Component {
  public:
    void Awake() override {
        int selected = rt().store().GetInt("CarSelected");
        // A selection outside the roster leaves the scene without a car, as does a template that
        // can't be loaded.
        if (selected < 0 || selected > 19) return;
        const auto* t = rt().Get<engine::Resources>().LoadTemplate(PhysicsCarTemplatePath(selected));
        if (t) rt().Instantiate(*t, Vector3{0, 0, 0}, engine::Quaternion::Identity());
    }
};

void Ramp(engine::Scene& scene) {
    GameObject& ramp = scene.Create("Ramp");
    ramp.transform().SetLocalPosition({100, 0, 200});
    auto& mesh = ramp.AddComponent<engine::MeshCollider>();
    // Slope from z 0 to 12, top to 18, then a vertical drop; 10 m wide.
    const float w = 5, h = 3;
    // Left and right points alternate, so even indices lie at x = -5 and odd ones at x = 5.
    mesh.vertices = {{-w, 0, 0},  {w, 0, 0},  {-w, h, 12}, {w, h, 12},
                     {-w, h, 18}, {w, h, 18}, {-w, 0, 18}, {w, 0, 18}};
    // Two triangles each for the slope, the top and the rear drop, wound alike so that they face
    // outwards; the sides and the underside stay open.
    mesh.triangles = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
}

}  // namespace

std::vector<Vector3> ProvingCourse() {
    const float r = 150, half = 300, cz = -1500;
    const float step = 20;
    std::vector<Vector3> out;
    const float pi = 3.14159265358979f;
    const float perimeter = 4 * half + 2 * pi * r;
    // The perimeter of about 2142.5 m gives round(107.12) = 107 points. Dividing by that count
    // spaces them evenly at about 20.02 m, with no short gap where the loop closes.
    const int n = static_cast<int>(std::round(perimeter / step));
    for (int i = 0; i < n; ++i) {
        float s = perimeter * static_cast<float>(i) / static_cast<float>(n);
        Vector3 p;
        // Up the right straight (+z), the far bend, down the left straight, the near bend.
        if (s < 2 * half) {
            p = {r, 0, cz - half + s};
        } else if (s < 2 * half + pi * r) {
            // The angle runs from 0 to pi. Halfway round, at a = pi/2, the point is x = 0, z =
            // -1200 + 150 = -1050.
            float a = (s - 2 * half) / r;
            p = {r * std::cos(a), 0, cz + half + r * std::sin(a)};
        } else if (s < 4 * half + pi * r) {
            p = {-r, 0, cz + half - (s - 2 * half - pi * r)};
        } else {
            // Starts at pi, where the left straight ends, and runs towards 2 pi, back to the first
            // point, which is not repeated.
            float a = pi + (s - 4 * half - pi * r) / r;
            p = {r * std::cos(a), 0, cz - half + r * std::sin(a)};
        }
        out.push_back(p);
    }
    return out;
}

void BuildProvingGround(engine::Scene& scene) {
    GameObject& ground = scene.Create("Ground");
    auto& floor = ground.AddComponent<engine::BoxCollider>();
    // Half the 2 m thickness below zero puts the surface at height 0.
    floor.SetCenter({0, -1, 0});
    floor.SetSize({16000, 2, 16000});
    Ramp(scene);

    GameObject& course = scene.Create("Waypoints Container");
    course.AddComponent<engine::WaypointContainer>();
    int i = 0;
    for (Vector3 p : ProvingCourse()) {
        GameObject& w = course.CreateChild("Waypoint " + std::to_string(i++));
        w.transform().SetLocalPosition(p);
    }

    auto& hud = build::Canvas(scene, "CanvasHUD");
    for (const char* name : {"Gas", "Brake", "Left", "Right", "Handbrake", "NOS", "RearView"}) {
        auto& button = build::UiObject(hud, name);
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::TouchButton>();
    }
    layout::ProvingHud(hud);
    GameObject& cam = scene.Create("VexorCamera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<GameCarCamera>();
    scene.Create("SceneRestart").AddComponent<GameSceneRestart>();
    scene.Create("CarSpawner").AddComponent<ProvingSpawner>();
}

}  // namespace brontavel
