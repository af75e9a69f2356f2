// Every car's body as the generator builds it from its definition: its size, wheels,
// clearance, arches and windscreen where the definition puts them; the kinds of the roster
// told apart by their values; and, in the window, six cars of different kinds in the same
// paint and the same garage view that a player tells apart at a glance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cars/definitions.h"
#include "models/car_models.h"
#include "tests/harness.h"
#include "tests/window/display.h"
#include "tools/map_image.h"

namespace brontavel {
namespace {

using testing::HaveDisplay;
using testing::Load;

using engine::Vector3;

struct Bounds {
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
               -std::numeric_limits<float>::max()};
    bool empty() const { return lo.x > hi.x; }
    void Add(Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

template <typename Keep>
Bounds BoundsOf(std::initializer_list<const window::Mesh*> meshes, Keep keep) {
    Bounds b;
    for (const window::Mesh* m : meshes)
        for (const Vector3& p : m->positions)
            if (keep(p)) b.Add(p);
    return b;
}

float Degrees(float radians) { return radians * 57.2957795f; }

TEST(CarBodies, EachBodyHoldsToItsDefinitionsProportions) {
    for (const CarDefinition& d : CarDefinitions()) {
        SCOPED_TRACE(std::string(d.model));
        const CarBody& b = d.body;
        const models::CarMeshes m = models::BuildCar(b);
        ASSERT_FALSE(m.paint.positions.empty());

        // Length nose to tail, width below the belt (mirrors left out), height to the roof,
        // the windscreen's frame or the cage.
        const Bounds body = BoundsOf({&m.paint, &m.trim}, [&](Vector3 p) { return p.y < b.belt; });
        EXPECT_NEAR(body.hi.z - body.lo.z, b.length, 0.02f);
        EXPECT_NEAR(body.hi.z, b.length / 2, 0.02f);
        EXPECT_NEAR(body.hi.x - body.lo.x, b.width, 0.02f);
        const Bounds all = BoundsOf({&m.paint, &m.glass, &m.trim}, [](Vector3) { return true; });
        EXPECT_NEAR(all.hi.y, b.height, 0.04f);

        // The tyres stand on the ground, on their axles and track.
        const float front = b.frontAxle(), rear = b.rearAxle();
        for (int wheel = 1; wheel <= 4; ++wheel) {
            SCOPED_TRACE(wheel);
            const bool isFront = wheel <= 2, left = wheel == 1 || wheel == 3;
            const float axle = isFront ? front : rear;
            const float r = isFront ? b.wheelRadius : b.rearRadius();
            const float inner = b.track / 2 - (isFront ? b.tyreWidth : b.rearTyre()) / 2 - 0.01f;
            const Bounds tyre = BoundsOf({&m.tyres}, [&](Vector3 p) {  // not its axle nor a spare
                return (p.x < 0) == left && std::fabs(p.x) > inner && std::fabs(p.z - axle) <= r + 0.01f;
            });
            ASSERT_FALSE(tyre.empty());
            EXPECT_NEAR(tyre.lo.y, 0, 0.01f);
            EXPECT_NEAR(tyre.hi.y, 2 * r, 0.01f);
            EXPECT_NEAR((tyre.lo.z + tyre.hi.z) / 2, axle, 0.01f);
            EXPECT_NEAR(std::fabs(tyre.lo.x + tyre.hi.x) / 2, b.track / 2, 0.01f);
        }
        EXPECT_NEAR(front - rear, b.wheelbase, 1e-4f);
        EXPECT_NEAR(b.length / 2 - front, b.frontOverhang, 1e-4f);

        // Between the wheels the floor is the clearance above the ground.
        const float reach = std::max(b.wheelRadius, b.rearRadius()) + b.archGap + 0.05f;
        const Bounds between = BoundsOf({&m.paint, &m.trim}, [&](Vector3 p) {
            return p.z > rear + reach && p.z < front - reach;
        });
        EXPECT_NEAR(between.lo.y, b.clearance, 0.01f);

        // No panel reaches into a tyre; a tyre that runs under the body has its arch just
        // above it.
        for (int wheel = 1; wheel <= 4; ++wheel) {
            const models::WheelPlace w = models::WheelAt(b, wheel);
            for (const window::Mesh* mesh : {&m.paint, &m.trim})
                for (const Vector3& p : mesh->positions) {
                    const float across = std::fabs(p.x - w.centre.x);
                    const float out = std::hypot(p.y - w.centre.y, p.z - w.centre.z);
                    ASSERT_FALSE(across < w.width / 2 - 0.005f && out < w.radius - 0.005f)
                        << "wheel " << wheel << " meets the body at " << p.x << " " << p.y << " " << p.z;
                }
            if (!models::WheelInArch(b, wheel <= 2)) continue;
            const Bounds over = BoundsOf({&m.paint, &m.trim}, [&](Vector3 p) {
                return std::fabs(p.z - w.centre.z) < 0.03f && std::fabs(p.x - w.centre.x) < w.width / 2 &&
                       p.y > w.centre.y;
            });
            ASSERT_FALSE(over.empty()) << "wheel " << wheel;
            EXPECT_LE(over.lo.y, 2 * w.radius + b.archGap + 0.01f) << "wheel " << wheel;
        }

        // The windscreen starts where the hood ends and leans back as the definition says.
        if (b.roof == Roof::Cage) continue;
        const float foot = b.windscreenFoot(), middle = (foot + b.rearWindowFoot()) / 2;
        const Bounds screen = BoundsOf({&m.glass}, [&](Vector3 p) { return p.z > middle; });
        ASSERT_FALSE(screen.empty());
        EXPECT_NEAR(screen.hi.z, foot, 0.08f);
        // the windscreen's faces: across the car, ahead of the cabin's middle
        int faces = 0;
        for (size_t i = 0; i + 2 < m.glass.indices.size(); i += 3) {
            const Vector3 n = m.glass.normals[m.glass.indices[i]];
            const Vector3 at = m.glass.positions[m.glass.indices[i]];
            if (std::fabs(n.x) > 0.05f || at.z < middle) continue;
            ++faces;
            EXPECT_NEAR(Degrees(std::atan2(std::fabs(n.y), std::fabs(n.z))), b.rake, 2.0f) << at.z << " " << at.y;
        }
        EXPECT_GT(faces, 0);
    }
}

// The kinds the roster holds, by their values.
TEST(CarBodies, TheRostersKindsReadFromTheirValues) {
    auto body = [](std::string_view model) { return RequireDefinition(model).body; };
    for (std::string_view hyper : {"Bugatti", "SVJ", "Regera", "STO", "F458", "R8"}) {
        SCOPED_TRACE(std::string(hyper));
        const CarBody b = body(hyper);
        EXPECT_LT(b.height, 1.25f);  // low
        EXPECT_GT(b.width, 1.9f);    // wide
        EXPECT_LT(b.hood, b.deck);   // the engine behind the cabin
        EXPECT_EQ(b.roof, Roof::Hard);
    }
    for (std::string_view muscle : {"Challenger", "Mustang", "Camaro"}) {
        SCOPED_TRACE(std::string(muscle));
        const CarBody b = body(muscle);
        EXPECT_GT(b.hood / b.length, 0.35f);  // a long hood
        EXPECT_GT(b.noseHeight, 0.78f);       // a tall flat nose
    }
    for (std::string_view compact : {"GT86", "MX5", "Mini"}) EXPECT_LT(body(compact).length, 4.3f) << compact;
    const CarBody suv = body("Cayenne");
    EXPECT_GT(suv.height, 1.6f);
    EXPECT_GT(suv.clearance, 0.2f);
    EXPECT_LT(suv.deck, 0.3f);  // the cabin to the tail
    const CarBody offRoad = body("Wrangler");
    EXPECT_EQ(offRoad.roof, Roof::RollBar);
    EXPECT_GT(offRoad.clearance, 0.25f);
    EXPECT_GT(offRoad.wheelRadius, 0.4f);
    EXPECT_LT(offRoad.rake, 30);  // upright
    const CarBody hotRod = body("HotRod");
    EXPECT_FALSE(models::WheelInArch(hotRod, true));  // open front wheels
    EXPECT_GT(hotRod.rearRadius(), hotRod.wheelRadius);
    EXPECT_TRUE(hotRod.engine);
    const CarBody buggy = body("CanAm");
    EXPECT_EQ(buggy.roof, Roof::Cage);
    EXPECT_FALSE(models::WheelInArch(buggy, true));
    EXPECT_FALSE(models::WheelInArch(buggy, false));
    EXPECT_GT(buggy.clearance, 0.3f);
}

// The spoilers sit on the deck and the exhausts at the tail of each body.
TEST(CarBodies, SpoilersAndExhaustsFitEachBody) {
    for (const CarDefinition& d : CarDefinitions()) {
        SCOPED_TRACE(std::string(d.model));
        const CarBody& b = d.body;
        for (int n = 1; n <= d.spoilerCount; ++n) {
            const window::MeshRef wing = models::SpoilerMesh(n, b);
            const Bounds w = BoundsOf({wing.get()}, [](Vector3) { return true; });
            EXPECT_GT(w.lo.z, -b.length / 2 - 0.2f);
            EXPECT_LT(w.hi.z, b.rearWindowFoot() + 0.05f);
            EXPECT_LE(w.hi.x, b.width / 2);
            EXPECT_NEAR(w.lo.y, models::DeckTop(b, (w.lo.z + w.hi.z) / 2) - 0.02f, 0.06f);
        }
        for (int n = 1; n <= 2; ++n) {
            const Vector3 tip = models::ExhaustAt(b, n);
            EXPECT_NEAR(tip.z, -b.length / 2 - 0.1f, 0.01f);
            EXPECT_LT(std::fabs(tip.x), models::SideAt(b, -b.length / 2));
            EXPECT_GT(tip.y, b.clearance);
            EXPECT_LT(tip.y, b.tailHeight);
        }
    }
}



// The share of pixels whose colour differs clearly between two pictures of one size, among
// those the UI leaves uncovered.
double Differing(const tools::Image& a, const tools::Image& b, const std::vector<bool>& ui) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    size_t differ = 0, seen = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        if (ui[i / 3]) continue;
        ++seen;
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 48) ++differ;
    }
    return seen ? static_cast<double>(differ) / static_cast<double>(seen) : 0;
}

