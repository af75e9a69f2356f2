#pragma once
// Small visual components: scrolling and offset textures, a rotator, a sorting pass, two
// viewport crops to 16:9, a camera that snaps back to its mount and a drag target; and, for
// desktop test scenes, a paint and shader switcher, a fly-through camera, an object-list
// swapper and two components without effect.
#include <string>
#include <string_view>
#include <vector>

#include "engine/character_controller.h"
#include "engine/input.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

// The viewport that fits aspect `target` into a screen of aspect `screen`, centred.
engine::Camera::Viewport CropViewport(float screen, float target);

// Scrolls the main texture of its renderer's own material along x.
class Scroll : public engine::Component {
  public:
    float scrollSpeed = 0.5f;
    engine::Ref<engine::MeshRenderer> rend;
    void Start() override;
    void Update() override;

  protected:
    engine::Vector2 axis_{1, 0};

  private:
    engine::MaterialRef own_;
};

// The same along y.
class ScrollY : public Scroll {
  public:
    ScrollY() { axis_ = {0, 1}; }
};

// Moves the shared material's main texture, so of every renderer that uses it.
class Offset : public engine::Component {
  public:
    float scrollSpeed = 0;
    engine::Ref<engine::MeshRenderer> renderer;
    void Start() override;
    void Update() override;
};

class Rotar : public engine::Component {
  public:
    float speed = 0;  // degrees per second
    void FixedUpdate() override;
};

class SortOrder : public engine::Component {
  public:
    std::vector<engine::MaterialRef> sortedMaterials;
    std::vector<engine::MeshRenderer*> renderers;  // found at creation
    void Awake() override;
};

class changeAspectRatio : public engine::Component {
  public:
    void Start() override;
};

class CameraCrop : public engine::Component {
  public:
    engine::Vector2 targetAspect{16, 9};
    engine::Ref<engine::Camera> _camera;
    void Start() override;
    void UpdateCrop();
};

class ResetPosCamera : public engine::Component {
  public:
    float timer = 0;
    void Update() override;
    // The same every 3 s as a routine; nothing starts it.
    engine::Routine InfiniteLoop();
};

class DesactivarMovimientoCamara : public engine::Component, public engine::PointerHandler {
  public:
    int Click = 0;
    void OnDrag(const engine::PointerEventData&) override { Click = 1; }
    void OnDrop(const engine::PointerEventData&) override { Click = 0; }
};

class SwapObjects : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> ListA, ListB;
    engine::Key SwapKey = engine::Key::Space;
    bool _activeListIsA = true;
    void Update() override;
};

class DemoMouseLook : public engine::Component {
  public:
    float moveSpeed = 3;
    float mouseX = 0, mouseY = 0, mouseZ = 0;  // yaw, pitch, roll in degrees
    bool moveForward = false;
    engine::Ref<engine::CharacterController> cc;
    void Start() override;
    void Update() override;
};

class ChangeColor : public engine::Component {
  public:
    engine::Ref<engine::MeshRenderer> paintRenderer;
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;  // the four switched ones
    engine::Color color1 = engine::Color::White(), color2 = engine::Color::Black();
    engine::TextureRef normalMatcap, metalMatcap;
    std::string carPaintShaderName = "Brontavel/CarPaint";
    std::string paintColorProperty = "_PaintColor";
    std::string matcapProperty = "_MatCap";
    engine::ShaderRef standardShader, carPaintShader;

    void Start() override;
    void PaintColor1();
    void PaintColor2();
    void PaintRed();
    void MatcapNormal();
    void MatcapMetal();
    void ShaderStandard();
    void ShaderCarPaint();

  private:
    void Paint(engine::Color c);
    void Matcap(const engine::TextureRef& t);
    void UseShader(const engine::ShaderRef& s);
};

// Compares the entering collider's tag and does nothing with it.
class ChangeRigidCar : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
};

class cube : public engine::Component {};

}  // namespace brontavel
