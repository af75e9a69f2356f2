#pragma once
// What a game hands the window front end to draw and play: meshes, textures, surface looks
// per shader, sound clips, looping voices and decor. The front end knows only the engine;
// everything here is filled in by the game before the window opens.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/material.h"
#include "engine/math.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class Runtime;
}  // namespace engine

namespace window {

// Triangles in the object's local space; normals and uvs per vertex (uvs may be empty).
struct Mesh {
    std::vector<engine::Vector3> positions, normals;
    std::vector<engine::Vector2> uvs;
    std::vector<std::uint32_t> indices;
};
using MeshRef = std::shared_ptr<const Mesh>;

// 8-bit RGBA pixels, rows from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// How a material is drawn: the renderer's lit surface.
struct SurfaceLook {
    engine::Color color = engine::Color::White();
    engine::TextureRef texture;  // multiplied with the colour
    engine::Vector2 offset{0, 0}, tiling{1, 1};
    float metallic = 0;       // 0..1: specular takes the surface colour, reflection grows
    float smoothness = 0.3f;  // 0..1: highlight size and reflection sharpness
    float reflection = 0;     // 0..1: the environment cube's share
};

// A mesh the game gives one renderer in place of its shape, with an optional colour.
struct ObjectMesh {
    MeshRef mesh;
    std::optional<engine::Color> tint;
    engine::TextureRef texture;  // in place of the material's, where set
    // Further meshes drawn with the object in a colour of their own (glass, tyres, lights).
    std::vector<std::pair<MeshRef, engine::Color>> parts;
};

// A looping voice the game wants heard this frame (engines, sirens, music).
struct LoopVoice {
    std::string key;   // stays the same while the voice plays on
    std::string clip;  // a clip name for `clip`
    float volume = 1;  // before the listener volume
    float pitch = 1;
};

// Mono float samples at 44100 Hz.
struct SoundClip {
    std::vector<float> samples;
};

// Static meshes drawn in every open scene of a name (backdrops that carry no behaviour).
struct Decor {
    std::string sceneName;
    MeshRef mesh;
    engine::Vector3 position{};
    engine::Color color = engine::Color::White();
    engine::TextureRef texture;  // multiplied with the colour, where set
};

struct FrontEndAssets {
    explicit FrontEndAssets(engine::Runtime&) {}

    std::map<std::string, MeshRef, std::less<>> meshes;  // by MeshRenderer::meshName
    // Consulted first for every renderer; an empty result keeps the renderer's own shape.
    std::function<ObjectMesh(const engine::MeshRenderer&)> meshFor;
    // Surface looks by shader name; the standard shader has a built-in one.
    std::map<std::string, std::function<SurfaceLook(const engine::Material&)>, std::less<>> looks;
    // Pixels of a texture or UI sprite by name; nullopt draws it plain white.
    std::function<std::optional<Pixels>(std::string_view name)> texture;
    // Samples of a clip by name; nullopt plays a short tick.
    std::function<std::optional<SoundClip>(std::string_view name)> clip;
    // The looping voices of this frame.
    std::function<std::vector<LoopVoice>(engine::Runtime&)> loops;
    std::vector<Decor> decor;
    // Meshes the game draws this frame for objects that carry no renderer (world poses).
    struct Extra {
        MeshRef mesh;
        engine::Vector3 position{};
        engine::Quaternion rotation{};
        engine::Color color = engine::Color::White();
    };
    std::function<void(engine::Runtime&, std::vector<Extra>&)> extras;
    // Fog in place of the distance fog towards the far clip (under water, say); false keeps it.
    struct Fog {
        engine::Color color;
        float start = 0, end = 100;
    };
    std::function<bool(engine::Runtime&, engine::Vector3 eye, Fog& fog)> fogFor;
    // Where an object's particles come from and which way they go, in place of its position
    // and its axis (up for particle systems, backwards for exhaust flames); false keeps them.
    std::function<bool(const engine::GameObject&, engine::Vector3& at, engine::Vector3& dir)> emitterFor;
    // Where an object's lens flare shines, in place of its position; false keeps it.
    std::function<bool(const engine::GameObject&, engine::Vector3& at)> flareAt;
    // A camera's pose for drawing, in place of its transform's; false keeps the transform.
    std::function<bool(const engine::Camera&, engine::Vector3& position, engine::Quaternion& rotation)> viewFor;
};

}  // namespace window
