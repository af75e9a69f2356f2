#pragma once
// The OpenGL 3.3 renderer: every enabled camera of the open scenes with its viewport, field of
// view, far clip and render scale; mesh renderers lit by the sun with shadows within the
// shadow distance, fog towards the far clip, particles, exhaust flames and lens flares, with
// the render-scale component's antialiasing; then the UI on top. It draws into the current GL context.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/runtime.h"
#include "window/assets.h"
#include "window/gl_math.h"
#include "window/png.h"
#include "window/text.h"
#include "engine/ui_layout.h"

namespace window {

class Renderer {
  public:
    // Texts are drawn with the first of the font files that loads.
    explicit Renderer(const std::vector<std::string>& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws a frame of the run into the default framebuffer of width x height pixels.
    void Draw(engine::Runtime& rt, int width, int height);
    // The UI as it was laid out for the last frame drawn (in the device screen's pixels, which
    // the window's drawable stretches over), and that frame's number.
    const engine::UiScreen& ui() const { return ui_; }
    long long uiFrame() const { return uiFrame_; }
    // The default framebuffer's pixels.
    Picture ReadPixels(int width, int height) const;
    // Whether the GL objects could be made (a 3.3 context is current).
    bool ok() const { return ok_; }
    const GlyphAtlas& font() const { return *font_; }

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
        engine::Vector3 centre{};  // of the bounding sphere, local
        float radius = 0;
    };
    struct Item {
        const GpuMesh* mesh;
        Mat4 model;
        SurfaceLook look;
        engine::Vector3 centre{};  // of the bounding sphere, in the world
        float radius = 0;
    };
    struct Particle {
        engine::Vector3 p, v;
        float age, life, size;
    };
    struct Emitter {
        std::vector<Particle> particles;
        float carry = 0;
        bool seen = false;
        engine::Color color = engine::Color::White();
    };

    GpuMesh Upload(const Mesh& mesh);
    const GpuMesh* MeshOf(const std::string& key, const MeshRef& mesh);
    unsigned TextureOf(const engine::TextureRef& t, const FrontEndAssets& assets);
    unsigned SpriteOf(const std::string& name, const FrontEndAssets& assets);
    void Collect(engine::Runtime& rt);
    void DrawCamera(engine::Runtime& rt, engine::Camera& cam, int width, int height);
    void DrawScene(engine::Runtime& rt, const Mat4& view, const Mat4& proj, engine::Vector3 eye,
                   engine::Quaternion camRot, float farClip);
    void ShadowPass(engine::Runtime& rt, engine::Vector3 eye, engine::Vector3 forward);
    void StepParticles(engine::Runtime& rt, float dt);
    void DrawParticles(const Mat4& viewProj, engine::Quaternion camRot);
    // The lens flares whose lights the scene did not hide when last asked.
    void DrawFlares(engine::Runtime& rt, const Mat4& viewProj, engine::Vector3 eye, engine::Quaternion camRot,
                    float farClip);
    // Position, colour and uv triangles over the scene, blended (or added, for glows).
    void DrawFlat(const std::vector<float>& v, const Mat4& viewProj, bool additive);
    void DrawUi(engine::Runtime& rt, int width, int height);

    // UI batch
    void Quad(float x, float y, float w, float h, engine::Color c, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1, float mode = 0);
    // A quad turned by `turn` degrees (counter-clockwise on screen) about px, py.
    void TurnedQuad(float x, float y, float w, float h, float turn, float px, float py, engine::Color c,
                    float u0, float u1, float mode);
    void Flush(unsigned texture);
    // A text's lines as the layout broke them, each aligned in the box, from its top.
    void TextLines(const engine::UiBox& b, float sx, float sy, engine::Color c);
    void DrawBox(const engine::UiBox& b, float sx, float sy, const FrontEndAssets& assets);

    bool ok_ = false;
    unsigned lit_ = 0, depth_ = 0, ui2d_ = 0, flat_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, flatVao_ = 0, flatVbo_ = 0;
    unsigned white_ = 0, envCube_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowMatrix_ = Mat4::Identity();
    bool shadowsOn_ = false;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;
    int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = -1;
    GpuMesh box_, sphere_, cylinder_, plane_;
    std::map<std::string, GpuMesh> meshes_;
    std::map<std::string, MeshRef> keep_;
    std::map<std::string, unsigned> textures_;
    std::map<const void*, Emitter> emitters_;
    std::vector<Item> items_;
    // Each flare's occlusion query and what the last answered one found, per camera.
    struct FlareQuery {
        unsigned query = 0;
        bool pending = false, visible = false, seen = false;
    };
    std::map<std::pair<const void*, const void*>, FlareQuery> flareQueries_;
    const void* camera_ = nullptr;  // the camera being drawn
    std::vector<float> uiVerts_;
    engine::UiScreen ui_;
    long long uiFrame_ = -1;
    std::unique_ptr<GlyphAtlas> font_;
    float lastTime_ = -1;
};

// Meshes of the renderer's shapes, in the engine's sizes: a unit cube, a sphere of diameter 1,
// a cylinder of diameter 1 and height 2 along y, a 10 x 10 plane facing up.
Mesh BoxMesh();
Mesh SphereMesh(int rings, int segments);
Mesh CylinderMesh(int segments);
Mesh PlaneMesh();
// Flat-shaded triangles (normals per face).
Mesh FlatMesh(const std::vector<engine::Vector3>& vertices, const std::vector<int>& triangles);

}  // namespace window
