/*
 * Drives small scene effects such as texture offsets, sorting orders, centred camera crops and a
 * periodic camera reset, along with controls for test scenes. The components work independently of
 * each other, and many look up their renderer, camera or shaders in Start and skip the work later
 * if the lookup found nothing. Crops are written as viewport fractions of the screen, so 1 stands
 * for its full width or height.
 */
#include "shell/visual_scripts.h"

#include <cmath>

#include "engine/device.h"
#include "engine/instance_ids.h"

namespace brontavel {

namespace {

// The renderer's own copy of its first material, made once.
engine::Material* OwnMaterial(engine::MeshRenderer& r, engine::MaterialRef& own) {
    if (r.materials.empty() || !r.materials.front()) return nullptr;
    // Differs on the first call, when no copy exists yet, and again if another material has since
    // been put into the slot; either way a fresh copy is made. Otherwise the same copy is reused,
    // so no material is allocated per frame.
    if (r.materials.front() != own) {
        const engine::Material& shared = *r.materials.front();
        own = std::make_shared<engine::Material>(shared);
        r.materials.front() = own;
    }
    return own.get();
}

// Keeps the fractional part, counted upwards from the next lower whole number: 2.25 gives 0.25 and
// -0.25 gives 0.75.
float Repeat01(float v) {
    return v - std::floor(v);
}

// Corrects by one turn at most: 190 becomes -170 and -180 becomes 180. The result lies above -180
// and up to 180 only if the input was less than a full turn outside that range.
float Wrap180(float a) {
    if (a > 180) return a - 360;
    if (a <= -180) return a + 360;
    return a;
}

}  // namespace

engine::Camera::Viewport CropViewport(float a, float t) {
    // The tolerance is relative, so rounding in the two divisions does not leave a hairline
    // border.
    if (std::fabs(a - t) <= 1e-5f * std::fmax(std::fabs(a), std::fabs(t))) return {0, 0, 1, 1};
    if (a > t) {
        // A screen wider than the target gets bars at the sides. For a = 2 and t = 1.6 the width
        // is 0.8 and the left edge 0.1.
        float w = t / a;
        return {(1 - w) / 2, 0, w, 1};
    }
    // A narrower screen gets bars above and below. For a = 1.28 and t = 1.6 the height is 0.8 and
    // the lower edge 0.1.
    float h = a / t;
    return {0, (1 - h) / 2, 1, h};
}

// ---- scrolling textures

void Scroll::Start() {
    rend = GetComponent<engine::MeshRenderer>();
}

void Scroll::Update() {
    auto* r = rend.get();
    if (!r) return;
    // The offset comes from the total time, not from the previous offset, so uneven frames add no
    // drift. At 3 s and speed 0.5 it is 1.5 along axis_.
    if (auto* m = OwnMaterial(*r, own_))
        m->SetTextureOffset(engine::Shaders::kMainTex, axis_ * (rt().time().time * scrollSpeed));
}

void Offset::Start() {
    renderer = GetComponent<engine::MeshRenderer>();
}

void Offset::Update() {
    auto* r = renderer.get();
    if (!r) return;
    // Wrapped into one texture length, unlike Scroll: at 3 s and speed 0.5 the product 1.5 becomes
    // 0.5.
    if (auto* m = r->material())
        m->SetTextureOffset(engine::Shaders::kMainTex,
                            {Repeat01(rt().time().time * scrollSpeed), 0});
}

// ---- transforms and cameras

void Rotar::FixedUpdate() {
    // Scaled by the step time, so a speed of 90 turns 1.8 degrees about y in a step of 0.02 s.
    transform().Rotate({0, speed * rt().time().deltaTime, 0});
}

// Runs once, so it covers the renderers on objects active at that moment. Those whose first
// material is not listed in sortedMaterials get order 0.
void SortOrder::Awake() {
    renderers.clear();
    rt().ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto* r : o.GetComponents<engine::MeshRenderer>())
            renderers.push_back(r);
    });
    auto& ids = rt().Get<engine::InstanceIds>();
    for (auto* r : renderers) {
        r->sortingOrder = 0;
        if (r->materials.empty() || !r->materials.front()) continue;
        for (const auto& m : sortedMaterials)
            if (m == r->materials.front()) {
                // Keeps the low eight bits, so the order lies between 0 and 255; an id of 300
                // gives 44. Renderers sharing a material get the same order.
                r->sortingOrder = ids.Of(m) & 0xFF;
                break;
            }
    }
}

void changeAspectRatio::Start() {
    auto* camera = GetComponent<engine::Camera>();
    const auto& d = rt().Get<engine::Device>();
    if (!camera || d.screenWidth <= 0 || d.screenHeight <= 0) return;
    // The screen's aspect relative to 16:9. A 4:3 screen gives 0.75, hence a height of 0.75
    // starting at 0.125; a ratio of 1.25 gives a width of 0.8 starting at 0.1.
    const float r =
        (static_cast<float>(d.screenWidth) / static_cast<float>(d.screenHeight)) / 1.7777778f;
    if (r < 1)
        camera->viewport = {0, (1 - r) / 2, 1, r};
    else
        camera->viewport = {(1 - 1 / r) / 2, 0, 1 / r, 1};
}

