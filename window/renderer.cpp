/*
 * Draws the run's current frame with OpenGL. Draw first has Collect turn the active objects, the
 * decor and the extras into one list of items and has StepParticles move the particles, then draws
 * the enabled cameras in order of depth and the UI last. For each camera a shadow pass fills a
 * depth map from the sun, and the scene pass reads it while lighting the same items. Meshes and
 * textures go to the GPU on first use and stay cached until the destructor, so the GL context must
 * be current from construction to destruction.
 */
#include "window/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>

#include "engine/car.h"
#include "engine/device.h"
#include "engine/graphics.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/ui.h"
#include "engine/vehicle.h"

namespace window {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// The direction in which the light travels, not the way to the sun, hence the minus signs in the
// lit shader. It is not of unit length, so its users normalize it.
constexpr Vector3 kSun{-0.35f, -0.85f, 0.4f};
// The default for both the fog and the cleared background. The two must match, or things fading
// out in the distance would stand out against the sky.
constexpr Color kSky{0.58f, 0.74f, 0.92f, 1};

// The world position feeds three results: the lighting, the lookup in the shadow map and the clip
// position. Normals take their own matrix, because uModel would tilt them under an uneven scale.
const char* kLitVs = R"(#version 330 core
layout(location=0) in vec3 aPos; layout(location=1) in vec3 aNormal; layout(location=2) in vec2 aUv;
uniform mat4 uModel, uViewProj, uShadow; uniform mat3 uNormal; uniform vec2 uOffset, uTiling;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz; vNormal = uNormal * aNormal; vUv = aUv * uTiling + uOffset;
  vShadow = uShadow * w; gl_Position = uViewProj * w;
})";

// Normals are turned towards the viewer, so a surface is lit from both sides whatever its winding.
// Shadow returns 1 for lit; its bias grows from 0.0006 facing the sun to 0.0022 at a right angle
// to it, which keeps surfaces from shading themselves, and the outer twelfth of the map fades to
// lit. Fog goes by distance from the eye, and its range is kept at 1 or more so that the division
// holds when start and end coincide.
const char* kLitFs = R"(#version 330 core
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vShadow;
uniform vec4 uColor; uniform sampler2D uTex; uniform samplerCube uEnv; uniform sampler2DShadow uShadowMap;
uniform vec3 uEye, uSun, uSky; uniform float uMetallic, uSmooth, uReflect, uFogStart, uFogEnd;
uniform int uShadows;
out vec4 frag;
// Each tap compares four texels and blends them (linear compare), so the edges come out
// smooth rather than in the map's steps; the shadow fades out towards the map's border.
float Shadow(vec3 n) {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = 0.0006 + 0.0016 * (1.0 - max(dot(n, -uSun), 0.0));
  float lit = 0.0; vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  for (int x = 0; x < 2; ++x) for (int y = 0; y < 2; ++y)
    lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * texel * 1.6, p.z - bias));
  float edge = min(min(p.x, 1.0 - p.x), min(p.y, 1.0 - p.y));
  return mix(1.0, lit / 4.0, clamp(edge * 12.0, 0.0, 1.0));
}
void main() {
  vec3 n = normalize(vNormal); vec3 v = normalize(uEye - vWorld);
  if (dot(n, v) < 0.0) n = -n;
  vec4 base = uColor * texture(uTex, vUv);
  float sh = Shadow(n);
  float diff = max(dot(n, -uSun), 0.0) * sh;
  vec3 h = normalize(v - uSun);
  float shin = mix(8.0, 256.0, uSmooth);
  float spec = pow(max(dot(n, h), 0.0), shin) * uSmooth * sh;
  vec3 specColor = mix(vec3(0.5), base.rgb, uMetallic);
  vec3 ambient = mix(vec3(0.32, 0.30, 0.28), uSky * 0.55, n.y * 0.5 + 0.5);
  vec3 col = base.rgb * (ambient + diff * vec3(1.0, 0.97, 0.9) * 0.85) * (1.0 - uMetallic * 0.5);
  vec3 env = texture(uEnv, reflect(-v, n)).rgb;
  float fres = uReflect * (0.35 + 0.65 * pow(1.0 - max(dot(n, v), 0.0), 3.0));
  col = mix(col, env * mix(vec3(1.0), base.rgb, uMetallic), clamp(fres + uMetallic * uReflect * 0.5, 0.0, 1.0));
  col += spec * specColor;
  float fog = clamp((length(uEye - vWorld) - uFogStart) / max(uFogEnd - uFogStart, 1.0), 0.0, 1.0);
  frag = vec4(mix(col, uSky, fog), base.a);
})";

// Reads only the position, but from the same vertex arrays as the lit shader, so location 0 must
// stay the position in both.
const char* kDepthVs = R"(#version 330 core
layout(location=0) in vec3 aPos; uniform mat4 uModel, uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); })";
// Empty because the depth is written without any help from the shader and the shadow target has no
// colour.
const char* kDepthFs = R"(#version 330 core
void main() {})";

// Takes positions in pixels from the top left with y downwards: on a screen 1280 wide, x = 640
// gives 0, and y = 0 gives 1, the top edge of clip space.
const char* kUiVs = R"(#version 330 core
layout(location=0) in vec2 aPos; layout(location=1) in vec2 aUv; layout(location=2) in vec4 aColor;
layout(location=3) in float aMode;
uniform vec2 uScreen; out vec2 vUv; out vec4 vColor; out float vMode;
void main() { vUv = aUv; vColor = aColor; vMode = aMode;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0); })";
// The mode picks the source: 0 the plain colour, 1 the texture times the colour, 2 the texture's
// red channel as coverage of the colour. It arrives as an interpolated float, so the tests sit
// halfway between the values.
const char* kUiFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor; in float vMode; uniform sampler2D uTex; out vec4 frag;
void main() {
  vec4 t = texture(uTex, vUv);
  if (vMode > 1.5) frag = vec4(vColor.rgb, vColor.a * t.r);
  else if (vMode > 0.5) frag = vColor * t;
  else frag = vColor;
})";