// The pixels of a width x height shot under the UI the runner's `ui` listed (in the pixels of
// a screen `screenWidth` wide).
std::vector<bool> UnderUi(const std::string& out, int width, int height, int screenWidth) {
    std::vector<bool> mask(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    const float scale = static_cast<float>(width) / static_cast<float>(screenWidth);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" at ");
        if (!line.starts_with("ui ") || at == std::string::npos) continue;
        std::istringstream in(line.substr(at + 4));
        float x = 0, y = 0, w = 0, h = 0;
        if (!(in >> x >> y >> w >> h)) continue;
        for (int py = std::max(0, static_cast<int>(y * scale)); py < std::min(height, static_cast<int>((y + h) * scale) + 1); ++py)
            for (int px = std::max(0, static_cast<int>(x * scale)); px < std::min(width, static_cast<int>((x + w) * scale) + 1); ++px)
                mask[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] = true;
    }
    return mask;
}

// In the customize hub, the same paint on each: a compact coupe, a muscle car, a hypercar, a
// hot rod, an SUV and an off-roader, reached with the garage's own buttons.
TEST(CarBodies, SixKindsInOnePaintDifferClearlyInTheGarage) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    testing::TempDir dir;
    const std::vector<std::string> cars = {"GT86", "Challenger", "Bugatti", "HotRod", "Cayenne", "Wrangler"};
    std::string script = "set Privacy int:1\nset firstCoins int:1\nset coins int:100000\n";
    for (const std::string& model : cars) {
        const CarDefinition& d = RequireDefinition(model);
        const std::string p(d.prefix);
        script += "set unlockCar" + std::to_string(d.rosterIndex) + " int:1\nset " + p + "Color int:13\nset " + p +
                  "IntTypeColor int:0\nset " + p + "DsgnYesNo int:0\nset Firts" + p + " int:1\n";
    }
    script += "wait 1\nclick ClickGarage\nwait 1\n";
    int shown = 0;
    for (const std::string& model : cars) {
        for (const int at = RequireDefinition(model).rosterIndex; shown < at; ++shown)
            script += "click BNextCar\nwait 0.3\n";
        script += "click BCustomize\nwait 1\nshot " + dir.File(model + ".png") + "\nui\nback\nwait 1\n";
    }
    const std::string file = dir.File("cars.txt");
    std::ofstream(file) << script;
    auto [status, out] = testing::RunCommand(std::string(BRONTAVEL_EXE) +
                                             " --store :memory: --screen 1920x1080@401 --window 640x360 --script " +
                                             file + " 2>&1");
    ASSERT_EQ(status, 0) << out;
    std::vector<tools::Image> shots;
    for (const std::string& model : cars) shots.push_back(Load(dir.File(model + ".png")));
    // Only the garage and the car: the hub's panels stand still over them.
    const std::vector<bool> ui = UnderUi(out, 640, 360, 1920);
    ASSERT_GT(std::count(ui.begin(), ui.end(), true), 640 * 360 / 20) << out;
    ASSERT_LT(std::count(ui.begin(), ui.end(), true), 640 * 360 / 2) << out;
    for (size_t i = 0; i < cars.size(); ++i)
        for (size_t j = i + 1; j < cars.size(); ++j) {
            const double share = Differing(shots[i], shots[j], ui);
            RecordProperty(cars[i] + "_" + cars[j], std::to_string(share));
            EXPECT_GT(share, 0.08) << cars[i] << " and " << cars[j];
        }
}

}  // namespace
}  // namespace brontavel
