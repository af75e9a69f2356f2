// Scripts of the world: the volumes that show zone content around the car, the props that
// break away when the car hits them, and the texture variation of curbs and sidewalks.
#include <cmath>
#include <set>
#include <string>

#include "driving/world_scripts.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/runtime.h"
#include "engine/vehicle.h"
#include "scenes/world_props.h"
#include "shell/scene_ids.h"
#include "tests/harness.h"

namespace {

using namespace brontavel;
using brontavel::testing::Game;
using engine::GameObject;
using engine::Vector3;

// Passed to Game::Frames as well as to Tick, so the seconds given to City::Run turn into steps of
// this same length.
constexpr float kStep = 0.02f;

// A volume at the origin and a probe trigger tagged `tag` that moves in and out of it.
struct Switches {
    // Must stay the first member: the references below are initialised from it in declaration
    // order, and the runtime holds the objects they name.
    engine::Runtime rt;
    GameObject& volume = rt.CreateObject("Volume");
    GameObject& probe = rt.CreateObject("Probe");
    GameObject& zona = rt.CreateObject("Zona");
    GameObject& decoration = rt.CreateObject("Decoration");
    explicit Switches(const char* tag = "PlayerColl") {
        volume.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{10, 10, 10}).SetTrigger(true);
        probe.SetTag(tag);
        // The volume reaches 5 m from the origin and the probe is 1 m wide, so at x 50 they are
        // well apart and the test begins with no overlap.
        probe.transform().SetLocalPosition({50, 0, 0});
        probe.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{1, 1, 1}).SetTrigger(true);
        // Both targets start hidden, so finding one active later shows that it was switched on.
        zona.SetActive(false);
        decoration.SetActive(false);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) rt.Tick(kStep);
    }
    // The move and the tick belong together: overlaps are found during the tick, so a move alone
    // would trigger nothing.
    void In() { probe.transform().SetLocalPosition({}); Step(); }
    void Out() { probe.transform().SetLocalPosition({50, 0, 0}); Step(); }
};

TEST(WorldSwitches, CityAndViewVolumesKeepTheirZoneOnAtEveryStepWhileTheCarIsInside) {
    for (int kind = 0; kind < 2; ++kind) {
        Switches s;
        if (kind == 0)
            s.volume.AddComponent<OptimizationCity>().Zona = &s.zona;
        else
            s.volume.AddComponent<OptimizationView>().Zona = &s.zona;
        s.In();
        s.Step();  // staying
        EXPECT_TRUE(s.zona.activeSelf()) << kind;
        s.zona.SetActive(false);  // something else switches it off
        // One more tick without leaving the volume brings the zone back, so these scripts act
        // while the car stays inside and not just on entry.
        s.Step();
        EXPECT_TRUE(s.zona.activeSelf()) << kind;
        s.Out();
        EXPECT_FALSE(s.zona.activeSelf()) << kind;
    }
}

TEST(WorldSwitches, AZoneVolumeSwitchesOnlyOnEntryAndExit) {
    Switches s;
    auto& zone = s.volume.AddComponent<OptimizationZone>();
    zone.ObjetosVivos = &s.zona;
    zone.Decoration = &s.decoration;
    s.In();
    EXPECT_TRUE(s.zona.activeSelf());
    EXPECT_TRUE(s.decoration.activeSelf());
    s.zona.SetActive(false);
    // The opposite of the city and view volumes: three ticks inside do not bring back what was
    // switched off by hand.
    s.Step(3);
    EXPECT_FALSE(s.zona.activeSelf());
    s.Out();
    // ObjetosVivos was already off before the exit, so only the decoration can show that leaving
    // switches things off.
    EXPECT_FALSE(s.decoration.activeSelf());
}

TEST(WorldSwitches, TheWaterFallVolumeHoldsItsWaterColliderOnlyWhileTheCarIsNear) {
    Switches s;
    auto& water = s.zona.AddComponent<engine::BoxCollider>();
    // The collider's object is made active so that the test depends on the collider's own enabled
    // flag alone.
    s.zona.SetActive(true);
    water.SetTrigger(true);
    water.SetEnabled(false);
    s.volume.AddComponent<OptimizationWaterFall>().Water = &water;
    s.In();
    s.Step();
    EXPECT_TRUE(water.enabled());
    s.Out();
    EXPECT_FALSE(water.enabled());
}