const char* kFlatVs = R"(#version 330 core
layout(location=0) in vec3 aPos; layout(location=1) in vec4 aColor; layout(location=2) in vec2 aUv;
uniform mat4 uViewProj; out vec4 vColor; out vec2 vUv;
void main() { vColor = aColor; vUv = aUv; gl_Position = uViewProj * vec4(aPos, 1.0); })";
// A round spot that fades from the middle of the quad: alpha is 1 at the centre, 0.25 halfway to a
// side and 0 from the side outwards, so the quad's corners never show.
const char* kFlatFs = R"(#version 330 core
in vec4 vColor; in vec2 vUv; out vec4 frag;
void main() { float d = length(vUv - vec2(0.5)) * 2.0; float a = clamp(1.0 - d, 0.0, 1.0);
  frag = vec4(vColor.rgb, vColor.a * a * a); })";

// Returns 0 when the program does not link. A stage that fails to compile has its log printed and
// is attached all the same, so the failure comes back through the link status.
unsigned Compile(const char* vs, const char* fs) {
    auto stage = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            std::fprintf(stderr, "brontavel: shader: %s\n", log);
        }
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

// A name the program lacks, or one the driver dropped as unused, gives -1, and the glUniform calls
// ignore that silently. A misspelt name therefore shows only in the picture.
GLint U(unsigned p, const char* name) { return glGetUniformLocation(p, name); }

// Adds the parallelogram with corner o and sides a and b. The normal is taken as given, not worked
// out from a and b, so the caller must keep them in step.
void AddQuad(Mesh& m, Vector3 o, Vector3 a, Vector3 b, Vector3 n) {
    // Indices count from the vertices already present, which lets several quads share one mesh.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const Vector3 corners[4] = {o, o + a, o + a + b, o + b};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The 3x3 normal matrix: the inverse transpose of the model's upper left.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A model flattened along an axis has no inverse. With 1 in place of the determinant the plain
    // cofactors remain: scale (1, 0, 1) keeps the normal (0, 1, 0), and the shader normalizes the
    // length anyway.
    if (std::fabs(det) < 1e-12f) det = 1;
    const float s = 1 / det;
    // cofactors / det, laid out column-major as the transpose of the inverse
    return {(e * i - f * h) * s, -(b * i - c * h) * s, (b * f - c * e) * s,
            -(d * i - f * g) * s, (a * i - c * g) * s, -(a * f - c * d) * s,
            (d * h - e * g) * s, -(a * h - b * g) * s, (a * e - b * d) * s};
}

}  // namespace

// A cube with sides of 1 around the origin, so a scale is directly the full size of the box. The
// faces share no vertices, 24 in all, because each corner needs three different normals.
Mesh BoxMesh() {
    Mesh m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    AddQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    AddQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    AddQuad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    return m;
}

// A sphere of diameter 1. Each ring has segments + 1 vertices: the last repeats the first one's
// place with u = 1, so a texture closes without a smeared strip. 10 rings of 16 segments make 11 *
// 17 = 187 vertices.
Mesh SphereMesh(int rings, int segments) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        // Runs from 0 at the top pole to half a turn at the bottom one, so v = 0 is the top of the
        // texture.
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            m.positions.push_back(n * 0.5f);
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // b lies right below a in the next ring, and the two triangles fill the cell between
            // them. At the poles one of the two has no area and draws nothing.
            const std::uint32_t a = r * row + s, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// Radius 0.5 but y from -1 to 1, so an unscaled cylinder is 2 high and 1 wide.
Mesh CylinderMesh(int segments) {
    Mesh m;
    for (int s = 0; s <= segments; ++s) {
        const float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 n{std::cos(th), 0, std::sin(th)};
        for (float y : {-1.0f, 1.0f}) {
            m.positions.push_back({n.x * 0.5f, y, n.z * 0.5f});
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), y * 0.5f + 0.5f});
        }
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // The wall's vertices come in pairs, bottom then top, so segment s starts at 2 * s and its
        // right-hand neighbours are a + 2 and a + 3.
        const std::uint32_t a = s * 2;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    for (float y : {-1.0f, 1.0f}) {
        // The caps get vertices of their own, since sharing the wall's would round off the rim's
        // lighting. Both caps use the same index order, so they wind opposite ways as seen from
        // outside, which matters if face culling is ever turned on.
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, y, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            m.positions.push_back({std::cos(th) * 0.5f, y, std::sin(th) * 0.5f});
            m.normals.push_back({0, y, 0});
            m.uvs.push_back({std::cos(th) * 0.5f + 0.5f, std::sin(th) * 0.5f + 0.5f});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return m;
}

// 10 by 10 units in the xz plane, so a scale of 1 already covers ten units a side.
Mesh PlaneMesh() {
    Mesh m;
    AddQuad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
    return m;
}

// Gives each triangle three vertices of its own and one normal, for hard facets. One or two
// indices left over at the end of t are ignored.
Mesh FlatMesh(const std::vector<Vector3>& v, const std::vector<int>& t) {
    Mesh m;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const auto ia = static_cast<size_t>(t[i]), ib = static_cast<size_t>(t[i + 1]),
                   ic = static_cast<size_t>(t[i + 2]);
        // A negative index has become a huge size_t by now, so this one test catches both ends of
        // the range; the triangle is dropped and the rest still drawn.
        if (ia >= v.size() || ib >= v.size() || ic >= v.size()) continue;
        const Vector3 a = v[ia], b = v[ib], c = v[ic];
        const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        for (const Vector3& p : {a, b, c}) {
            m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
            m.positions.push_back(p);
            m.normals.push_back(n);
            // The texture is laid on from above and repeats every 10 units in x and z.
            m.uvs.push_back({p.x * 0.1f, p.z * 0.1f});
        }
    }
    return m;
}

namespace {

// A vertex array over one buffer of interleaved floats, attribute k taking sizes[k] of them.
void InterleavedFloats(unsigned& vao, unsigned& vbo, std::initializer_list<int> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    int total = 0;
    for (int n : sizes) total += n;
    // Sizes {2, 2, 4, 1} make 9 floats, a stride of 36 bytes and offsets of 0, 8, 16 and 32 bytes.
    const GLsizei stride = static_cast<GLsizei>(total * sizeof(float));
    GLuint index = 0;
    int offset = 0;
    for (int n : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, n, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<size_t>(offset) * sizeof(float)));
        offset += n;
    }
}

}  // namespace

