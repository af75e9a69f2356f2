// The small visual scripts: viewport crops, scrolling textures, the rotator, the sorting pass,
// the camera reset, the drag target and the desktop test components.
#include <cmath>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/instance_ids.h"
#include "engine/physics.h"
#include "shell/visual_scripts.h"
#include "tests/harness.h"

using engine::Camera;
using engine::Material;
using engine::MeshRenderer;

namespace {

// Steps small scripts through a runtime by hand and checks what they leave on cameras, materials,
// transforms and renderers. A Rig owns that runtime: a test builds its objects, sets the screen or
// input, then advances frames, so elapsed time is the frame count times this length and 50 frames
// make one second. Input changed between calls to Frames is what the scripts see in the next
// frame, so the order of presses, releases and frames matters. The sorting pass and the drag
// target need no frames, as they are called directly or sent pointer events.
constexpr float kDt = 0.02f;

struct Rig {
    engine::Runtime rt;
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            rt.Tick(dt);
    }
    // Writes to the runtime's own Device, so it has to come before the frame in which a script
    // should see the size.
    void Screen(int w, int h) {
        rt.Get<engine::Device>().screenWidth = w;
        rt.Get<engine::Device>().screenHeight = h;
    }
    MeshRenderer& Renderer(const char* name, engine::MaterialRef m) {
        auto& r = rt.CreateObject(name).AddComponent<MeshRenderer>();
        // A null material leaves the list empty instead of storing a null entry, which is how a
        // renderer without any material is made.
        if (m) r.materials.push_back(std::move(m));
        return r;
    }
    engine::Input& input() { return rt.Get<engine::Input>(); }
};

struct ViewportCase {
    int w, h;
    Camera::Viewport expected;
};

// The tolerance covers expected values rounded to four places, such as 0.0556 for 1/18. Each part
// is compared by itself, so a failure names the one that is off.
void ExpectViewport(const Camera::Viewport& v, const Camera::Viewport& e, const char* what) {
    EXPECT_NEAR(v.x, e.x, 1e-4) << what;
    EXPECT_NEAR(v.y, e.y, 1e-4) << what;
    EXPECT_NEAR(v.w, e.w, 1e-4) << what;
    EXPECT_NEAR(v.h, e.h, 1e-4) << what;
}

engine::Vector2 MainOffset(const Material& m) {
    return m.GetTextureOffset(engine::Shaders::kMainTex);
}

}  // namespace

TEST(VisualViewports, ChangeAspectRatioAndCameraCropFitSixteenByNine) {
    // The crop keeps the full size on one axis and centres the other. For 1024x768 the height is
    // (4/3) / (16/9) = 0.75 and y is (1 - 0.75) / 2 = 0.125; for 2000x1000 the width is (16/9) / 2
    // = 0.8889.
    const ViewportCase cases[] = {
        {1024, 768, {0, 0.125f, 1, 0.75f}},      // 4:3, bars above and below
        {2000, 1000, {0.0556f, 0, 0.8889f, 1}},  // 2:1, bars at the sides
        {1920, 1080, {0, 0, 1, 1}},              // 16:9
        {1080, 1920, {0, 0.3418f, 1, 0.3164f}},  // portrait
    };
    for (const auto& c : cases) {
        Rig r;
        r.Screen(c.w, c.h);
        auto& a = r.rt.CreateObject("A").AddComponent<Camera>();
        a.gameObject().AddComponent<brontavel::changeAspectRatio>();
        auto& b = r.rt.CreateObject("B").AddComponent<Camera>();
        b.gameObject().AddComponent<brontavel::CameraCrop>();
        r.Frames(1);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        ExpectViewport(a.viewport, c.expected, what.c_str());
        ExpectViewport(b.viewport, c.expected, what.c_str());
    }
    // No screen: the viewport stays as the scene set it.
    Rig none;
    none.Screen(0, 0);
    auto& cam = none.rt.CreateObject("C").AddComponent<Camera>();
    // Four distinct values that are not a full view, so both a reset and a computed crop would
    // show. Both scripts sit on this camera, and either one writing would fail the check.
    cam.viewport = {0.1f, 0.2f, 0.3f, 0.4f};
    cam.gameObject().AddComponent<brontavel::changeAspectRatio>();
    cam.gameObject().AddComponent<brontavel::CameraCrop>();
    none.Frames(1);
    ExpectViewport(cam.viewport, {0.1f, 0.2f, 0.3f, 0.4f}, "no screen");
}