TEST(WorldSwitches, OtherCollidersSwitchNothing) {
    // The tag "Player" differs from the default "PlayerColl" only in its ending, so this also
    // rules out a match on the beginning of the tag.
    Switches s("Player");
    s.volume.AddComponent<OptimizationCity>().Zona = &s.zona;
    auto& zone = s.volume.AddComponent<OptimizationZone>();
    zone.Decoration = &s.decoration;
    s.In();
    s.Step(2);
    EXPECT_FALSE(s.zona.activeSelf());
    EXPECT_FALSE(s.decoration.activeSelf());
}

// The driving scene with the City and the GT86.
struct City {
    Game g;
    City() {
        g.store().SetInt("Privacy", 1);
        g.store().SetInt("firtsCheck", 1);
        g.store().SetInt("CarSelected", 1);
        g.rt().LoadScene(kSceneDriving);
        g.rt().LoadScene(kSceneCity, engine::LoadMode::Additive);
        g.Frames(3, kStep);
    }
    GameObject* car() { return g.rt().Find("Player(Clone)"); }
    // The shown prop called prefix<n> nearest to the car.
    GameObject* Nearest(const std::string& prefix) {
        // Stays null when nothing matches, so callers assert the result before using it. At equal
        // distances the object visited first wins.
        GameObject* best = nullptr;
        float bestD = 1e9f;
        const Vector3 p = car()->transform().position();
        g.rt().ForEachObject([&](GameObject& o) {
            // The layer check keeps out other objects whose names happen to begin with the prefix,
            // and the activity check keeps out props hidden with their cell.
            if (!o.activeInHierarchy() || !o.name().starts_with(prefix) || o.layer() != kPropLayer) return;
            const float d = Vector3::Distance(o.transform().position(), p);
            if (d < bestD) bestD = d, best = &o;
        });
        return best;
    }
    engine::RigidBody& body() { return *car()->GetComponent<engine::RigidBody>(); }
    void Run(float seconds) { g.Frames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
};

TEST(Props, AStreetLightHitAtSpeedFliesDropsItsLensAtOnceAndIsGoneTenSecondsLater) {
    City c;
    // The first light of the cell the car starts in, shown around the car.
    GameObject* light = c.Nearest("StreetLight");
    ASSERT_NE(light, nullptr);
    const std::string name = light->name();
    // Standing: a trigger without a body until it is hit.
    EXPECT_EQ(light->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(light->GetComponent<engine::BoxCollider>()->isTrigger());
    auto* street = light->GetComponent<WipeOutStreetLight>();
    // A Ref notices when its object is destroyed and then tests false. A plain pointer would
    // dangle as soon as the lens is dropped.
    engine::Ref<GameObject> lens = street->LensProjector;
    ASSERT_TRUE(lens);
    const Vector3 at = light->transform().position();
    c.Run(0.5f);
    // The car on the sidewalk 25 m west of it, heading east into it.
    c.body().Teleport({at.x - 25, at.y + 0.1f, at.z}, engine::Quaternion::Euler(0, 90, 0), true);
    c.g.Component<engine::TouchButton>("Gas")->pressed = true;
    // At most 300 ticks, 6 s, to cover the 25 m. If the car misses the light, the loop ends and
    // the assertion on the timer fails.
    int frames = 0;
    while (street->StartTimer == 0 && frames++ < 300) c.g.Frames(1, kStep);
    ASSERT_EQ(street->StartTimer, 1);
    EXPECT_FALSE(lens);  // at once
    c.g.Component<engine::TouchButton>("Gas")->pressed = false;
    c.body().SetVelocity({});  // the car stays by the light's cell
    auto* lightBody = light->GetComponent<engine::RigidBody>();
    // The body was absent while the light stood, so the hit has added it, and the collider has
    // turned from a trigger into a solid one.
    ASSERT_NE(lightBody, nullptr);
    EXPECT_FALSE(light->GetComponent<engine::BoxCollider>()->isTrigger());
    c.Run(0.5f);
    EXPECT_GT(engine::Vector3::Distance(light->transform().position(), at), 2);
    // From here on the light may be destroyed, so its lifetime is followed through a Ref instead
    // of the raw pointer.
    engine::Ref<GameObject> kept(light);
    // With the 0.5 s already run this makes 9.7 s since the hit, just short of ten. The 0.4 s
    // after the check lead to 10.1 s, when the light must be gone.
    c.Run(9.2f);
    EXPECT_FALSE(kept.Destroyed());
    c.Run(0.4f);
    EXPECT_TRUE(kept.Destroyed());
}

TEST(Props, APropHitByAnythingButThePlayerCarStays) {
    City c;
    GameObject* bin = c.Nearest("Bin");
    ASSERT_NE(bin, nullptr);
    const std::string name = bin->name();
    c.Run(0.5f);
    // Unlike a standing light, a bin has its body from the start; it has come to rest before the
    // crate is dropped.
    EXPECT_TRUE(bin->GetComponent<engine::RigidBody>()->IsSleeping());
    const Vector3 at = bin->transform().position();
    auto& crate = c.g.rt().CreateObject("Crate");
    crate.transform().SetLocalPosition(at + Vector3{0, 3, 0});
    crate.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{1, 1, 1});
    crate.AddComponent<engine::RigidBody>().mass = 200;
    // And a body that is not the player car drops onto a standing light.
    GameObject* light = c.Nearest("StreetLight");
    const std::string lightName = light->name();
    auto& box = c.g.rt().CreateObject("Box");
    box.transform().SetLocalPosition(light->transform().position() + Vector3{0, 8, 0});
    box.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{1, 1, 1});
    box.AddComponent<engine::RigidBody>().mass = 200;
    // Longer than the ten seconds after which a hit light is removed, so a light that had taken
    // the box for the car would be gone by now.
    c.Run(11);
    // Looking the prop up by name comes before its old pointer is used again: if it had been
    // destroyed, the assertion stops the test before the pointer is read.
    ASSERT_NE(c.g.rt().Find(name), nullptr);
    EXPECT_EQ(bin->GetComponent<WipeOutObjNoMove>()->StartTimer, 0);
    ASSERT_NE(c.g.rt().Find(lightName), nullptr);
    EXPECT_EQ(light->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_EQ(light->GetComponent<WipeOutStreetLight>()->StartTimer, 0);
}

TEST(Props, AFewHundredAcrossTheZonesRestWithoutReportingContacts) {
    int total = 0;
    for (int zone : {kSceneCity, kSceneIndustry, kSceneOffRoad, kScenePort}) {
        Game g;
        g.store().SetInt("Privacy", 1);
        // An index outside the roster, so the selection names no car.
        g.store().SetInt("CarSelected", -1);
        g.rt().LoadScene(kSceneDriving);
        g.rt().LoadScene(zone, engine::LoadMode::Additive);
        g.Frames(3, kStep);
        int props = 0;
        // Each match adds 1. Unlike Nearest, the count does not ask whether a prop is active.
        g.rt().ForEachObject([&](GameObject& o) { props += o.layer() == kPropLayer; });
        total += props;
        EXPECT_GT(props, 20) << zone;
        // No pairs at all after three frames: resting props must not keep the physics busy with
        // each other or with the ground.
        EXPECT_EQ(g.rt().Get<engine::Physics>().pairCount(), 0u) << zone;
    }
    EXPECT_GE(total, 300);
}

TEST(Surfaces, CurbsAndSidewalksVaryTheirOffsetsAndShareTheirMaterial) {
    City c;
    std::set<float> grays;
    std::set<engine::Material*> curbMaterials;
    int yellow = 0, sidewalks = 0;
    c.g.rt().ForEachObject([&](GameObject& o) {
        auto* r = o.GetComponent<engine::MeshRenderer>();
        if (!r) return;
        engine::MaterialPropertyBlock block;
        if (auto* curb = o.GetComponent<CurbColor>()) {
            // Collecting the pointers shows whether renderers share one material. A copy made for
            // a single curb would add a second entry.
            curbMaterials.insert(r->material());
            r->GetPropertyBlock(block, curb->materialIndex);
            const auto v = block.GetVector(kUvOffsetProperty);
            EXPECT_EQ(v.y, 0);
            if (curb->curbColor == CurbColor::Color::Yellow) {
                // Yellow has the fixed offset 0.6; curbs of other colours go into the set, which
                // must end up holding exactly 0, 0.2 and 0.4.
                EXPECT_FLOAT_EQ(v.x, 0.6f);
                ++yellow;
            } else {
                grays.insert(v.x);
            }
        }
        if (auto* side = o.GetComponent<SidewalkUV>()) {
            ++sidewalks;
            r->GetPropertyBlock(block, side->materialIndex);
            const auto v = block.GetVector(kUvOffsetProperty);
            for (float f : {v.x, v.y}) {
                // Offsets lie on a grid of fifteenths from 0 to 14/15, so 0.4 becomes 6 while 0.5
                // would become 7.5 and fail. The tolerance absorbs float rounding.
                const float steps = f * 15;
                EXPECT_NEAR(steps, std::round(steps), 1e-4f);
                EXPECT_GE(steps, -1e-4f);
                EXPECT_LE(steps, 14 + 1e-4f);
            }
            EXPECT_TRUE(block.HasVector(kUvTilingProperty));
        }
    });
    EXPECT_GT(yellow, 0);
    EXPECT_GT(sidewalks, 30);
    // Comparing whole sets asks for two things: no other offset occurs, and each of the three is
    // used at least once.
    EXPECT_EQ(grays, (std::set<float>{0, 0.2f, 0.4f}));
    EXPECT_EQ(curbMaterials.size(), 1u);
}

TEST(Surfaces, ThePortsContainersShowFourLiveriesOfOneMaterial) {
    Game g;
    g.store().SetInt("Privacy", 1);
    g.store().SetInt("CarSelected", -1);
    g.rt().LoadScene(kSceneDriving);
    g.rt().LoadScene(kScenePort, engine::LoadMode::Additive);
    g.Frames(2, kStep);
    std::set<float> offsets;
    std::set<engine::Material*> materials;
    g.rt().ForEachObject([&](GameObject& o) {
        if (!o.GetComponent<InstancedUVOffset>()) return;
        auto* r = o.GetComponent<engine::MeshRenderer>();
        materials.insert(r->material());
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        // A horizontal tiling of 0.25 shows a quarter of the texture's width, and the offsets 0,
        // 0.25, 0.5 and 0.75 choose which quarter a container gets.
        EXPECT_EQ(block.GetVector(kUvTilingProperty), (engine::MaterialPropertyBlock::Vector4{0.25f, 1, 0, 0}));
        offsets.insert(block.GetVector(kUvOffsetProperty).x);
    });
    EXPECT_EQ(offsets, (std::set<float>{0, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(materials.size(), 1u);
}

TEST(Surfaces, TheInstancedOffsetWritesItsValuesAndAMissingRendererSetsNothing) {
    engine::Runtime rt;
    auto& o = rt.CreateObject("Repeated");
    auto& r = o.AddComponent<engine::MeshRenderer>();
    auto& uv = o.AddComponent<InstancedUVOffset>();
    uv.tiling = {2, 3};
    uv.offset = {0.5f, 0.25f};
    // Called directly, with no tick before it, so the values must reach the renderer within this
    // call.
    uv.Apply();
    engine::MaterialPropertyBlock block;
    r.GetPropertyBlock(block);
    // The two-component settings fill x and y of the four-component property, and the rest is
    // zero.
    EXPECT_EQ(block.GetVector(kUvTilingProperty), (engine::MaterialPropertyBlock::Vector4{2, 3, 0, 0}));
    EXPECT_EQ(block.GetVector(kUvOffsetProperty), (engine::MaterialPropertyBlock::Vector4{0.5f, 0.25f, 0, 0}));

    auto& bare = rt.CreateObject("Bare");
    bare.AddComponent<SidewalkUV>().Apply();
    bare.AddComponent<CurbColor>().Apply();
    // Apply has already run by hand without a renderer; the tick also takes the components through
    // the engine's own calls in that state.
    rt.Tick(kStep);
    EXPECT_EQ(bare.GetComponent<engine::MeshRenderer>(), nullptr);
}

}  // namespace