// Needs a current GL context. If any of the four programs fails, ok_ stays false and Draw returns
// without drawing; the rest is still set up, so the destructor has one case to deal with.
Renderer::Renderer(const std::vector<std::string>& fonts) {
    lit_ = Compile(kLitVs, kLitFs);
    depth_ = Compile(kDepthVs, kDepthFs);
    ui2d_ = Compile(kUiVs, kUiFs);
    flat_ = Compile(kFlatVs, kFlatFs);
    ok_ = lit_ && depth_ && ui2d_ && flat_;
    box_ = Upload(BoxMesh());
    sphere_ = Upload(SphereMesh(10, 16));
    cylinder_ = Upload(CylinderMesh(16));
    plane_ = Upload(PlaneMesh());

    // A single white pixel is bound wherever a surface has no texture: the shader multiplies by it
    // and the plain colour comes through, with no second shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps. This texture has none and would count as
    // incomplete, sampling as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The reflection cube: sky above the horizon, a warm ground below, a bright band between.
    glGenTextures(1, &envCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, envCube_);
    constexpr int kFace = 32;
    std::vector<unsigned char> face(kFace * kFace * 3);
    for (int f = 0; f < 6; ++f) {
        for (int y = 0; y < kFace; ++y)
            for (int x = 0; x < kFace; ++x) {
                // The centre of the texel row, from just above -1 at the top of a side face to
                // just below 1 at its bottom. Row 0 gives -0.969, so up is 0.969, close to the
                // zenith.
                const float v = (static_cast<float>(y) + 0.5f) / kFace * 2 - 1;  // down the face
                float up;
                if (f == 2) up = 1;                         // +y
                else if (f == 3) up = -1;                   // -y
                else up = -v;
                // Above the horizon the sky pales downwards: from (0.45, 0.62, 0.95) straight up
                // to nearly (0.85, 0.92, 0.95) at the horizon. Below it the ground has one flat
                // colour.
                Color c = up > 0 ? Color{0.45f + 0.4f * (1 - up), 0.62f + 0.3f * (1 - up), 0.95f}
                                 : Color{0.35f, 0.33f, 0.3f};
                // With 32 rows this meets just the two middle ones: rows 15 and 16 lie 0.031 from
                // the horizon, rows 14 and 17 already 0.094.
                if (std::fabs(up) < 0.08f) c = {1, 1, 0.95f};
                unsigned char* px = &face[static_cast<size_t>((y * kFace + x) * 3)];
                px[0] = static_cast<unsigned char>(c.r * 255);
                px[1] = static_cast<unsigned char>(c.g * 255);
                px[2] = static_cast<unsigned char>(c.b * 255);
            }
        // A row is 32 * 3 = 96 bytes, a multiple of 4 as GL's default unpacking expects. A face
        // width that is not a multiple of 4 would need an alignment of 1.
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGB8, kFace, kFace,
                     0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    // UI quads: position, uv, colour, texture share; flat batches: position, colour, uv.
    InterleavedFloats(uiVao_, uiVbo_, {2, 2, 4, 1});
    // Both layouts come to 9 floats a vertex. The draws of flat batches divide by 9 to get their
    // vertex count, so a change here must reach them too.
    InterleavedFloats(flatVao_, flatVbo_, {3, 4, 2});
    glBindVertexArray(0);
    font_ = std::make_unique<GlyphAtlas>(fonts);
}

// The context must still be current here, since GL names are freed through it.
Renderer::~Renderer() {
    auto drop = [](GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    };
    for (GpuMesh* m : {&box_, &sphere_, &cylinder_, &plane_}) drop(*m);
    for (auto& [k, m] : meshes_) drop(m);
    // Names without a usable picture are stored with white_, which may thus be deleted more than
    // once; GL ignores names that are no longer textures.
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &envCube_);
    // The shadow and off-screen targets are made only when first needed, so they may not exist.
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    for (auto& [key, q] : flareQueries_) glDeleteQueries(1, &q.query);
    glDeleteVertexArrays(1, &flatVao_);
    glDeleteBuffers(1, &flatVbo_);
    for (unsigned p : {lit_, depth_, ui2d_, flat_}) glDeleteProgram(p);
}

// Packs a vertex into 8 floats: position, normal, uv. A mesh may have fewer normals or uvs than
// positions; the gaps are filled with an upward normal and uv (0, 0).
Renderer::GpuMesh Renderer::Upload(const Mesh& mesh) {
    GpuMesh g;
    std::vector<float> data;
    data.reserve(mesh.positions.size() * 8);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = mesh.positions[i];
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3{0, 1, 0};
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{0, 0};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first and unbound before the
    // element buffer could be; the draws then bind the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Byte offsets within a vertex: the normal starts after 3 floats at 12, the uv after 6 at 24.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<int>(mesh.indices.size());
    if (!mesh.positions.empty()) {
        Vector3 lo = mesh.positions.front(), hi = lo;
        for (const Vector3& p : mesh.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // A bounding sphere from the bounding box: its middle and half its diagonal. For the unit
        // box that is the origin and 0.866. It may be larger than needed but holds all vertices,
        // which is what the culling relies on.
        g.centre = (lo + hi) * 0.5f;
        g.radius = (hi - lo).Magnitude() * 0.5f;
    }
    return g;
}

// Looks up the GPU copy by key and uploads on the first request. Later changes to a mesh under the
// same key are not picked up. Null comes back only for a null mesh with an unknown key. Collect
// keeps the returned pointers while it adds more meshes, so meshes_ must be a container whose
// elements do not move.
const Renderer::GpuMesh* Renderer::MeshOf(const std::string& key, const MeshRef& mesh) {
    if (auto it = meshes_.find(key); it != meshes_.end()) return &it->second;
    if (!mesh) return nullptr;
    // Holding the mesh keeps its address taken. Collect builds keys from addresses, and a freed
    // one could be handed to a different mesh, which would then be drawn with the old geometry.
    keep_[key] = mesh;
    return &meshes_.emplace(key, Upload(*mesh)).first->second;
}

// Loads a texture by name once. A failure is remembered too, as white_, so that a missing picture
// does not send the loader off again on every frame.
unsigned Renderer::SpriteOf(const std::string& name, const FrontEndAssets& assets) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::optional<Pixels> px = assets.texture ? assets.texture(name) : std::nullopt;
    // The buffer must hold 4 bytes for each pixel, or GL would read past its end.
    if (!px || px->width <= 0 || px->height <= 0 ||
        px->rgba.size() < static_cast<size_t>(px->width * px->height * 4)) {
        textures_[name] = white_;
        return white_;
    }
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows of RGBA are a multiple of 4 bytes at any width, so 4 fits, whatever alignment was left
    // in the context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px->rgba.data());
    // Must follow the upload of the full-size level, from which the smaller ones are made; the
    // minifying filter below needs them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Tiling and offsets take the uvs outside 0 to 1, so the texture has to repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[name] = t;
    return t;
}