TEST(VisualTextures, ScrollsMoveTheirOwnCopyOffsetMovesTheSharedMaterial) {
    Rig r;
    // Held by three renderers, two scrolling and one still, so a scroll that wrote to it directly
    // would show on Lake.
    auto shared = std::make_shared<Material>("Water");
    auto& scrolled = r.Renderer("River", shared);
    scrolled.gameObject().AddComponent<brontavel::Scroll>();
    auto& up = r.Renderer("Falls", shared);
    up.gameObject().AddComponent<brontavel::ScrollY>().scrollSpeed = 2;
    auto& other = r.Renderer("Lake", shared);
    auto& road = r.Renderer("Road", std::make_shared<Material>("Asphalt"));
    road.gameObject().AddComponent<brontavel::Offset>().scrollSpeed = 0.5f;
    // Takes the same pointer as Road, to show that Offset changes the material in place and leaves
    // both renderers sharing it.
    auto& sameRoad = r.Renderer("Road2", road.materials[0]);
    r.Frames(250);  // 5 s of game time
    // Read back instead of written as 5, since summing 250 float steps may not land exactly on it.
    const float t = r.rt.time().time;
    EXPECT_NE(scrolled.materials[0], shared);
    EXPECT_NEAR(MainOffset(*scrolled.materials[0]).x, t * 0.5f, 1e-4);
    EXPECT_NEAR(MainOffset(*up.materials[0]).y, t * 2, 1e-4);
    EXPECT_EQ(other.materials[0], shared);
    EXPECT_EQ(MainOffset(*shared).x, 0);
    // 5 × 0.5 = 2.5 wraps to 0.5, on every renderer sharing the material.
    EXPECT_NEAR(MainOffset(*road.materials[0]).x, 0.5f, 1e-3);
    EXPECT_EQ(sameRoad.materials[0], road.materials[0]);

    // With game time stopped the offset must not move at all, hence the exact comparison below.
    r.rt.time().timeScale = 0;
    const float before = MainOffset(*scrolled.materials[0]).x;
    r.Frames(10);
    EXPECT_EQ(MainOffset(*scrolled.materials[0]).x, before);
}

TEST(VisualTransforms, RotarTurnsPerPhysicsStepAndResetPosCameraSnapsBackEveryThreeSeconds) {
    Rig r;
    auto& sign = r.rt.CreateObject("Sign");
    sign.transform().SetLocalEulerAngles({0, 10, 0});
    sign.AddComponent<brontavel::Rotar>().speed = 90;
    r.Frames(50);  // 1 s
    // 10 degrees at the start plus 90 degrees a second for one second.
    EXPECT_NEAR(sign.transform().localEulerAngles().y, 100, 1e-2);

    auto& mount = r.rt.CreateObject("Mount");
    auto& cam = mount.CreateChild("Cam");
    auto& reset = cam.AddComponent<brontavel::ResetPosCamera>();
    // Set to something other than zero, so the reset is seen to go to the local origin and not
    // back to the starting pose.
    cam.transform().SetLocalPosition({1, 2, 3});
    cam.transform().SetLocalEulerAngles({0, 30, 0});
    r.Frames(150);  // 3 s, not yet over
    EXPECT_EQ(cam.transform().localPosition(), (engine::Vector3{1, 2, 3}));
    r.Frames(1);
    EXPECT_EQ(cam.transform().localPosition(), (engine::Vector3{}));
    EXPECT_EQ(cam.transform().localRotation(), engine::Quaternion::Identity());
    // The timer restarts from exactly 0; the time by which it passed three seconds is dropped.
    EXPECT_EQ(reset.timer, 0);
}

