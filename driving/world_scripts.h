#pragma once
// Scripts of the open world: volumes that show zone content around the player car, props
// that break away when the car hits them, and per-object texture placement of curbs,
// sidewalks and repeated meshes (through property blocks, so the material stays shared).
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/rigid_body.h"

namespace brontavel {

// Vector properties of the world's surface shader.
inline constexpr const char* kUvOffsetProperty = "_UVOffset";
inline constexpr const char* kUvTilingProperty = "_UVTiling";

// Shows Zona while the player car's trigger is inside, hides it when it leaves.
class OptimizationCity : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Zona;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class OptimizationView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Zona;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// Keeps a water volume's collider on only while the player car's trigger is inside.
class OptimizationWaterFall : public engine::Component {
  public:
    engine::Ref<engine::Collider> Water;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// Shows a zone's live objects and decoration on entry, hides them on exit.
class OptimizationZone : public engine::Component {
  public:
    engine::Ref<engine::GameObject> ObjetosVivos, Decoration;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// A prop that the player car knocks away: gone 10 s after the first hit.
class WipeOutObj : public engine::Component {
  public:
    static constexpr float kLifeAfterHit = 10;
    int StartTimer = 0;
    float Tiempo = 0;

    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;

  protected:
    // The first hit by the player car.
    virtual void Hit() {}
};

// The same, resting asleep until something hits it.
class WipeOutObjNoMove : public WipeOutObj {
  public:
    engine::Ref<engine::RigidBody> rb;
    void Start() override;
};

// A street light: its light effect goes at the first hit.
class WipeOutStreetLight : public WipeOutObj {
  public:
    engine::Ref<engine::GameObject> LensProjector;

  protected:
    void Hit() override;
};

// A curb's colour: its texture's horizontal offset.
class CurbColor : public engine::Component {
  public:
    enum class Color { Gray = 0, Yellow = 1, Red = 2 };
    int materialIndex = 1;
    Color curbColor = Color::Gray;

    void Awake() override { Apply(); }
    // Chooses and writes the offset (at creation, and after a settings change).
    void Apply();

  private:
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::MaterialPropertyBlock block_;
};

// A sidewalk tile variant: a random offset in steps of stepSize, tiled by the scale.
class SidewalkUV : public engine::Component {
  public:
    int materialIndex = 0;
    engine::Vector2 stepSize{1.0f / 15, 1.0f / 15};
    bool includeScale = false;

    void Awake() override { Apply(); }
    void Apply();

  private:
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::MaterialPropertyBlock block_;
};

// Fixed tiling and offset for the whole renderer.
class InstancedUVOffset : public engine::Component {
  public:
    engine::Vector2 tiling{};
    engine::Vector2 offset{};

    void Awake() override { Apply(); }
    void Apply();

  private:
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::MaterialPropertyBlock block_;
};

}  // namespace brontavel