// The cache goes by name alone, so two textures with the same name show the same picture.
unsigned Renderer::TextureOf(const engine::TextureRef& t, const FrontEndAssets& assets) {
    return t ? SpriteOf(t->name, assets) : white_;
}

namespace {

// The longest of the first three columns is the largest stretch along an axis: scale (1, 3, 2)
// gives 3, whatever the rotation. Collect multiplies bounding radii by it, so they stay large
// enough under an uneven scale.
float LargestScale(const Mat4& m) {
    float s = 0;
    for (int c = 0; c < 3; ++c)
        s = std::max(s, std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c)));
    return s;
}

}  // namespace

// Rebuilds items_ from nothing for the frame: the renderers of active objects first, then the
// decor of open scenes, then the extras. It must run before any camera is drawn, as both the
// shadow and the scene pass read the list.
void Renderer::Collect(engine::Runtime& rt) {
    items_.clear();
    auto& assets = rt.Get<FrontEndAssets>();
    auto lookOf = [&](const engine::MeshRenderer& r) {
        SurfaceLook look;
        look.color = r.color;
        const engine::Material* m = r.material();
        if (!m) return look;
        const std::string shader = m->shader() ? m->shader()->name : engine::Shaders::kStandard;
        // A look registered for the shader's name replaces the standard reading of the material
        // altogether.
        if (auto it = assets.looks.find(shader); it != assets.looks.end() && it->second)
            return it->second(*m);
        // The renderer's own colour is the fallback for a material without one, so a plain tint
        // still shows.
        look.color = m->GetColor(engine::Shaders::kColor, r.color);
        look.texture = m->GetTexture(engine::Shaders::kMainTex);
        look.offset = m->GetTextureOffset(engine::Shaders::kMainTex);
        look.metallic = m->GetFloat(engine::Shaders::kMetallic, 0);
        look.smoothness = m->GetFloat(engine::Shaders::kGlossiness, 0.3f);
        // Both factors are needed for reflections: a metallic of 0, the default, turns them off
        // however smooth the surface is.
        look.reflection = look.metallic * look.smoothness;
        return look;
    };
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (engine::MeshRenderer* r : o.GetComponents<engine::MeshRenderer>()) {
            if (!r->enabled()) continue;
            const engine::Transform& t = o.transform();
            Mat4 model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
            SurfaceLook look = lookOf(*r);
            // What meshFor returns goes over the material's look and comes before the renderer's
            // own shape. A tint, a texture or parts may be given without a mesh.
            ObjectMesh given = assets.meshFor ? assets.meshFor(*r) : ObjectMesh{};
            if (given.tint) look.color = *given.tint;
            if (given.texture) look.texture = given.texture;
            const GpuMesh* mesh = nullptr;
            if (given.mesh) {
                mesh = MeshOf("given:" + std::to_string(reinterpret_cast<std::uintptr_t>(given.mesh.get())),
                              given.mesh);
            } else if (r->shape == engine::MeshRenderer::Shape::Mesh) {
                // A mesh known by name comes first, then the triangles of the object's mesh
                // collider; with neither, the renderer adds no geometry of its own.
                if (auto it = assets.meshes.find(r->meshName); it != assets.meshes.end())
                    mesh = MeshOf("named:" + r->meshName, it->second);
                else if (auto* mc = o.GetComponent<engine::MeshCollider>())
                    mesh = MeshOf("collider:" + r->meshName + ":" + std::to_string(mc->vertices.size()) +
                                      ":" + std::to_string(mc->triangles.size()),
                                  std::make_shared<Mesh>(FlatMesh(mc->vertices, mc->triangles)));
            } else {
                switch (r->shape) {
                    case engine::MeshRenderer::Shape::Box:
                        mesh = &box_;
                        // Multiplying on the right applies the collider's centre and size before
                        // the object's transform. A size of (2, 1, 4) on an object scaled by 2 is
                        // drawn 4 by 2 by 8.
                        if (auto* bc = o.GetComponent<engine::BoxCollider>())
                            model = model * Mat4::TRS(bc->center(), {}, bc->size());
                        break;
                    case engine::MeshRenderer::Shape::Sphere: mesh = &sphere_; break;
                    case engine::MeshRenderer::Shape::Cylinder: mesh = &cylinder_; break;
                    case engine::MeshRenderer::Shape::Plane: mesh = &plane_; break;
                    default: break;
                }
            }
            // A renderer without a mesh is left out here, but its given parts below are still
            // added.
            if (mesh) items_.push_back({mesh, model, look});
            for (const auto& [part, colour] : given.parts) {
                if (!part) continue;
                SurfaceLook pl;
                pl.color = colour;
                pl.smoothness = 0.7f;
                // Dark parts get a reflection: (0.1, 0.1, 0.1) sums to 0.3 and gets 0.25, while
                // (0.3, 0.3, 0.3) sums to 0.9 and gets none.
                pl.reflection = colour.r + colour.g + colour.b < 0.6f ? 0.25f : 0;
                items_.push_back({MeshOf("given:" + std::to_string(reinterpret_cast<std::uintptr_t>(part.get())), part),
                                  model, pl});
            }
        }
    });
    for (const Decor& d : assets.decor) {
        bool open = false;
        for (engine::Scene* s : rt.openScenes()) open = open || s->name() == d.sceneName;
        // Decor belongs to a scene by name and shows only while a scene of that name is open.
        if (!open || !d.mesh) continue;
        const GpuMesh* mesh =
            MeshOf("decor:" + std::to_string(reinterpret_cast<std::uintptr_t>(d.mesh.get())), d.mesh);
        SurfaceLook look;
        look.color = d.color;
        look.texture = d.texture;
        items_.push_back({mesh, Mat4::TRS(d.position, {}, Vector3::One()), look});
    }
    if (assets.extras) {
        std::vector<FrontEndAssets::Extra> extra;
        assets.extras(rt, extra);
        for (const auto& e : extra) {
            if (!e.mesh) continue;
            SurfaceLook look;
            look.color = e.color;
            look.smoothness = 0.6f;
            look.reflection = 0.15f;
            // The same "given:" prefix as above, so a mesh used both by an object and as an extra
            // is uploaded once.
            items_.push_back({MeshOf("given:" + std::to_string(reinterpret_cast<std::uintptr_t>(e.mesh.get())), e.mesh),
                              Mat4::TRS(e.position, e.rotation, Vector3::One()), look});
        }
    }
    // World-space bounding spheres for the culling in both passes. No null check is needed: each
    // push above is guarded so that its mesh exists.
    for (Item& it : items_) {
        it.centre = it.model.Point(it.mesh->centre);
        it.radius = it.mesh->radius * LargestScale(it.model);
    }
}