TEST(VisualSorting, SortedMaterialsGetTheirIdentifierOthersZero) {
    Rig r;
    auto glass = std::make_shared<Material>("Glass");
    auto smoke = std::make_shared<Material>("Smoke");
    auto plain = std::make_shared<Material>("Plain");
    auto& ids = r.rt.Get<engine::InstanceIds>();
    // Uses up identifiers before the materials ask for theirs, so that masking changes the number:
    // 301, for example, would become 301 - 256 = 45.
    for (int i = 0; i < 300; ++i)  // identifiers beyond 255 keep their low 8 bits
        ids.Of(std::make_shared<int>(i));
    auto& a = r.Renderer("Window", glass);
    auto& b = r.Renderer("Chimney", smoke);
    auto& c = r.Renderer("Wall", plain);
    auto& d = r.Renderer("Bare", nullptr);
    // A starting order of 7 makes a written 0 visible, and on the hidden renderer it shows that
    // nothing was written.
    for (auto* x : {&a, &b, &c, &d})
        x->sortingOrder = 7;
    // Shares a sorted material, so being inactive is the only reason for it to be left out.
    auto& hidden = r.Renderer("Hidden", glass);
    hidden.sortingOrder = 7;
    hidden.gameObject().SetActive(false);
    auto& pass = r.rt.CreateObject("Sorter").AddComponent<brontavel::SortOrder>();
    pass.sortedMaterials = {glass, smoke};
    // Called by hand once the list is filled, because the pass does its work here and no frame
    // follows.
    pass.Awake();
    EXPECT_EQ(a.sortingOrder, ids.Of(glass) & 0xFF);
    EXPECT_EQ(b.sortingOrder, ids.Of(smoke) & 0xFF);
    EXPECT_NE(a.sortingOrder, b.sortingOrder);
    // Plain is not in the list and Bare has no material; both fall back to 0 instead of keeping 7.
    EXPECT_EQ(c.sortingOrder, 0);
    EXPECT_EQ(d.sortingOrder, 0);
    EXPECT_EQ(hidden.sortingOrder, 7);
    EXPECT_EQ(pass.renderers.size(), 4u);
}

TEST(VisualDesktop, SwapObjectsFlipsTheListsOnRelease) {
    Rig r;
    auto& a = r.rt.CreateObject("A");
    auto& b = r.rt.CreateObject("B");
    auto& swap = r.rt.CreateObject("Swap").AddComponent<brontavel::SwapObjects>();
    swap.ListA = {&a};
    swap.ListB = {&b};
    r.Frames(1);
    EXPECT_TRUE(a.activeSelf() && b.activeSelf());  // nothing before the first swap
    r.input().PressKey(engine::Key::Space);
    r.Frames(1);
    EXPECT_TRUE(a.activeSelf());  // on release only
    r.input().ReleaseKey(engine::Key::Space);
    r.Frames(1);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    r.input().PressKey(engine::Key::Space);
    // Press and release within one frame must still count as a swap. The second frame then checks
    // that the release isn't acted on twice, which would flip the lists back.
    r.input().ReleaseKey(engine::Key::Space);
    r.Frames(2);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
}

TEST(VisualDesktop, DemoMouseLookTurnsRollsEasesAndWraps) {
    Rig r;
    auto& o = r.rt.CreateObject("Fly");
    o.transform().SetLocalEulerAngles({0, 170, 0});
    auto& look = o.AddComponent<brontavel::DemoMouseLook>();
    r.Frames(1);
    EXPECT_NEAR(look.mouseX, 170, 1e-3);

    r.input().leftAlt = true;
    r.input().MoveMouse({4, 2});
    r.Frames(1);
    // The look turns 5 degrees per unit of mouse travel sideways, so 4 units add 20, and 190 is
    // kept as -170.
    EXPECT_NEAR(look.mouseX, 190 - 360, 1e-3);  // 170 + 20, wrapped
    EXPECT_NEAR(look.mouseY, -4.8f, 1e-3);
    // Let go before the next move, so that the mouse rolls the view without turning it further.
    r.input().leftAlt = false;

    r.input().PressKey(engine::Key::RightControl);
    r.input().MoveMouse({2, 0});
    r.Frames(1);
    EXPECT_NEAR(look.mouseZ, 10, 1e-3);
    r.input().ReleaseKey(engine::Key::RightControl);
    r.Frames(1);  // eases by 0.02 / 0.12
    EXPECT_NEAR(look.mouseZ, 10 * (1 - 0.02f / 0.12f), 1e-3);
    const engine::Vector3 e = o.transform().rotation().EulerAngles();
    // The transform reports angles from 0 to 360, so the stored -170 and -4.8 appear as 190 and
    // 355.2.
    EXPECT_NEAR(e.y, 190, 1e-2);
    EXPECT_NEAR(e.x, 360 - 4.8f, 1e-2);
}

