#pragma once
// What a window front end draws: cameras and simple shaded shapes. Plain data only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/material.h"
#include "engine/object.h"

namespace engine {

class Runtime;

class Camera : public Component {
  public:
    struct Viewport {
        float x = 0, y = 0, w = 1, h = 1;  // fractions of the screen
    };

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Viewport viewport;
    float depth = 0;  // higher draws later
};

// The first enabled Camera on an active object tagged "MainCamera", or null.
Camera* MainCamera(Runtime& rt);

// Per-renderer values that override its materials' properties when drawn, so objects keep
// sharing one material. Vector properties only (x, y, z, w).
class MaterialPropertyBlock {
  public:
    struct Vector4 {
        float x = 0, y = 0, z = 0, w = 0;
        bool operator==(const Vector4&) const = default;
    };
    void SetVector(std::string_view property, Vector4 value) {
        vectors_[std::string(property)] = value;
    }
    // (0, 0, 0, 0) when unset.
    Vector4 GetVector(std::string_view property) const {
        auto it = vectors_.find(property);
        return it == vectors_.end() ? Vector4{} : it->second;
    }
    bool HasVector(std::string_view property) const { return vectors_.count(property) != 0; }
    bool isEmpty() const { return vectors_.empty(); }
    void Clear() { vectors_.clear(); }

  private:
    std::map<std::string, Vector4, std::less<>> vectors_;
};

class MeshRenderer : public Component {
  public:
    enum class Shape { Box, Sphere, Cylinder, Plane, Mesh };

    Shape shape = Shape::Box;
    std::string meshName;  // for Shape::Mesh
    Color color = Color::White();
    int sortingOrder = 0;
    // Drawn with these, one per sub-mesh; several renderers may share one material.
    std::vector<MaterialRef> materials;

    // The first material, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }

    // The whole renderer's block, or one material's (an index outside the materials reads and
    // writes nothing). Reading copies the block into `out`.
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
        auto it = materialBlocks_.find(materialIndex);
        out = it == materialBlocks_.end() ? MaterialPropertyBlock{} : it->second;
    }
    void SetPropertyBlock(const MaterialPropertyBlock& b, int materialIndex) {
        if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < materials.size())
            materialBlocks_[materialIndex] = b;
    }

  private:
    MaterialPropertyBlock block_;
    std::map<int, MaterialPropertyBlock> materialBlocks_;
};

}  // namespace engine