// Draws the depth of items_ as seen from the sun and leaves the matrix in shadowMatrix_ for the
// scene pass. The map is used again for each camera and follows its position, so this must run
// right before that camera's scene. It changes the framebuffer and viewport, which the caller sets
// afterwards.
void Renderer::ShadowPass(engine::Runtime& rt, Vector3 eye, Vector3 forward) {
    // Higher quality levels shadow farther, with a finer map.
    const int level = std::clamp(rt.Get<engine::Device>().qualityLevel(), 0, 2);
    shadowsOn_ = true;
    // The map spans twice the reach. At full reach level 0 covers 80 units with 1024 texels and
    // level 2 covers 160 with 2048, both 0.078 units a texel; level 1 covers 120 with 1024, or
    // 0.117.
    const int size = level >= 2 ? 2048 : 1024;
    const float cap = level == 0 ? 40.0f : level == 1 ? 60.0f : 80.0f;
    // The storage is rebuilt only when the quality level asks for another size. The texture and
    // framebuffer names are kept.
    if (size != shadowSize_) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Makes a lookup return the result of a depth comparison, as the shader's sampler2DShadow
        // requires. With linear filtering on top, four such results are blended.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // There is no colour attachment, so drawing and reading colour are switched off; a 3.3
        // framebuffer counts as incomplete otherwise.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize_ = size;
    }
    // The shadowed area: ahead of the camera, as deep as the shadow distance allows (capped
    // so that the map keeps its detail).
    const float reach = std::clamp(rt.Get<engine::Graphics>().shadowDistance, 1.0f, cap);
    // Only the horizontal part of the view direction counts, so looking up or down does not push
    // the area into the sky or the ground. With a reach of 40 its centre lies 16 units ahead.
    Vector3 centre = eye + Vector3{forward.x, 0, forward.z}.Normalized() * (reach * 0.4f);
    const Vector3 sun = kSun.Normalized();
    // The light's eye stands 200 units back towards the sun. With depths of 1 to 400, the centre
    // falls in the middle of the range and tall casters before it still fit.
    const Mat4 view = Mat4::LookAlong(centre - sun * 200.0f, sun);
    const Mat4 proj = Mat4::Ortho(-reach, reach, -reach, reach, 1, 400);
    shadowMatrix_ = proj * view;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // A scissor box left on would limit both the clear and the drawing to a part of the map.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // glClear skips the depth while its mask is off, and earlier drawing may have left it so.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_);
    glUniformMatrix4fv(U(depth_, "uViewProj"), 1, GL_FALSE, shadowMatrix_.m.data());
    // The map's corners are 1.41 times the reach from its centre, so 1.5 keeps casters near the
    // centre's depth right out to them: 60 against 56.6 for a reach of 40.
    const float keep = reach * 1.5f;
    glEnable(GL_POLYGON_OFFSET_FILL);  // slopes away from the sun keep their own light
    glPolygonOffset(1.5f, 2.0f);
    for (const Item& it : items_) {
        // See-through items cast no shadow. The scene pass uses the same limit of 0.99 to tell
        // them apart, so change both together.
        if (it.look.color.a < 0.99f) continue;
        if (Vector3::Distance(it.centre, centre) - it.radius > keep) continue;
        glUniformMatrix4fv(U(depth_, "uModel"), 1, GL_FALSE, it.model.m.data());
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Lights and draws items_ for one camera into the framebuffer the caller has bound, then the
// particles and the flares. It relies on the depth test being on and on shadowMatrix_ belonging to
// this camera.
void Renderer::DrawScene(engine::Runtime& rt, const Mat4& view, const Mat4& proj, Vector3 eye,
                         engine::Quaternion camRot, float farClip) {
    auto& assets = rt.Get<FrontEndAssets>();
    const Mat4 viewProj = proj * view;
    const Vector3 forward = camRot * Vector3{0, 0, 1};
    glUseProgram(lit_);
    glUniformMatrix4fv(U(lit_, "uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glUniformMatrix4fv(U(lit_, "uShadow"), 1, GL_FALSE, shadowMatrix_.m.data());
    const Vector3 sun = kSun.Normalized();
    glUniform3f(U(lit_, "uEye"), eye.x, eye.y, eye.z);
    glUniform3f(U(lit_, "uSun"), sun.x, sun.y, sun.z);
    // Unless fogFor changes it, fog starts at 45% of the far clip and is full there. With a far
    // clip of 1000 it begins at 450 and half covers things at 725, so nothing pops out of sight at
    // the clip distance.
    FrontEndAssets::Fog fog{kSky, farClip * 0.45f, farClip};
    if (assets.fogFor) assets.fogFor(rt, eye, fog);
    glUniform3f(U(lit_, "uSky"), fog.color.r, fog.color.g, fog.color.b);
    glUniform1f(U(lit_, "uFogStart"), fog.start);
    glUniform1f(U(lit_, "uFogEnd"), fog.end);
    glUniform1i(U(lit_, "uShadows"), shadowsOn_ ? 1 : 0);
    // The three samplers have different types and must not share a texture unit. Left at their
    // default of 0 they would, and GL would refuse the draws.
    glUniform1i(U(lit_, "uTex"), 0);
    glUniform1i(U(lit_, "uEnv"), 1);
    glUniform1i(U(lit_, "uShadowMap"), 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, envCube_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : white_);
    // Unit 0 must be the active one from here on, as the loop binds the item's texture to
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    // Opaque first, then the see-through ones.
    for (int pass = 0; pass < 2; ++pass) {
        // See-through surfaces test against the opaque depth but write none, so one does not block
        // another behind it. They are blended in list order, not sorted by distance.
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (const Item& it : items_) {
            // Skips the items of the other pass: opaque ones when pass is 1, see-through ones when
            // it is 0.
            if ((it.look.color.a < 0.99f) != (pass == 1)) continue;
            // beyond the far clip, or wholly behind the camera
            const Vector3 to = it.centre - eye;
            if (to.Magnitude() - it.radius > farClip || Vector3::Dot(to, forward) < -it.radius) continue;
            const SurfaceLook& l = it.look;
            glUniformMatrix4fv(U(lit_, "uModel"), 1, GL_FALSE, it.model.m.data());
            // Worked out for each item, since scale and rotation differ; the result is
            // column-major, as GL expects without transposing.
            const auto nm = NormalMatrix(it.model);
            glUniformMatrix3fv(U(lit_, "uNormal"), 1, GL_FALSE, nm.data());
            glUniform4f(U(lit_, "uColor"), l.color.r, l.color.g, l.color.b, l.color.a);
            glUniform2f(U(lit_, "uOffset"), l.offset.x, l.offset.y);
            glUniform2f(U(lit_, "uTiling"), l.tiling.x, l.tiling.y);
            glUniform1f(U(lit_, "uMetallic"), l.metallic);
            glUniform1f(U(lit_, "uSmooth"), l.smoothness);
            glUniform1f(U(lit_, "uReflect"), l.reflection);
            glBindTexture(GL_TEXTURE_2D, TextureOf(l.texture, assets));
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
        }
    }
    glDepthMask(GL_TRUE);
    // These come after the solid items because they are tested against the depth those left
    // behind. The flares come last, so their glows lie over the particles.
    DrawParticles(viewProj, camRot);
    DrawFlares(rt, viewProj, eye, camRot, farClip);
    glDisable(GL_BLEND);
}

// Moves the particles on by dt seconds and emits new ones. An emitter is kept under the address of
// its component and outlives it: once the component stops or goes, the particles already out
// finish their lives.
void Renderer::StepParticles(engine::Runtime& rt, float dt) {
    for (auto& [k, e] : emitters_) e.seen = false;
    // A small deterministic spread, so that frames are the same from run to run.
    auto spread = [n = 0u]() mutable {
        // The seed starts from 0 on each call, so the sequence is the same in every frame. Bits 8
        // to 23 are used, because the lowest bits of such a generator repeat quickly, and they are
        // mapped to -0.5 to 0.5.
        n = n * 1664525u + 1013904223u;
        return static_cast<float>((n >> 8) & 0xffff) / 65535.0f - 0.5f;
    };
    auto emit = [&](const void* key, Vector3 at, Vector3 dir, float speed, float life, float size,
                    float rate, Color color) {
        Emitter& e = emitters_[key];
        e.seen = true;
        e.color = color;
        // The carry holds fractions of a particle between frames. At 40 a second and a dt of 0.016
        // it gains 0.64: nothing in the first frame, one particle in the second, with 0.28 left
        // over.
        e.carry += rate * dt;
        // The limit bounds the memory of one emitter. The rates and lives below stay under it: 40
        // a second for at most 3 seconds is about 120 particles.
        while (e.carry >= 1 && e.particles.size() < 256) {
            e.carry -= 1;
            // The scatter grows with speed but never vanishes: at speed 6 an axis varies by up to
            // 2.05 either way, at speed 0 by 0.25.
            Vector3 v = dir * speed + Vector3{spread(), spread(), spread()} * (speed * 0.6f + 0.5f);
            e.particles.push_back({at, v, 0, life, size});
        }
    };
    auto& assets = rt.Get<FrontEndAssets>();
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        Vector3 at = o.transform().position(), up{0, 1, 0}, back = -o.transform().forward();
        // emitterFor may move the point and turn the direction. When it returns true the exhaust
        // blows along that direction as well, instead of straight back from the object.
        if (assets.emitterFor && assets.emitterFor(o, at, up)) back = up;
        for (auto* p : o.GetComponents<engine::ParticleSystem>())
            if (p->enabled() && p->isPlaying())
                emit(p, at, up, p->main.startSpeed * 0.4f,
                     std::clamp(p->main.startLifetime, 0.1f, 3.0f), std::clamp(p->main.startSize, 0.05f, 3.0f), 40, p->main.startColor);
        for (auto* x : o.GetComponents<engine::CarExhaust>())
            if (x->enabled() && x->boosting)
                emit(x, at, back, 6, 0.25f, 0.45f, 90, x->shownColor());
    });
    // The iterator moves on only when nothing is erased, since erase already returns the next
    // element.
    for (auto it = emitters_.begin(); it != emitters_.end();) {
        Emitter& e = it->second;
        for (Particle& p : e.particles) {
            p.age += dt;
            // A light pull downwards. The speed changes before the position, so the new speed
            // counts for this step.
            p.v.y -= 1.5f * dt;
            p.p += p.v * dt;
        }
        std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life; });
        // An emitter seen this frame stays even without particles, or its carry would be lost and
        // a slow rate would never reach a whole particle.
        if (!e.seen && e.particles.empty())
            it = emitters_.erase(it);
        else
            ++it;
    }
}