TEST(VisualDesktop, DemoMouseLookFliesThroughItsControllerOntoTheGround) {
    Rig r;
    auto& ground = r.rt.CreateObject("Ground");
    ground.AddComponent<engine::BoxCollider>(engine::Vector3{}, engine::Vector3{100, 1, 100});
    auto& o = r.rt.CreateObject("Fly");
    o.transform().SetLocalPosition({0, 3, 0});
    o.AddComponent<engine::CharacterController>();
    auto& look = o.AddComponent<brontavel::DemoMouseLook>();
    r.Frames(1);
    // A press and release before one frame switches forward flight on; it then continues with no
    // button held.
    r.input().PressPointer();
    r.input().ReleasePointer();
    r.Frames(100);  // 2 s
    EXPECT_TRUE(look.moveForward);
    EXPECT_NEAR(o.transform().position().z, 6, 0.1);      // 3 units a second
    EXPECT_NEAR(o.transform().position().y, 1.5f, 1e-3);  // stands on the box top (0.5) + 1
    // The next press alone switches the flight off, without waiting for a release.
    r.input().PressPointer();
    r.Frames(1);
    EXPECT_FALSE(look.moveForward);
    // Read after the frame that handled the press, so any later drift would break the exact
    // comparison.
    const float z = o.transform().position().z;
    r.Frames(10);
    EXPECT_EQ(o.transform().position().z, z);
}

TEST(VisualDesktop, DragTargetAndPaintSwitcher) {
    Rig r;
    auto& target =
        r.rt.CreateObject("MapDrag").AddComponent<brontavel::DesactivarMovimientoCamara>();
    engine::SendPointerDrag(r.rt, "MapDrag", {});
    EXPECT_EQ(target.Click, 1);
    engine::SendPointerDrop(r.rt, "MapDrag", {});
    EXPECT_EQ(target.Click, 0);

    auto carPaint =
        r.rt.Get<engine::Shaders>().Register({"Brontavel/CarPaint", {"_PaintColor", "_MatCap"}});
    auto body = std::make_shared<Material>("Body", carPaint);
    auto& bodyRenderer = r.Renderer("Body", body);
    auto& switcher = r.rt.CreateObject("Switcher").AddComponent<brontavel::ChangeColor>();
    switcher.paintRenderer = &bodyRenderer;
    switcher.renderers = {&bodyRenderer};
    switcher.color1 = engine::Color::Green();
    switcher.normalMatcap = std::make_shared<engine::Texture>(engine::Texture{"normal"});
    switcher.metalMatcap = std::make_shared<engine::Texture>(engine::Texture{"metal"});
    r.Frames(1);
    switcher.PaintColor1();
    // Read from body itself, so the switcher must paint the shared material and not a private
    // copy.
    EXPECT_EQ(body->GetColor("_PaintColor"), engine::Color::Green());
    switcher.PaintRed();
    EXPECT_EQ(body->GetColor("_PaintColor"), engine::Color::Red());
    switcher.MatcapMetal();
    EXPECT_EQ(body->GetTexture("_MatCap"), switcher.metalMatcap);
    switcher.ShaderStandard();
    EXPECT_EQ(body->shader()->name, engine::Shaders::kStandard);
    switcher.ShaderCarPaint();
    // Compares pointers: the registered shader itself must return, not another with the same name.
    EXPECT_EQ(body->shader(), carPaint);
}
