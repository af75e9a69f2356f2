// The world as the window draws it: markings on the roads and off the junctions, with a
// crossing at each; façades, street lights and signs made for the layout's objects; the
// OffRoad's rocks and trees off its tracks; and lens flares that a wall hides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "driving/world_layout.h"
#include "engine/graphics.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "models/world_looks.h"
#include "tests/harness.h"
#include "tests/window/display.h"
#include "tools/map_image.h"
#include "window/front_end.h"

namespace brontavel {
namespace {

using testing::HaveDisplay;

using engine::Vector3;
using world::Rect;

// Where two roads of the layout cross or meet.
std::vector<Rect> Junctions() {
    const auto& roads = world::TheLayout().roads;
    std::vector<Rect> out;
    for (size_t i = 0; i < roads.size(); ++i)
        for (size_t j = i + 1; j < roads.size(); ++j) {
            if (roads[i].alongX() == roads[j].alongX()) continue;
            const Rect a = roads[i].area(), b = roads[j].area();
            if (a.Overlaps(b))
                out.push_back({std::max(a.minX, b.minX), std::max(a.minZ, b.minZ), std::min(a.maxX, b.maxX),
                               std::min(a.maxZ, b.maxZ)});
        }
    return out;
}

TEST(WorldLooks, MarkingsLieOnTheRoadsRunAlongThemAndKeepOffTheJunctions) {
    const models::Markings m = models::RoadMarkings();
    const auto& roads = world::TheLayout().roads;
    const std::vector<Rect> junctions = Junctions();
    ASSERT_FALSE(junctions.empty());
    for (const window::Mesh* mesh : {&m.white, &m.yellow})
        for (const Vector3& p : mesh->positions) {
            bool onRoad = false;
            for (const world::Road& r : roads) onRoad = onRoad || r.area().Contains(p.x, p.z);
            ASSERT_TRUE(onRoad) << p.x << " " << p.z;
            EXPECT_GT(p.y, world::kRoadTop);
            for (const Rect& j : junctions) ASSERT_FALSE(j.Grown(-0.05f).Contains(p.x, p.z)) << p.x << " " << p.z;
        }
    // Every asphalt road is marked down its middle over most of its length, in yellow on the
    // wide ones; the dirt tracks not at all.
    struct Paint {
        Rect area;
        bool yellow;
    };
    std::vector<Paint> paint;
    for (const window::Mesh* mesh : {&m.white, &m.yellow})
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            Rect box{1e9f, 1e9f, -1e9f, -1e9f};
            for (size_t k = 0; k < 3; ++k) {
                const Vector3 p = mesh->positions[mesh->indices[i + k]];
                box = {std::min(box.minX, p.x), std::min(box.minZ, p.z), std::max(box.maxX, p.x), std::max(box.maxZ, p.z)};
            }
            paint.push_back({box, mesh == &m.yellow});
        }
    for (const world::Road& r : roads) {
        SCOPED_TRACE(r.name);
        const float from = r.alongX() ? std::min(r.a.x, r.b.x) : std::min(r.a.y, r.b.y);
        const float length = r.alongX() ? std::fabs(r.b.x - r.a.x) : std::fabs(r.b.y - r.a.y);
        const float across = r.lanes >= 4 ? 0.15f : 0.0f;  // on the double line, or the single one
        std::vector<Paint> here;
        for (const Paint& p : paint)
            if (p.area.Grown(0.01f).Overlaps(r.area())) here.push_back(p);
        int marked = 0;
        bool yellow = false;
        for (float s = from + 0.5f; s < from + length; s += 1) {
            const float px = r.alongX() ? s : r.a.x + across, pz = r.alongX() ? r.a.y + across : s;
            for (const Paint& p : here)
                if (p.area.Grown(0.001f).Contains(px, pz)) {
                    ++marked;
                    yellow = yellow || p.yellow;
                    break;
                }
        }
        if (r.surface != world::Surface::Asphalt) {
            EXPECT_EQ(marked, 0);
            continue;
        }
        EXPECT_GT(static_cast<float>(marked), length * (r.lanes >= 4 ? 0.6f : 0.25f));
        EXPECT_EQ(yellow, r.lanes >= 4);
    }
    // A zebra crossing on each side of a City junction: stripes across the road just outside it.
    const world::Road& main = *world::TheLayout().FindRoad("CityMain");
    const world::Road& cross = *world::TheLayout().FindRoad("SouthAvenue");
    const float edge = cross.area().minX;  // the junction's west side, on CityMain
    int stripes = 0;
    for (const Vector3& p : m.white.positions)
        if (p.x < edge - 0.9f && p.x > edge - 4.1f && std::fabs(p.z - main.a.y) < main.width / 2) ++stripes;
    EXPECT_GT(stripes, 4 * 6 * 4);  // more than four stripes of two triangles
}

// A tiny scene object with the renderer and box collider the world's builders give it.
struct Fixture {
    engine::Runtime rt;
    engine::GameObject& Make(const std::string& name, engine::MeshRenderer::Shape shape, const std::string& material,
                             Vector3 centre, Vector3 size) {
        auto& o = rt.CreateObject(name);
        o.AddComponent<engine::BoxCollider>(centre, size);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.shape = shape;
        if (!material.empty())
            r.materials = {std::make_shared<engine::Material>(
                material, rt.Get<engine::Shaders>().Find(engine::Shaders::kStandard))};
        return o;
    }
};

struct Extent {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};
Extent Of(const window::Mesh& m) {
    Extent e;
    for (const Vector3& p : m.positions) {
        e.lo = {std::min(e.lo.x, p.x), std::min(e.lo.y, p.y), std::min(e.lo.z, p.z)};
        e.hi = {std::max(e.hi.x, p.x), std::max(e.hi.y, p.y), std::max(e.hi.z, p.z)};
    }
    return e;
}

TEST(WorldLooks, BuildingsWarehousesContainersAndStreetLightsGetTheirOwnShapes) {
    Fixture f;
    // buildings: the box's size, a façade of windows, colours that vary between them
    std::set<std::string> tints;
    for (int n = 1; n <= 12; ++n) {
        const Vector3 size{30, 10.0f + 5.0f * static_cast<float>(n), 24};
        auto& b = f.Make("Building" + std::to_string(n), engine::MeshRenderer::Shape::Box, "Building", {}, size);
        const window::ObjectMesh look = models::WorldMeshFor(*b.GetComponent<engine::MeshRenderer>());
        ASSERT_TRUE(look.mesh);
        ASSERT_TRUE(look.texture);
        const auto pixels = models::WorldTexture(look.texture->name);
        ASSERT_TRUE(pixels) << look.texture->name;
        const Extent e = Of(*look.mesh);
        EXPECT_NEAR(e.hi.x - e.lo.x, size.x, 0.01f);
        EXPECT_NEAR(e.hi.y - e.lo.y, size.y, 0.01f);
        // a window a floor high: the façade's texture repeats once per 3.2 m up the wall
        float v = 0;
        for (const auto& uv : look.mesh->uvs) v = std::max(v, std::fabs(uv.y));
        EXPECT_NEAR(v, size.y / 3.2f, 0.05f);
        ASSERT_TRUE(look.tint);
        tints.insert(std::to_string(look.tint->r) + std::to_string(look.tint->g));
        EXPECT_FALSE(look.parts.empty());  // the roof and the doors
    }
    EXPECT_GE(tints.size(), 4u);
    // a warehouse gets doors, yards and pallets; containers fill their block
    auto& w = f.Make("Warehouse3", engine::MeshRenderer::Shape::Box, "Building", {}, {60, 12, 60});
    EXPECT_GE(models::WorldMeshFor(*w.GetComponent<engine::MeshRenderer>()).parts.size(), 4u);
    auto& c = f.Make("Containers5", engine::MeshRenderer::Shape::Box, "Building", {}, {20, 5.2f, 20});
    const window::ObjectMesh stack = models::WorldMeshFor(*c.GetComponent<engine::MeshRenderer>());
    ASSERT_TRUE(stack.mesh);
    const Extent ce = Of(*stack.mesh);
    EXPECT_NEAR(ce.hi.y - ce.lo.y, 5.2f, 0.05f);
    EXPECT_GE(stack.mesh->positions.size(), 2u * 8u * 2u * 5u * 6u);  // two high, eight rows of two
    // a street light: a pole from the ground up to its lamp, just under the flare
    auto& light = f.Make("StreetLight7", engine::MeshRenderer::Shape::Cylinder, "", {0, 2.5f, 0}, {0.3f, 5, 0.3f});
    const window::ObjectMesh lamp = models::WorldMeshFor(*light.GetComponent<engine::MeshRenderer>());
    ASSERT_TRUE(lamp.mesh);
    const Extent pole = Of(*lamp.mesh);
    EXPECT_NEAR(pole.lo.y, 0, 0.01f);
    EXPECT_GT(pole.hi.y, 4.8f);
    EXPECT_LT(pole.hi.y, 5.0f);
    EXPECT_LT(pole.hi.x - pole.lo.x, 1.0f);
    ASSERT_EQ(lamp.parts.size(), 1u);
    EXPECT_GT(Of(*lamp.parts[0].first).hi.y, 4.8f);
}

TEST(WorldLooks, EachZoneEntryHasASignNamingItsZoneAndTheWildsKeepOffTheTracks) {
    const std::vector<window::Decor> decor = models::WorldDecor();
    std::multiset<std::string> signs;
    for (const window::Decor& d : decor)
        if (d.texture && d.texture->name.starts_with("World/Sign/")) signs.insert(d.texture->name.substr(11));
    int entries = 0;
    for (const world::Volume& v : world::TheLayout().volumes) entries += v.group == "ZoneEntries";
    EXPECT_EQ(signs.count("PORT") + signs.count("INDUSTRY") + signs.count("OFFROAD"), static_cast<size_t>(entries));
    EXPECT_EQ(signs.count("PORT"), 2u);
    EXPECT_EQ(signs.count("OFFROAD"), 1u);
    EXPECT_GE(signs.count("CITY"), 1u);
    // the sign's letters are drawn: white on its green
    const auto sign = models::WorldTexture("World/Sign/PORT");
    ASSERT_TRUE(sign);
    int white = 0, green = 0;
    for (size_t i = 0; i + 3 < sign->rgba.size(); i += 4) {
        white += sign->rgba[i] > 200 && sign->rgba[i + 1] > 200;
        green += sign->rgba[i + 1] > sign->rgba[i] + 40;
    }
    EXPECT_GT(white, 500);
    EXPECT_GT(green, white);

    int wilds = 0;
    for (const window::Decor& d : decor) {
        if (d.sceneName != "OffRoad" || !d.mesh) continue;
        for (const Vector3& p : d.mesh->positions) {
            if (p.y > 3) continue;  // crowns may lean over
            ++wilds;
            for (const world::Road& r : world::TheLayout().roads)
                ASSERT_FALSE(r.area().Grown(6).Contains(p.x, p.z)) << r.name << " " << p.x << " " << p.z;
        }
    }
    EXPECT_GT(wilds, 1000);
}


// A wall with a light just behind its edge and a light in the open: only the one in the
// open glows, though the hidden one's glow would reach past the wall's edge.
TEST(WorldLooks, AWallHidesTheLensFlareOfALightBehindIt) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    engine::Runtime rt;
    auto& cam = rt.CreateObject("Camera");
    cam.transform().SetLocalPosition({0, 2, 0});
    cam.AddComponent<engine::Camera>();
    auto& wall = rt.CreateObject("Wall");
    wall.transform().SetLocalPosition({-2.25f, 2, 10});
    wall.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{5.5f, 6, 0.2f});
    wall.AddComponent<engine::MeshRenderer>().shape = engine::MeshRenderer::Shape::Box;
    auto& back = rt.CreateObject("Backdrop");  // dark, so that a glow shows on it
    back.transform().SetLocalPosition({0, 0, 40});
    back.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{200, 100, 1});
    auto& backdrop = back.AddComponent<engine::MeshRenderer>();
    backdrop.shape = engine::MeshRenderer::Shape::Box;
    backdrop.color = {0.03f, 0.03f, 0.03f, 1};
    auto light = [&](const char* name, Vector3 at) {
        auto& o = rt.CreateObject(name);
        o.transform().SetLocalPosition(at);
        o.AddComponent<engine::LensFlare>().color = engine::Color::Red();
    };
    light("Hidden", {0, 2, 11});
    light("Open", {4, 2, 11});
    window::FrontEnd fe(rt, {320, 180, "flares", false, false});
    ASSERT_EQ(fe.error(), "");
    rt.Tick(1.0f / 60);
    testing::TempDir dir;
    const std::string file = dir.File("flares.png");
    std::string why;
    for (int frame = 0; frame < 3; ++frame) {  // a light shows from the frame after it is seen
        rt.Tick(1.0f / 60);
        ASSERT_TRUE(fe.Shot(file, &why)) << why;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    tools::Image im;
    ASSERT_TRUE(tools::DecodePng(bytes, im));
    // the picture's column and row of a point 11 m ahead at the camera's height
    const float unit = static_cast<float>(im.height) / 2 / std::tan(30.0f / 57.2957795f) / 11;
    auto redAround = [&](float x) {
        const int cx = static_cast<int>(static_cast<float>(im.width) / 2 + x * unit), cy = im.height / 2;
        int red = 0;
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int px = cx - 4; px <= cx + 4; ++px) {
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(px)) * 3;
                red += im.rgb[i] > im.rgb[i + 1] + 20;
            }
        return red;
    };
    EXPECT_GT(redAround(4), 40);   // the light in the open
    EXPECT_EQ(redAround(1.2f), 0);  // beside the wall's edge, where the hidden light's glow would show
}

}  // namespace
}  // namespace brontavel