// Builds two triangles a particle along the camera's right and up directions, so the quads face
// the viewer from any angle.
void Renderer::DrawParticles(const Mat4& viewProj, engine::Quaternion camRot) {
    std::vector<float> v;
    const Vector3 right = camRot * Vector3{1, 0, 0}, up = camRot * Vector3{0, 1, 0};
    for (auto& [key, e] : emitters_) {
        const Color c = e.color;
        for (const Particle& p : e.particles) {
            // Over its life a particle fades from full to nothing while it grows from 0.6 to 1.4
            // times its size; at half its life it has half the alpha and exactly its size.
            const float a = 1 - p.age / p.life;
            const float s = p.size * (0.6f + 0.8f * p.age / p.life);
            const Vector3 r = right * s, u = up * s;
            const Vector3 q[4] = {p.p - r - u, p.p + r - u, p.p + r + u, p.p - r + u};
            const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i : {0, 1, 2, 0, 2, 3})
                v.insert(v.end(), {q[i].x, q[i].y, q[i].z, c.r, c.g, c.b, c.a * a, uv[i].x, uv[i].y});
        }
    }
    DrawFlat(v, viewProj, false);
}

// Draws a glow for each lens flare in front of the camera that passed its last visibility test,
// and starts the next test. The tests need the depth of the solid items, so this has to follow
// them in the same framebuffer.
void Renderer::DrawFlares(engine::Runtime& rt, const Mat4& viewProj, Vector3 eye, engine::Quaternion camRot,
                          float farClip) {
    struct Flare {
        const void* key;
        Vector3 at;
        Color color;
        float size;
    };
    std::vector<Flare> flares;
    const Vector3 forward = camRot * Vector3{0, 0, 1};
    auto& assets = rt.Get<FrontEndAssets>();
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* f = o.GetComponent<engine::LensFlare>();
        if (!f || !f->enabled() || f->brightness <= 0) return;
        Vector3 p = o.transform().position();
        if (assets.flareAt) assets.flareAt(o, p);
        const float ahead = Vector3::Dot(p - eye, forward);
        // Drops lights behind the camera, almost touching it, or past the far clip before they
        // cost a query.
        if (ahead < 0.2f || Vector3::Distance(p, eye) > farClip) return;
        flares.push_back({f, p, f->color, 2.0f * f->brightness});
    });
    // A light shows only where the scene leaves its point in view: a dot at the point is tested
    // against the depth by an occlusion query, whose answer is read a frame later (waiting for
    // it would stall the frame), so a light shows from the frame after it comes into view.
    for (auto& [key, q] : flareQueries_)
        if (key.first == camera_) q.seen = false;
    const Vector3 right = camRot * Vector3{1, 0, 0}, up = camRot * Vector3{0, 1, 0};
    auto quad = [&](std::vector<float>& v, Vector3 p, float s, Color c, float a) {
        const Vector3 r = right * s, u = up * s;
        const Vector3 q[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i : {0, 1, 2, 0, 2, 3}) v.insert(v.end(), {q[i].x, q[i].y, q[i].z, c.r, c.g, c.b, a, uv[i].x, uv[i].y});
    };
    glUseProgram(flat_);
    glUniformMatrix4fv(U(flat_, "uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    // The test dots must leave no trace in the picture or the depth; the queries count samples
    // that pass the depth test even with all writing off.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    std::vector<float> v, dot;
    for (const Flare& f : flares) {
        // The key includes the camera, because the same light may be in view for one camera and
        // hidden from another in the same frame.
        FlareQuery& q = flareQueries_[{camera_, f.key}];
        q.seen = true;
        if (!q.query) glGenQueries(1, &q.query);
        if (q.pending) {
            GLuint ready = 0;
            // Asks only whether the answer has arrived. Until it has, the last known visibility is
            // kept and the query left alone.
            glGetQueryObjectuiv(q.query, GL_QUERY_RESULT_AVAILABLE, &ready);
            if (ready) {
                GLuint passed = 0;
                glGetQueryObjectuiv(q.query, GL_QUERY_RESULT, &passed);
                q.visible = passed != 0;
                q.pending = false;
            }
        }
        // At a distance of 10 the half size is capped at 0.6. A light of brightness 1 asks for 2
        // and reaches it only from 33.3 units on.
        const float d = Vector3::Distance(f.at, eye);
        // a glow the size the light asks for, but never over more than a few degrees of view
        if (q.visible) quad(v, f.at, std::min(f.size, d * 0.06f), f.color, 0.8f);
        // The query is still waiting for its answer; starting it again would throw that answer
        // away.
        if (q.pending) continue;
        dot.clear();
        // The dot grows with distance to stay a few pixels wide rather than slip between samples:
        // 0.08 units from the middle at a distance of 10.
        quad(dot, f.at, 0.04f + d * 0.004f, Color::White(), 1);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dot.size() * sizeof(float)), dot.data(), GL_STREAM_DRAW);
        glBeginQuery(GL_ANY_SAMPLES_PASSED, q.query);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dot.size() / 9));
        glEndQuery(GL_ANY_SAMPLES_PASSED);
        q.pending = true;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Frees the queries of lights this camera no longer lists. Those of other cameras are skipped,
    // since their seen marks belong to their own pass.
    for (auto it = flareQueries_.begin(); it != flareQueries_.end();) {
        if (it->second.seen || it->first.first != camera_) {
            ++it;
            continue;
        }
        glDeleteQueries(1, &it->second.query);
        it = flareQueries_.erase(it);
    }
    // The glows, over everything.
    glDisable(GL_DEPTH_TEST);
    // The depth test is off because the query has already decided. With it on, a wall beside the
    // light would cut a straight edge through the glow.
    DrawFlat(v, viewProj, true);
    glEnable(GL_DEPTH_TEST);
}