void CameraCrop::Start() {
    _camera = GetComponent<engine::Camera>();
    UpdateCrop();
}

void CameraCrop::UpdateCrop() {
    auto* camera = _camera.get();
    const auto& d = rt().Get<engine::Device>();
    // A missing camera, an unknown screen size or a zero target height leaves the viewport as it
    // is and avoids dividing by zero.
    if (!camera || d.screenWidth <= 0 || d.screenHeight <= 0 || !(targetAspect.y != 0)) return;
    const float a = static_cast<float>(d.screenWidth) / static_cast<float>(d.screenHeight);
    camera->viewport = CropViewport(a, targetAspect.x / targetAspect.y);
}

void ResetPosCamera::Update() {
    timer += rt().time().deltaTime;
    // Has to pass 3, not just reach it. The timer then restarts from 0, so the excess of the last
    // frame is dropped.
    if (timer > 3) {
        transform().SetLocalPosition({});
        transform().SetLocalRotation(engine::Quaternion::Identity());
        timer = 0;
    }
}

engine::Routine ResetPosCamera::InfiniteLoop() {
    while (true) {
        co_await engine::WaitForSeconds{3};
        transform().SetLocalPosition({});
        transform().SetLocalRotation(engine::Quaternion::Identity());
    }
}

// ---- desktop test components

void SwapObjects::Update() {
    if (!rt().Get<engine::Input>().GetKeyUp(SwapKey)) return;
    // Flipped before it is applied, so the first release of the key hides list A and shows list B.
    _activeListIsA = !_activeListIsA;
    for (auto& o : ListA)
        if (auto* obj = o.get()) obj->SetActive(_activeListIsA);
    for (auto& o : ListB)
        if (auto* obj = o.get()) obj->SetActive(!_activeListIsA);
}

void DemoMouseLook::Start() {
    cc = GetComponent<engine::CharacterController>();
    // Takes over the present rotation, so the view does not jump on the first Update. Yaw is the
    // turn about y and pitch the turn about x, which is why the letters cross.
    engine::Vector3 e = transform().rotation().EulerAngles();
    mouseX = e.y;
    mouseY = e.x;
    mouseZ = e.z;
}

void DemoMouseLook::Update() {
    const auto& input = rt().Get<engine::Input>();
    const float dt = rt().time().deltaTime;
    // A press toggles walking; it need not be held.
    if (input.GetPointerDown()) moveForward = !moveForward;
    if (moveForward)
        if (auto* c = cc.get()) c->SimpleMove(transform().forward() * moveSpeed);
    const engine::Vector2 mouse = input.mouseAxes();
    if (input.GetKey(engine::Key::LeftAlt) || input.GetKey(engine::Key::RightAlt)) {
        mouseX += mouse.x * 5;
        mouseY += mouse.y * -2.4f;
    }
    if (input.GetKey(engine::Key::LeftControl) || input.GetKey(engine::Key::RightControl)) {
        mouseZ += mouse.x * 5;
    } else {
        // Without Control the roll eases back to level by the share dt / (dt + 0.1). At dt = 0.1
        // that is half, so a roll of 20 degrees drops to 10.
        const float t = dt + 0.1f > 0 ? dt / (dt + 0.1f) : 0;
        mouseZ += (0 - mouseZ) * t;
    }
    mouseX = Wrap180(mouseX);
    mouseY = Wrap180(mouseY);
    mouseZ = Wrap180(mouseZ);
    transform().SetRotation(engine::Quaternion::Euler(mouseY, mouseX, mouseZ));
}

void ChangeColor::Start() {
    auto& shaders = rt().Get<engine::Shaders>();
    standardShader = shaders.Find(engine::Shaders::kStandard);
    carPaintShader = shaders.Find(carPaintShaderName);
}

// Colours reach only paintRenderer, whereas Matcap and UseShader go through the renderers list.
void ChangeColor::Paint(engine::Color c) {
    if (auto* r = paintRenderer.get())
        if (auto* m = r->material()) m->SetColor(paintColorProperty, c);
}

void ChangeColor::Matcap(const engine::TextureRef& t) {
    for (auto& ref : renderers)
        if (auto* r = ref.get())
            if (auto* m = r->material()) m->SetTexture(matcapProperty, t);
}

void ChangeColor::UseShader(const engine::ShaderRef& s) {
    // A shader that was not found leaves the present one in place.
    if (!s) return;
    for (auto& ref : renderers)
        if (auto* r = ref.get())
            if (auto* m = r->material()) m->SetShader(s);
}

void ChangeColor::PaintColor1() {
    Paint(color1);
}
void ChangeColor::PaintColor2() {
    Paint(color2);
}
void ChangeColor::PaintRed() {
    Paint(engine::Color::Red());
}
void ChangeColor::MatcapNormal() {
    Matcap(normalMatcap);
}
void ChangeColor::MatcapMetal() {
    Matcap(metalMatcap);
}
void ChangeColor::ShaderStandard() {
    UseShader(standardShader);
}
void ChangeColor::ShaderCarPaint() {
    UseShader(carPaintShader);
}

void ChangeRigidCar::OnTriggerEnter(engine::Collider& other) {
    [[maybe_unused]] bool player = other.gameObject().CompareTag("PlayerColl");
}

}  // namespace brontavel
