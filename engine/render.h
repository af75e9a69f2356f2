#pragma once
// What a window front end draws: cameras and simple shaded shapes. Plain data only.
#include <string>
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
};

}  // namespace engine