// Draws a batch of triangles laid out as flatVao_ expects, 9 floats a vertex. Additive blending
// lets overlapping glows brighten each other; the other kind covers by alpha. The depth test stays
// as the caller set it, and blending is left on.
void Renderer::DrawFlat(const std::vector<float>& v, const Mat4& viewProj, bool additive) {
    if (v.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(flat_);
    glUniformMatrix4fv(U(flat_, "uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws one camera into its part of the window, either directly or through an off-screen target
// when the size is scaled or the edges are smoothed. Expects items_ to be filled for this frame.
void Renderer::DrawCamera(engine::Runtime& rt, engine::Camera& cam, int width, int height) {
    const auto& vp = cam.viewport;
    // The viewport is in fractions of the window, counted from the bottom left as GL does: x = 0.5
    // and w = 0.5 of 1280 pixels give 640 and 640. Sizes stay at 1 or more, so the aspect below
    // never divides by zero.
    const int x = static_cast<int>(std::lround(std::clamp(vp.x, 0.0f, 1.0f) * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(std::clamp(vp.y, 0.0f, 1.0f) * static_cast<float>(height)));
    const int w = std::max(1, static_cast<int>(std::lround(std::clamp(vp.w, 0.0f, 1.0f) * static_cast<float>(width))));
    const int h = std::max(1, static_cast<int>(std::lround(std::clamp(vp.h, 0.0f, 1.0f) * static_cast<float>(height))));
    float scale = 1;
    if (auto* rs = cam.gameObject().GetComponent<engine::RenderScale>())
        scale = std::clamp(rs->appliedScale(), 0.1f, 2.0f);
    // The size actually drawn: 1280 by 720 at a scale of 0.5 becomes 640 by 360 and is stretched
    // back at the end.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));

    const engine::Transform& t = cam.transform();
    Vector3 eye = t.position();
    engine::Quaternion rot = t.rotation();
    if (auto& assets = rt.Get<FrontEndAssets>(); assets.viewFor) assets.viewFor(cam, eye, rot);
    // Uses the eye and rotation after viewFor may have changed them, and runs before the target is
    // bound, because it binds a framebuffer and viewport of its own.
    ShadowPass(rt, eye, rot * Vector3{0, 0, 1});

    // Scaled or antialiased frames are drawn off screen, then resolved and stretched.
    int samples = 0;
    if (auto* rs = cam.gameObject().GetComponent<engine::RenderScale>(); rs && rs->antialiasing >= 2) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // A request beyond the driver's limit is lowered to it: 8 where 4 is the most gives 4.
        // Fewer than 2 samples smooth nothing and count as none.
        samples = std::min(rs->antialiasing, static_cast<int>(most));
        if (samples < 2) samples = 0;
    }
    const bool offscreen = sw != w || sh != h || samples > 0;
    if (offscreen) {
        // The storage is laid out anew only when the size or the sample count differs from that of
        // the last off-screen camera.
        if (sw != sceneW_ || sh != sceneH_ || samples != sceneSamples_) {
            if (!sceneFbo_) {
                glGenFramebuffers(1, &sceneFbo_);
                glGenRenderbuffers(1, &sceneColor_);
                glGenRenderbuffers(1, &sceneDepth_);
                glGenFramebuffers(1, &resolveFbo_);
                glGenRenderbuffers(1, &resolveColor_);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
            // Zero samples give ordinary storage, so one call serves both cases. Colour and depth
            // must have the same count, or the framebuffer is incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sw, sh);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sw, sh);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
            sceneW_ = sw, sceneH_ = sh, sceneSamples_ = samples;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, sw, sh);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(x, y, w, h);
        // The viewport does not limit glClear, the scissor box does. Without it, clearing for this
        // camera would wipe out those drawn before it in other parts of the window.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }
    // Only the colour is used here; the start and end are placeholders, and the scene pass sets
    // the real ones.
    FrontEndAssets::Fog fog{kSky, 0, 0};
    if (auto& assets = rt.Get<FrontEndAssets>(); assets.fogFor) assets.fogFor(rt, eye, fog);
    glClearColor(fog.color.r, fog.color.g, fog.color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Taken from the size on the window, not the drawn one, whose rounding could differ slightly;
    // the picture ends up at w by h.
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // The limits keep the projection valid: the tangent stays finite, the near plane stays above 0
    // and the far one at least a unit past the camera's near clip.
    const Mat4 proj = Mat4::Perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f), aspect,
                                        std::max(0.01f, cam.nearClip), std::max(cam.nearClip + 1, cam.farClip));
    // Set before the scene is drawn, because the flares file their queries under it.
    camera_ = &cam;
    DrawScene(rt, Mat4::View(eye, rot), proj, eye, rot, cam.farClip);
    glDisable(GL_DEPTH_TEST);
    // The scissor box also cuts clears and blits, so it must not carry over to the next camera or
    // the UI.
    glDisable(GL_SCISSOR_TEST);
    if (offscreen) {
        unsigned from = sceneFbo_;
        if (samples > 0) {  // resolve the samples at the drawn size first
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            // GL does not allow a multisampled source to be stretched, so this copy keeps the size
            // and the one below does the stretching.
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolveFbo_;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour alone, with linear filtering to soften the change of size. The window's
        // depth is left untouched.
        glBlitFramebuffer(0, 0, sw, sh, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Draws a whole frame; the caller shows it afterwards. The window is cleared in full first, since
// the cameras together need not cover it.
void Renderer::Draw(engine::Runtime& rt, int width, int height) {
    if (!ok_) return;
    const float now = rt.time().time;
    // A negative lastTime_ means that no frame has been drawn yet. The step is kept within 0 to
    // 0.25 seconds: after a long pause the particles do not burst out at once, and a clock set
    // back does not make them younger.
    const float dt = lastTime_ < 0 ? 0 : std::clamp(now - lastTime_, 0.0f, 0.25f);
    lastTime_ = now;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.05f, 0.05f, 0.06f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Collect(rt);
    // Once a frame and outside the camera loop; with two cameras the particles would otherwise run
    // at double speed.
    StepParticles(rt, dt);
    std::vector<engine::Camera*> cams;
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (engine::Camera* c : o.GetComponents<engine::Camera>())
            if (c->enabled()) cams.push_back(c);
    });
    // A higher depth is drawn later and so ends up on top where viewports overlap. The stable sort
    // keeps cameras of equal depth in object order, so they do not swap places between frames.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
    for (engine::Camera* c : cams) DrawCamera(rt, *c, width, height);
    DrawUi(rt, width, height);
}

// Reads the window's own framebuffer. Call it after Draw and before the frame is shown, since a
// double-buffered window's back buffer is undefined after the swap.
Picture Renderer::ReadPixels(int width, int height) const {
    Picture p;
    p.width = width, p.height = height;
    std::vector<std::uint8_t> rows(static_cast<size_t>(width * height * 3));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows of RGB need not be a multiple of 4 bytes: a width of 5 gives 15. GL's default would pad
    // them to 16 and write past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    p.rgb.resize(rows.size());
    const size_t row = static_cast<size_t>(width) * 3;
    // GL's first row is the bottom one, while Picture starts at the top, so row 0 is taken from
    // height - 1.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                    p.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    return p;
}

}  // namespace window
