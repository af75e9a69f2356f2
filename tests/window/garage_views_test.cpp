// The garage's cameras as a player meets them, against the bodies the window draws: the
// spoiler and nitro cameras look at the spoiler and the exhausts from behind the car, the rim
// cameras hold a wheel with the body around it, and the menu, the carousel's orbit and the
// customize hub show every roster car whole in the middle of the screen at 4:3, 16:9 and 20:9,
// the largest reaching across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cars/definitions.h"
#include "cars/nitro_target.h"
#include "engine/render.h"
#include "garage/bloqueo_aleron.h"
#include "garage/manager_menu.h"
#include "models/car_models.h"
#include "tests/harness.h"

namespace brontavel {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::Game;

constexpr float kDt = 1.0f / 64;
constexpr float kAspects[] = {4.0f / 3.0f, 16.0f / 9.0f, 20.0f / 9.0f};

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// A point in the camera's view: x and y from -1 to 1 across the screen, z its depth.
Vector3 Seen(const Pose& cam, Vector3 p, float aspect, float fov) {
    const Vector3 local = cam.rotation.Inverse() * (p - cam.position);
    const float f = 1 / std::tan(fov * 3.14159265f / 360);
    return {local.x * f / (aspect * local.z), local.y * f / local.z, local.z};
}

bool Inside(Vector3 s) { return s.z > 0 && std::fabs(s.x) <= 1 && std::fabs(s.y) <= 1; }

// The garage open on the roster car `index`, its camera eased to the view of `tab` ("" for
// the carousel's, "BCustomize" for the hub's, a category button for its own).
struct Garage {
    Game g;
    engine::GameObject* car = nullptr;
    explicit Garage(int index, const std::string& tab = "BCustomize", const std::string& category = "") {
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("firstCoins", 1);
        for (int i = 0; i < kRosterSize; ++i) {
            if (i > 0) g.store().SetInt("unlockCar" + std::to_string(i), 1);
            g.store().SetInt(NitroCounterKey(i), kNitroTarget);
        }
        g.Launch();
        g.Frames(1, kDt);
        g.Click("ClickGarage");
        g.Wait(1, kDt);
        for (int i = 0; i < index; ++i) {
            g.Click("BNextCar");
            g.Wait(0.3f, kDt);
        }
        if (!tab.empty()) {
            g.Click(tab);
            g.Wait(1, kDt);
        }
        if (!category.empty()) {
            g.Click(category);
            g.Wait(1, kDt);
        }
        g.Wait(3, kDt);  // the easing to the view has settled
        car = g.rt().Find("Car" + std::to_string(index));
    }
    Pose Camera() {
        const engine::Transform& t = g.rt().Find("Main Camera")->transform();
        return {t.position(), t.rotation()};
    }
    float Fov() { return g.Component<engine::Camera>("Main Camera")->fieldOfView; }
    std::string View() {
        engine::GameObject* v = g.Component<CameraController>("Main Camera")->currentView.get();
        return v ? v->name() : "";
    }
    Vector3 World(Vector3 local) const { return car->transform().position() + car->transform().rotation() * local; }
};

std::vector<Vector3> BodyPoints(const CarDefinition& d) {
    const models::CarMeshes m = models::BuildCar(d.body);
    std::vector<Vector3> out;
    for (const window::Mesh* mesh : {&m.paint, &m.glass, &m.trim, &m.lamps, &m.tailLamps, &m.chrome, &m.tyres})
        out.insert(out.end(), mesh->positions.begin(), mesh->positions.end());
    for (int n = 1; n <= d.spoilerCount; ++n) {
        const window::MeshRef s = models::SpoilerMesh(n, d.body);
        out.insert(out.end(), s->positions.begin(), s->positions.end());
    }
    return out;
}

TEST(GarageViews, TheSpoilerCameraLooksAtTheSpoilerFromBehindOnTheSmallestAndLargestCar) {
    for (const char* model : {"GT86", "Challenger"}) {
        const CarDefinition& d = RequireDefinition(model);
        Garage garage(d.rosterIndex, "BCustomize", "ClickAleron");
        ASSERT_TRUE(garage.car && garage.car->activeInHierarchy()) << model;
        ASSERT_EQ(garage.View(), "View7") << model;
        const Pose cam = garage.Camera();
        for (int n = 1; n <= d.spoilerCount; ++n) {
            const window::MeshRef spoiler = models::SpoilerMesh(n, d.body);
            Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (const Vector3& p : spoiler->positions) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            // Behind the car's tail (its -z side) and above the spoiler, looking forward at it.
            const Vector3 back = garage.car->transform().InverseTransformPoint(cam.position);
            EXPECT_LT(back.z, lo.z - 1) << model << " spoiler " << n;
            EXPECT_GT(back.y, hi.y) << model << " spoiler " << n;
            for (const float aspect : kAspects)
                for (const Vector3& p : spoiler->positions) {
                    const Vector3 s = Seen(cam, garage.World(p), aspect, garage.Fov());
                    ASSERT_TRUE(s.z > 0 && std::fabs(s.x) < 0.8f && std::fabs(s.y) < 0.8f)
                        << model << " spoiler " << n << " at " << s.x << " " << s.y << " " << s.z;
                }
        }
    }
}

TEST(GarageViews, TheNitroCameraLooksAtTheExhaustsFromBehindOnTheShortestAndLongestCar) {
    for (const char* model : {"CanAm", "GT86", "Challenger", "Wrangler"}) {
        const CarDefinition& d = RequireDefinition(model);
        Garage garage(d.rosterIndex, "BCustomize", "NitroButton");
        ASSERT_TRUE(garage.car && garage.car->activeInHierarchy()) << model;
        ASSERT_EQ(garage.View(), "View6") << model;
        const Pose cam = garage.Camera();
        EXPECT_LT(garage.car->transform().InverseTransformPoint(cam.position).z, -d.body.length / 2 - 1) << model;
        for (int n = 1; n <= 2; ++n)
            for (const float aspect : kAspects) {
                const Vector3 s = Seen(cam, garage.World(models::ExhaustAt(d.body, n)), aspect, garage.Fov());
                EXPECT_TRUE(s.z > 0 && std::fabs(s.x) < 0.6f && std::fabs(s.y) < 0.6f)
                    << model << " exhaust " << n << " at " << s.x << " " << s.y << " " << s.z;
            }
    }
}

TEST(GarageViews, TheRimCamerasHoldAWheelWithTheBodyAroundItOnTheSmallestAndLargestCar) {
    for (const char* category : {"ClickLlantas", "ClickLlantasPintura"})
        for (const char* model : {"GT86", "Challenger", "Cayenne"}) {
            const CarDefinition& d = RequireDefinition(model);
            Garage garage(d.rosterIndex, "BCustomize", category);
            ASSERT_TRUE(garage.car && garage.car->activeInHierarchy()) << model;
            ASSERT_EQ(garage.View(), std::string(category) == "ClickLlantas" ? "View4" : "View5") << model;
            const Pose cam = garage.Camera();
            const float aspect = 4.0f / 3.0f;
            // The wheel nearest the camera: its whole rim on the screen, a good size.
            int nearest = 1;
            for (int w = 2; w <= 4; ++w)
                if (Vector3::Distance(garage.World(models::WheelAt(d.body, w).centre), cam.position) <
                    Vector3::Distance(garage.World(models::WheelAt(d.body, nearest).centre), cam.position))
                    nearest = w;
            const models::WheelPlace wheel = models::WheelAt(d.body, nearest);
            float top = -2, bottom = 2;
            for (int a = 0; a < 16; ++a) {
                const float t = static_cast<float>(a) * 3.14159265f / 8;
                const Vector3 rim = wheel.centre + Vector3{0, std::sin(t), std::cos(t)} * wheel.radius;
                const Vector3 s = Seen(cam, garage.World(rim), aspect, garage.Fov());
                EXPECT_TRUE(Inside(s)) << category << " " << model << " wheel " << nearest;
                top = std::max(top, s.y), bottom = std::min(bottom, s.y);
            }
            EXPECT_GT(top - bottom, 0.3f) << category << " " << model;  // over 15 % of the height
            // And most of the body around it.
            const models::CarMeshes m = models::BuildCar(d.body);
            int seen = 0;
            for (const Vector3& p : m.paint.positions) seen += Inside(Seen(cam, garage.World(p), aspect, garage.Fov()));
            EXPECT_GT(static_cast<double>(seen) / static_cast<double>(m.paint.positions.size()), 0.75)
                << category << " " << model;
        }
}

// The band of the screen a whole car is shown in: clear of the title strip (top 15 %), the
// row of buttons (bottom 18 %) and the arrows (8 % each side).
struct Extent {
    float left = 2, right = -2, bottom = 2, top = -2;
    bool behind = false;
    void Add(Vector3 s) {
        behind = behind || s.z <= 0;
        left = std::min(left, s.x), right = std::max(right, s.x);
        bottom = std::min(bottom, s.y), top = std::max(top, s.y);
    }
    bool InBand() const { return !behind && left >= -0.84f && right <= 0.84f && bottom >= -0.64f && top <= 0.70f; }
    float Share() const { return (right - left) * (top - bottom) / 4; }  // of the screen
};

Extent ExtentOf(const Pose& cam, const std::vector<Vector3>& points, float aspect, float fov) {
    Extent e;
    for (const Vector3& p : points) e.Add(Seen(cam, p, aspect, fov));
    return e;
}

TEST(GarageViews, TheMenuTheCarouselAndTheHubShowEveryRosterCarWholeAndLarge) {
    // The menu's view and the hub's hold still; the carousel's orbit turns round the car.
    Garage hub(0);
    Game menu;
    menu.store().SetInt("Privacy", 1);
    menu.Launch();
    menu.Frames(1, kDt);
    const engine::Transform& menuCam = menu.rt().Find("Main Camera")->transform();
    Garage carousel(0, "");
    auto* orbit = carousel.g.Component<CameraRotate>("Main Camera");
    ASSERT_TRUE(orbit && orbit->enabled() && orbit->targetObject);
    ASSERT_EQ(hub.View(), "View3");
    const Vector3 pivot = orbit->targetObject->transform().position();

    struct View {
        const char* name;
        std::vector<Pose> poses;  // the orbit's round the car
        Extent all;               // of every car, at 4:3
        float least = 1;          // the least share of a 16:9 screen a car's frame takes
    };
    std::vector<View> views = {{"menu", {{menuCam.position(), menuCam.rotation()}}}, {"hub", {hub.Camera()}}, {"orbit", {}}};
    for (int i = 0; i < kRosterSize; ++i) {
        const CarDefinition& d = *RosterAt(i);
        const std::vector<Vector3> body = BodyPoints(d);  // the garage cars stand at the origin
        views[2].poses.clear();
        const float raise = d.bigCar ? -BloqueoAleron::kBigCarOffset : 0.0f;
        for (float yaw = 0; yaw < 360; yaw += 15) {
            const Quaternion turn = Quaternion::Euler(orbit->yDeg, yaw, 0);
            views[2].poses.push_back({pivot - turn * Vector3{0, 0, orbit->averageDistance} + Vector3{0, raise, 0}, turn});
        }
        for (View& v : views)
            for (const Pose& cam : v.poses)
                for (const float aspect : kAspects) {
                    const Extent e = ExtentOf(cam, body, aspect, hub.Fov());
                    EXPECT_TRUE(e.InBand()) << v.name << " " << d.model << " aspect " << aspect << ": " << e.left
                                            << " " << e.right << " " << e.bottom << " " << e.top;
                    if (aspect == kAspects[0]) {
                        v.all.Add({e.left, e.bottom, 1});
                        v.all.Add({e.right, e.top, 1});
                    }
                    if (aspect == kAspects[1] && v.poses.size() == 1) v.least = std::min(v.least, e.Share());
                }
    }
    for (const View& v : views) {
        // The longest and the tallest car reach across the band's width or height.
        const float fill = std::max((v.all.right - v.all.left) / 1.68f, (v.all.top - v.all.bottom) / 1.34f);
        RecordProperty(std::string(v.name) + "_fill", std::to_string(fill));
        EXPECT_GT(fill, 0.85f) << v.name;
        if (v.poses.size() == 1) EXPECT_GT(v.least, 0.1f) << v.name;  // and the smallest is no speck
    }
}

}  // namespace
}  // namespace brontavel
