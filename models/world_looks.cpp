/*
 * Builds in code the shapes and textures of the world's static scenery. WorldMeshFor turns a
 * renderer's name, material and collider into an ObjectMesh kept in a cache, while WorldDecor and
 * RoadMarkings work from the world layout and build their meshes afresh on each call. Meshes carry
 * texture names made by Texture, and WorldTexture paints the pixels for those same names, so a
 * name changed on one side must change on the other. Variety comes from hashes of names, grid
 * cells and indices rather than from a random generator with state. The small helpers at the top
 * append to a Mesh, which Ref then freezes into a shared one.
 */
#include "models/world_looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "driving/world_layout.h"
#include "engine/material.h"
#include "engine/physics.h"

namespace brontavel::models {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using window::Mesh;
using window::MeshRef;
using world::Rect;

constexpr float kPi = 3.14159265f;
// Markings lie 1.5 cm above the road's top, since two surfaces at the same height would flicker
// through each other.
constexpr float kMarkingTop = world::kRoadTop + 0.015f;
constexpr float kTile = 200;  // metres: the backdrops come in tiles, so the far clip culls them

// ---- small helpers

using world::Hash;
// The multiplying and mixing is done in unsigned arithmetic, where wrapping is well defined, so
// negative or large coordinates are fine. `salt` gives separate values for the same cell, which
// lets one cell draw several independent choices.
float Hash2(int x, int y, int salt = 0) {
    const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    return Hash(u(x) * 73856093u ^ u(y) * 19349663u ^ u(salt) * 83492791u);
}
// std::hash promises equal results only within one run of the program, so a look chosen from a
// name may differ between builds or platforms. Don't store the value.
std::uint32_t NameHash(std::string_view s) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(s));
}

// Smooth value noise over a grid of `cell` pixels, wrapping at `period` cells.
float Noise(float x, float y, int period, int salt) {
    // x and y are already counted in cells: the caller divides the pixels by the cell size. floor
    // rather than a plain cast keeps the fractions between 0 and 1 for negative input too.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Adding the period after the first remainder brings negative cells into range. With a period
    // of 8, cell 8 reads cell 0 and cell -1 reads cell 7, which is what joins opposite edges of a
    // repeating texture.
    auto at = [&](int i, int j) { return Hash2(((i % period) + period) % period, ((j % period) + period) % period, salt); };
    // Smoothstep weights: their slope is zero at both ends, so the grid lines don't show as
    // creases. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Gives each triangle three vertices of its own with one common normal, so faces shade flat and
// edges stay sharp. The order of a, b and c sets which way the normal points.
void Tri(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc) {
    const Vector3 cross = Vector3::Cross(b - a, c - a);
    // Triangles without area are dropped, as they have no direction to normalise. Cylinder counts
    // on this: with a top radius of 0, the second half of each side quad collapses to nothing.
    if (cross.Magnitude() < 1e-9f) return;
    const Vector3 n = cross.Normalized();
    const Vector3 p[3] = {a, b, c};
    const Vector2 uv[3] = {ua, ub, uc};
    for (int i = 0; i < 3; ++i) {
        // The index is read before the push, so it names the vertex about to be added; moving this
        // below the push would shift the indices by one.
        m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
    }
}
// The corners go round the outline in order; a gets u0 and c, opposite, gets u1. The cut runs from
// a to c, and each half finds its own normal, so a quad whose corners aren't in one plane shows a
// fold there.
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 u0 = {0, 0}, Vector2 u1 = {1, 1}) {
    Tri(m, a, b, c, u0, {u1.x, u0.y}, u1);
    Tri(m, a, c, d, u0, u1, {u0.x, u1.y});
}
// A flat rectangle on the ground at height y.
void Flat(Mesh& m, float x0, float z0, float x1, float z1, float y) {
    Quad(m, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
}

// A box; its sides' uvs run in metres divided by `uvScale` (x along the side, y up), its top's
// over x and z.
void Box(Mesh& m, Vector3 lo, Vector3 hi, Vector2 uvScale = {1, 1}, bool top = true, bool bottom = false) {
    // Corners 0 to 3 go round the face at lo.z from its lower left, and 4 to 7 repeat them at
    // hi.z. The quads below depend on this numbering.
    const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // The sides' v is 0 at the top edge and sy at the foot, so a pattern starts at the top and the
    // cut-off remainder falls at the ground. A wall 35 m long with a scale of 3.5 repeats its
    // texture 10 times.
    const float sx = (hi.x - lo.x) / uvScale.x, sz = (hi.z - lo.z) / uvScale.x, sy = (hi.y - lo.y) / uvScale.y;
    Quad(m, p[0], p[1], p[2], p[3], {0, sy}, {sx, 0});  // south
    Quad(m, p[5], p[4], p[7], p[6], {0, sy}, {sx, 0});  // north
    Quad(m, p[4], p[0], p[3], p[7], {0, sy}, {sz, 0});  // west
    Quad(m, p[1], p[5], p[6], p[2], {0, sy}, {sz, 0});  // east
    // The top's uvs come from the coordinates themselves and not from the box's corner, so boxes
    // in the same space with the same scale continue each other's pattern. Both directions use
    // uvScale.x.
    if (top) Quad(m, p[3], p[2], p[6], p[7], {lo.x / uvScale.x, lo.z / uvScale.x}, {hi.x / uvScale.x, hi.z / uvScale.x});
    if (bottom) Quad(m, p[0], p[1], p[5], p[4]);
}

// An upright cylinder (or cone, with a top radius of 0) from y0 to y1.
void Cylinder(Mesh& m, Vector3 base, float r0, float r1, float height, int seg = 10, bool cap = true) {
    // The side is one flat quad per segment and the lid a fan round the centre. The bottom stays
    // open, so the foot has to stand on or in something.
    for (int i = 0; i < seg; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
        const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        const Vector3 top = base + Vector3{0, height, 0};
        Quad(m, base + d0 * r0, base + d1 * r0, top + d1 * r1, top + d0 * r1);
        if (cap && r1 > 0) Tri(m, top, top + d0 * r1, top + d1 * r1, {0, 0}, {0, 0}, {0, 0});
    }
}

// A lumpy rock: a squashed ball with its points pushed in and out.
void Rock(Mesh& m, Vector3 at, float size, std::uint32_t seed) {
    // Five rings of seven points, from the foot at r = 0 to the top at r = 4. Nothing closes the
    // underside, which is why callers sink rocks a little into the ground.
    constexpr int kRings = 4, kSeg = 7;
    std::array<std::array<Vector3, kSeg>, kRings + 1> p{};
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s < kSeg; ++s) {
            // phi goes from 0 to 90 degrees: ring 2 of 4 is at 45. The cosine draws the last ring
            // in to the axis.
            const float phi = kPi * 0.5f * static_cast<float>(r) / kRings;  // from the ground up
            const float th = 2 * kPi * static_cast<float>(s) / kSeg;
            // Each point gets its own factor, 0.7 to 1.3 for a hash between 0 and 1. It has to be
            // fixed per point before the faces are built, so that neighbouring faces meet without
            // gaps.
            const float k = 0.7f + 0.6f * Hash(seed + static_cast<std::uint32_t>(r * 17 + s));
            p[static_cast<size_t>(r)][static_cast<size_t>(s)] =
                at + Vector3{std::cos(th) * std::cos(phi) * size * k, std::sin(phi) * size * 0.7f * k,
                             std::sin(th) * std::cos(phi) * size * k};
        }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSeg; ++s) {
            const auto& a = p[static_cast<size_t>(r)];
            const auto& b = p[static_cast<size_t>(r + 1)];
            // The remainder joins the last segment back to the first: after s = 6 comes 0.
            const size_t i = static_cast<size_t>(s), j = static_cast<size_t>((s + 1) % kSeg);
            Quad(m, a[i], a[j], b[j], b[i]);
        }
}

// The mesh is moved in, not copied, so the caller must not read it afterwards. From here on it is
// const and can be shared by several looks.
MeshRef Ref(Mesh&& m) { return std::make_shared<const Mesh>(std::move(m)); }

engine::TextureRef Texture(const std::string& name) {
    // One TextureRef for each name for the rest of the run, so looks with the same name share the
    // same object. Only the name is stored here; WorldTexture makes the pixels. The map has no
    // lock, so calls must not overlap between threads.
    static std::map<std::string, engine::TextureRef> made;
    auto& t = made[name];
    if (!t) t = std::make_shared<const engine::Texture>(engine::Texture{name});
    return t;
}

// ---- textures

using Paint = std::function<void(int x, int y, float rgb[3])>;
window::Pixels Make(int w, int h, const Paint& paint) {
    window::Pixels p;
    p.width = w, p.height = h;
    // Four bytes a pixel, rows from y = 0 without padding; the offset below uses the same layout.
    p.rgba.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A pixel starts white, so a painter that leaves it alone yields white. The painters
            // set it at least once and then let later features overwrite earlier ones.
            float c[3] = {1, 1, 1};
            paint(x, y, c);
            std::uint8_t* px = &p.rgba[static_cast<size_t>((y * w + x) * 4)];
            // The clamp must come before the cast: painters may go above 1 or below 0, and
            // converting a float outside the byte's range is undefined. The cast cuts off, so 0.5
            // becomes 127.
            for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255);
            px[3] = 255;
        }
    return p;
}
void Grey(float rgb[3], float v) { rgb[0] = rgb[1] = rgb[2] = v; }
void Set(float rgb[3], float r, float g, float b) { rgb[0] = r, rgb[1] = g, rgb[2] = b; }

// A bay of a façade: the wall round one window, a floor high. `kind` 0 office glass, 1 flats,
// 2 brick.
window::Pixels Facade(int kind) {
    // Painted from back to front: wall, bricks, frame, glass, sill. A later step overwrites an
    // earlier one, so the order matters. The walls stay near grey because the building's tint
    // colours them.
    return Make(64, 64, [kind](int x, int y, float c[3]) {
        const float n = 0.04f * (Hash2(x, y, kind) - 0.5f);
        Grey(c, 0.92f + n);
        if (kind == 2) {  // bricks, their joints
            // Bricks are 8 by 4 pixels including the joint, and odd rows shift by half a brick.
            // Both 8 and the two-row rhythm divide 64, so the joints run on from one bay to the
            // next.
            const int row = y / 4, off = (row % 2) * 4;
            if (y % 4 == 0 || (x + off) % 8 == 0) Grey(c, 0.78f);
            else Grey(c, 0.9f + 0.1f * (Hash2((x + off) / 8, row, 5) - 0.5f));
        }
        const bool office = kind == 0;
        const int x0 = office ? 3 : 14, x1 = office ? 61 : 50, y0 = office ? 6 : 14, y1 = office ? 58 : 50;
        // The frame reaches 2 pixels beyond the glass and is filled as a whole; the glass then
        // covers its middle.
        if (x >= x0 - 2 && x < x1 + 2 && y >= y0 - 2 && y < y1 + 2) Grey(c, 0.55f);  // the frame
        if (x >= x0 && x < x1 && y >= y0 && y < y1) {
            // glass: a sky reflection getting darker downwards, now and then a lit room
            const float lit = Hash2(x / 64, y / 64, kind) > 0.8f ? 0.25f : 0;
            // Apart from `lit`, office glass goes from 0.42 in its top row (52/52) to about 0.22
            // in its lowest (1/52).
            const float g = 0.22f + 0.2f * static_cast<float>(y1 - y) / static_cast<float>(y1 - y0) + lit;
            Set(c, g * 0.75f, g * 0.85f, g + 0.08f);
            if (office && (x == 32 || x == 33)) Grey(c, 0.5f);  // a mullion
            if (!office && (x == 32)) Grey(c, 0.6f);
        }
        // The sill overwrites the lower edge of the frame and juts 2 pixels beyond it on both
        // sides, so it has to be painted after the frame.
        if (!office && y >= 50 && y < 54 && x >= 10 && x < 54) Grey(c, 0.7f);  // the sill
    });
}

window::Pixels Ground(std::string_view kind) {
    // The length of the name serves as the noise salt: Grass has 5 and Dirt 4, so these two get
    // different patterns although they share the same formula.
    const int salt = static_cast<int>(kind.size());
    return Make(128, 128, [kind, salt](int x, int y, float c[3]) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // 128 pixels in cells of 16 make 8 cells, equal to the period, so the coarse noise joins
        // up across the edges. Change one and the other must follow.
        const float coarse = Noise(fx / 16, fy / 16, 8, salt), fine = Hash2(x, y, salt);
        float v = 0.86f + 0.18f * coarse + 0.08f * (fine - 0.5f);
        if (kind == "Asphalt") v = 0.9f + 0.1f * coarse + 0.16f * (fine - 0.5f);
        // Joints fall every half tile. SlabLook lays concrete at 12 m a tile, so the slabs come
        // out 6 m wide.
        if (kind == "Concrete" && (x % 64 == 0 || y % 64 == 0)) v *= 0.72f;  // slab joints
        if (kind == "Sidewalk") {
            // Dividing by 32 gives a whole paving stone one shade. At SlabLook's 4 m a tile the 32
            // pixels are 1 m.
            v = 0.92f + 0.08f * (Hash2(x / 32, y / 32, 3) - 0.5f) + 0.05f * (fine - 0.5f);
            if (x % 32 == 0 || y % 32 == 0) v *= 0.7f;  // paving joints
        }
        // Ripples about 21 pixels apart across x; the coarse noise shifts their phase and so bends
        // them.
        if (kind == "Sand") v = 0.94f + 0.05f * std::sin(fx * 0.3f + coarse * 4) + 0.05f * (fine - 0.5f);
        Grey(c, v);
    });
}

// The OffRoad's ground in colour: grass and dry dirt in patches.
window::Pixels Terrain() {
    return Make(128, 128, [](int x, int y, float c[3]) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // The weights 0.7 and 0.3 add up to 1, so the sum keeps Noise's own range and 0.5 splits
        // it in the middle. The small cells fray the borders of the large patches.
        const float patch = Noise(fx / 24, fy / 24, 128 / 24 + 1, 9) * 0.7f + Noise(fx / 8, fy / 8, 16, 4) * 0.3f;
        const float fine = 0.1f * (Hash2(x, y, 2) - 0.5f);
        if (patch > 0.5f)
            Set(c, 0.38f + fine, 0.52f + fine, 0.24f + fine);  // grass
        else
            Set(c, 0.56f + fine, 0.45f + fine, 0.31f + fine);  // dirt
    });
}

window::Pixels Corrugated() {
    // A groove, a lit edge and a flat part repeat every 8 pixels. At the 4 m a tile that
    // WarehouseLook uses, that is a rib every half metre.
    return Make(64, 64, [](int x, int, float c[3]) { Grey(c, x % 8 < 2 ? 0.74f : x % 8 < 4 ? 0.98f : 0.88f); });
}

// Eight container liveries side by side, ribbed.
constexpr Color kLiveries[8] = {{0.7f, 0.15f, 0.1f, 1}, {0.1f, 0.3f, 0.65f, 1}, {0.15f, 0.5f, 0.25f, 1},
                                {0.85f, 0.5f, 0.1f, 1}, {0.55f, 0.55f, 0.58f, 1}, {0.5f, 0.1f, 0.35f, 1},
                                {0.9f, 0.8f, 0.2f, 1},  {0.1f, 0.55f, 0.6f, 1}};
window::Pixels Containers() {
    // Eight strips of 32 pixels make up the 256, so x / 32 stays within the eight liveries.
    // ContainerLook picks a strip by eighths of u; a change in the number of liveries has to reach
    // the width here and the sums there.
    return Make(256, 32, [](int x, int y, float c[3]) {
        const Color l = kLiveries[x / 32];
        const float rib = (x % 4 == 0) ? 0.75f : 1.0f;
        const float band = (y < 2 || y > 29) ? 0.8f : 1.0f;
        Set(c, l.r * rib * band, l.g * rib * band, l.b * rib * band);
    });
}

// A 5 x 7 letter, rows from the top, the high bit leftmost.
const std::array<std::uint8_t, 7>* Letter(char ch) {
    // Capitals only, and not the whole alphabet. Sign leaves a gap for a character without an
    // entry, so a new zone name may need new letters here. The pointer returned goes into this
    // static map and stays valid.
    static const std::map<char, std::array<std::uint8_t, 7>> font = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    };
    auto it = font.find(ch);
    return it == font.end() ? nullptr : &it->second;
}

// A green road sign with its text in white, a white border round it.
window::Pixels Sign(std::string_view text) {
    constexpr int kW = 256, kH = 64, kPx = 5;  // a letter's dot is kPx pixels
    // A letter takes 6 dots of 5 pixels, its gap included, and the last gap is taken off. Four
    // letters need 4 * 30 - 5 = 115 pixels and start at x = 70. Eight letters (235) are the most
    // that fit; longer text is cut at both ends.
    const int textW = static_cast<int>(text.size()) * 6 * kPx - kPx;
    const int left = (kW - textW) / 2, top = (kH - 7 * kPx) / 2;
    return Make(kW, kH, [&](int x, int y, float c[3]) {
        Set(c, 0.05f, 0.38f, 0.2f);
        if (x < 3 || y < 3 || x >= kW - 3 || y >= kH - 3) Set(c, 0.95f, 0.95f, 0.95f);
        const int lx = x - left, ly = y - top;
        // Beyond keeping the margins green, this guards the lookup below: with lx under textW, k
        // can't pass the last letter. With an empty text textW is negative, and the board stays
        // blank.
        if (lx < 0 || ly < 0 || ly >= 7 * kPx || lx >= textW) return;
        // k is the letter, col and row the dot within it. Column 5 is the gap between letters.
        const int k = lx / (6 * kPx), col = (lx % (6 * kPx)) / kPx, row = ly / kPx;
        if (col >= 5) return;
        if (const auto* g = Letter(text[static_cast<size_t>(k)]); g && ((*g)[static_cast<size_t>(row)] >> (4 - col)) & 1)
            Set(c, 0.97f, 0.97f, 0.97f);
    });
}

// ---- the objects of the zone scenes

// The size and centre of a renderer's box collider.
bool ColliderBox(const engine::GameObject& o, Vector3& centre, Vector3& size) {
    // The box is in the collider's own coordinates, and so are the looks built from it. Without a
    // BoxCollider the outputs keep their old values, so callers must check the result.
    const auto* box = o.GetComponent<engine::BoxCollider>();
    if (!box) return false;
    centre = box->center();
    size = box->size();
    return true;
}

// Looks already built, by a key that must name everything the look depends on; whatever the key
// leaves out is shared by the objects that agree on the rest. Entries stay until the program ends.
struct MeshCache {
    std::map<std::string, window::ObjectMesh> meshes;
};
MeshCache& Cache() {
    static MeshCache c;
    return c;
}
std::string SizeKey(Vector3 c, Vector3 s) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f/%.2f,%.2f,%.2f", c.x, c.y, c.z, s.x, s.y, s.z);
    return buf;
}

constexpr Color kFacadeColours[] = {{0.86f, 0.84f, 0.8f, 1}, {0.78f, 0.72f, 0.62f, 1}, {0.72f, 0.46f, 0.38f, 1},
                                    {0.62f, 0.66f, 0.72f, 1}, {0.9f, 0.88f, 0.84f, 1}, {0.66f, 0.6f, 0.54f, 1},
                                    {0.55f, 0.62f, 0.7f, 1},  {0.8f, 0.7f, 0.5f, 1}};

// A building of the City: a façade of windows a floor apart, a roof with its plant, doors.
window::ObjectMesh BuildingLook(const std::string& name, Vector3 c, Vector3 s) {
    // The kind, colour and roof plant all follow from this one number, so a name gives the same
    // building each time within a run.
    const std::uint32_t h = NameHash(name);
    // Above 40 m a building is flats for one remainder in three and otherwise office glass, never
    // brick. With h = 9 a tall one becomes flats and a low one office; with h = 10 it is the other
    // way round.
    const int kind = s.y > 40 ? (h % 3 == 0 ? 1 : 0) : static_cast<int>(h % 3);
    Mesh walls, roof, doors;
    const Vector3 lo = c - s * 0.5f, hi = c + s * 0.5f;
    // One Facade bay is 3.5 m wide and a floor 3.2 m high, so a 32 m wall shows ten floors. The
    // top is left out because the roof is a mesh of its own with its own colour.
    Box(walls, lo, hi, {3.5f, 3.2f}, false);
    // The roof is a 2 cm slab set in by 1 cm, so that its sides don't lie in the same planes as
    // the walls.
    Box(roof, {lo.x + 0.01f, hi.y - 0.01f, lo.z + 0.01f}, {hi.x - 0.01f, hi.y + 0.01f, hi.z - 0.01f});
    // a parapet, and plant on the roof
    const float p = 0.3f;
    Box(roof, {lo.x, hi.y, lo.z}, {hi.x, hi.y + 0.9f, lo.z + p});
    Box(roof, {lo.x, hi.y, hi.z - p}, {hi.x, hi.y + 0.9f, hi.z});
    Box(roof, {lo.x, hi.y, lo.z}, {lo.x + p, hi.y + 0.9f, hi.z});
    Box(roof, {hi.x - p, hi.y, lo.z}, {hi.x, hi.y + 0.9f, hi.z});
    // Two to four boxes, by the name's hash.
    for (int k = 0; k < 2 + static_cast<int>(h % 3); ++k) {
        // Multiplying h by 7 gives z a different series from x; with the same one the boxes would
        // line up along a diagonal. A box reaches 2 m in x and 1.5 m in z from its centre, so it
        // stays on the roof if that is at least 10 m by 7.5 m.
        const float fx = 0.2f + 0.6f * Hash(h + static_cast<std::uint32_t>(k)), fz = 0.2f + 0.6f * Hash(h * 7 + static_cast<std::uint32_t>(k));
        const Vector3 at{lo.x + s.x * fx, hi.y, lo.z + s.z * fz};
        Box(roof, at - Vector3{2, 0, 1.5f}, at + Vector3{2, 2.2f, 1.5f});
    }
    // a door in the middle of each side
    const float y0 = lo.y, y1 = lo.y + 2.8f;
    const float mx = c.x, mz = c.z;
    // The doors stand 2 cm outside the walls, or they would flicker against the façade.
    Quad(doors, {mx - 1.2f, y0, lo.z - 0.02f}, {mx + 1.2f, y0, lo.z - 0.02f}, {mx + 1.2f, y1, lo.z - 0.02f}, {mx - 1.2f, y1, lo.z - 0.02f});
    Quad(doors, {mx - 1.2f, y0, hi.z + 0.02f}, {mx + 1.2f, y0, hi.z + 0.02f}, {mx + 1.2f, y1, hi.z + 0.02f}, {mx - 1.2f, y1, hi.z + 0.02f});
    Quad(doors, {lo.x - 0.02f, y0, mz - 1.2f}, {lo.x - 0.02f, y0, mz + 1.2f}, {lo.x - 0.02f, y1, mz + 1.2f}, {lo.x - 0.02f, y1, mz - 1.2f});
    Quad(doors, {hi.x + 0.02f, y0, mz - 1.2f}, {hi.x + 0.02f, y0, mz + 1.2f}, {hi.x + 0.02f, y1, mz + 1.2f}, {hi.x + 0.02f, y1, mz - 1.2f});
    window::ObjectMesh out;
    out.mesh = Ref(std::move(walls));
    // h % 3 already decides the kind, so the colour is taken from h / 3; otherwise kind and colour
    // would be tied together.
    out.tint = kFacadeColours[(h / 3) % std::size(kFacadeColours)];
    out.texture = Texture(kind == 0 ? "World/Office" : kind == 1 ? "World/Flats" : "World/Brick");
    // A part brings only a colour with it, so whatever needs a different colour needs a mesh of
    // its own.
    out.parts.emplace_back(Ref(std::move(roof)), Color{0.32f, 0.32f, 0.34f, 1});
    out.parts.emplace_back(Ref(std::move(doors)), Color{0.12f, 0.13f, 0.15f, 1});
    return out;
}

constexpr Color kWarehouseColours[] = {{0.72f, 0.78f, 0.82f, 1}, {0.85f, 0.82f, 0.7f, 1}, {0.62f, 0.7f, 0.62f, 1},
                                       {0.8f, 0.8f, 0.8f, 1},   {0.78f, 0.62f, 0.5f, 1}};

// A warehouse: ribbed walls, a low gabled roof, roller doors on its sides, and in front of
// each door a yard of darker concrete with bays painted on it and pallets by the wall.
window::ObjectMesh WarehouseLook(const std::string& name, Vector3 c, Vector3 s) {
    const std::uint32_t h = NameHash(name);
    Mesh walls, roof, doors, yard, lines, pallets;
    const Vector3 lo = c - s * 0.5f, hi = c + s * 0.5f;
    Box(walls, lo, hi, {4, 4}, false);
    // A quarter of the wall's height, at most 3 m: an 8 m hall gets a 2 m ridge, a 20 m one 3 m.
    // The ridge runs along x over the middle of z, whichever side is longer.
    const float ridge = std::min(3.0f, s.y * 0.25f);
    // the roof: two slopes along x, gable ends
    Quad(roof, {lo.x - 0.3f, hi.y, lo.z - 0.3f}, {hi.x + 0.3f, hi.y, lo.z - 0.3f}, {hi.x + 0.3f, hi.y + ridge, c.z},
         {lo.x - 0.3f, hi.y + ridge, c.z});
    Quad(roof, {lo.x - 0.3f, hi.y, hi.z + 0.3f}, {hi.x + 0.3f, hi.y, hi.z + 0.3f}, {hi.x + 0.3f, hi.y + ridge, c.z},
         {lo.x - 0.3f, hi.y + ridge, c.z});
    // A level sheet under the slopes, closing the top that Box left open.
    Quad(roof, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
    for (float x : {lo.x, hi.x}) {
        const Vector3 a{x, hi.y, lo.z}, b{x, hi.y, hi.z}, t{x, hi.y + ridge, c.z};
        // The gables belong to the wall mesh, so they get its ribs and tint. The uvs keep the
        // walls' 4 m scale, and as v is 0 at the top of the wall, the peak above it goes negative.
        Tri(walls, a, b, t, {0, 0}, {s.z / 4, 0}, {s.z / 8, -ridge / 4});
    }
    const float groundY = lo.y + 0.02f;
    // At least 1.5 m of wall stays above the door: a 6 m hall gets doors of 4.5 m. The walls must
    // be higher than 1.5 m for a door to have any height.
    const float doorH = std::min(5.0f, s.y - 1.5f), doorW = 5.0f;
    // roller doors on all four sides, two on the long ones
    auto door = [&](Vector3 centre, Vector3 along, Vector3 out) {
        // `centre` is at the foot of the wall; `along` and `out` must be unit vectors, as the
        // lengths below are metres along them.
        const Vector3 a = centre - along * (doorW / 2) + out * 0.05f, b = centre + along * (doorW / 2) + out * 0.05f;
        Quad(doors, a, b, b + Vector3{0, doorH, 0}, a + Vector3{0, doorH, 0});
        // the yard in front of it, its bays and a stack of pallets beside the door
        const Vector3 y0 = a + out * 0.05f, y1 = b + out * 0.05f;
        const Vector3 ya{y0.x, groundY, y0.z}, yb{y1.x, groundY, y1.z};
        // Six metres beyond the door on both sides: 5 + 12 = 17 m wide, and 14 m deep.
        const Vector3 wa = ya - along * 6, wb = yb + along * 6;
        Quad(yard, wa, wb, wb + out * 14, wa + out * 14);
        // Five lines, both edges included, make four bays of 17 / 4 = 4.25 m. They cover the outer
        // 5 m of the yard and leave the 9 m before the door free.
        for (int k = 0; k <= 4; ++k) {
            const Vector3 p = wa + (wb - wa) * (static_cast<float>(k) / 4) + Vector3{0, 0.01f, 0};
            const Vector3 side = along * 0.075f;
            Quad(lines, p - side + out * 9, p + side + out * 9, p + side + out * 14, p - side + out * 14);
        }
        const Vector3 stack = centre - along * (doorW / 2 + 2.2f) + out * 0.5f;
        const Vector3 base{stack.x, lo.y, stack.z};
        // One to three pallets, each 0.45 m high and set 0.5 m above the last. The door's x goes
        // into the hash, so stacks of one warehouse can differ.
        for (int k = 0; k < 1 + static_cast<int>(Hash(h + static_cast<std::uint32_t>(centre.x)) * 3); ++k)
            Box(pallets, base - Vector3{0.6f, 0, 0.6f} + Vector3{0, 0.5f * static_cast<float>(k), 0},
                base + Vector3{0.6f, 0.45f + 0.5f * static_cast<float>(k), 0.6f});
    };
    const float midY = lo.y;
    // Two doors go on each of the sides facing z and one on each facing x, whatever the
    // proportions. The pair is 0.44 of the length apart, so their 17 m yards keep clear of each
    // other from a length of about 39 m.
    door({c.x - s.x * 0.22f, midY, lo.z}, {1, 0, 0}, {0, 0, -1});
    door({c.x + s.x * 0.22f, midY, lo.z}, {1, 0, 0}, {0, 0, -1});
    door({c.x - s.x * 0.22f, midY, hi.z}, {1, 0, 0}, {0, 0, 1});
    door({c.x + s.x * 0.22f, midY, hi.z}, {1, 0, 0}, {0, 0, 1});
    door({lo.x, midY, c.z}, {0, 0, 1}, {-1, 0, 0});
    door({hi.x, midY, c.z}, {0, 0, 1}, {1, 0, 0});
    window::ObjectMesh out;
    out.mesh = Ref(std::move(walls));
    out.tint = kWarehouseColours[h % std::size(kWarehouseColours)];
    out.texture = Texture("World/Corrugated");
    out.parts.emplace_back(Ref(std::move(roof)), Color{0.42f, 0.44f, 0.47f, 1});
    out.parts.emplace_back(Ref(std::move(doors)), Color{0.3f, 0.33f, 0.36f, 1});
    out.parts.emplace_back(Ref(std::move(yard)), Color{0.5f, 0.5f, 0.48f, 1});
    out.parts.emplace_back(Ref(std::move(lines)), Color{0.92f, 0.85f, 0.25f, 1});
    out.parts.emplace_back(Ref(std::move(pallets)), Color{0.6f, 0.45f, 0.28f, 1});
    return out;
}

// A stack of shipping containers filling the block: rows of a long and a short one, as many
// high as the block allows, each in a livery of its own.
window::ObjectMesh ContainerLook(const std::string& name, Vector3 c, Vector3 s) {
    const std::uint32_t h = NameHash(name);
    Mesh m;
    const Vector3 lo = c - s * 0.5f;
    // Rounds to the nearest number of containers of 2.6 m, then stretches them to fill the block
    // exactly: 7.5 m gives 3 levels of 2.5 m. At least one level and one row remain, which also
    // keeps the divisions from being by zero.
    const int levels = std::max(1, static_cast<int>(std::lround(s.y / 2.6f)));
    const float tall = s.y / static_cast<float>(levels);
    // Rounded down, so a row is never narrower than 2.5 m unless the block itself is: 12 m gives 4
    // rows of 3 m.
    const int rows = std::max(1, static_cast<int>(s.z / 2.5f));
    const float rowW = s.z / static_cast<float>(rows);
    for (int level = 0; level < levels; ++level)
        for (int row = 0; row < rows; ++row) {
            // The first length is capped and the other container takes what is left. In a block of
            // 18 m they measure 11.16 and 6.84 m.
            const float longOne = std::min(12.2f, s.x * 0.62f);
            // Swapping the order from row to row and level to level staggers the joints, as in
            // brickwork.
            const bool longFirst = (row + level + static_cast<int>(h)) % 2 == 0;
            const float split = lo.x + (longFirst ? longOne : s.x - longOne);
            for (int k = 0; k < 2; ++k) {
                // 10 cm on both sides of the split leaves a visible gap of 20 cm between the two
                // containers.
                const float x0 = k == 0 ? lo.x : split + 0.1f, x1 = k == 0 ? split - 0.1f : lo.x + s.x;
                // The final remainder brings a hash of exactly 1, which would give strip 8, back
                // to strip 0.
                const int livery = static_cast<int>(Hash(h + static_cast<std::uint32_t>(level * 97 + row * 13 + k)) * 8) % 8;
                // Drawn in by 0.004, about one pixel of 256, on both sides, so that filtering
                // doesn't pick up the neighbour's colour. Livery 2 uses 0.254 to 0.371.
                const float u0 = static_cast<float>(livery) / 8 + 0.004f, u1 = u0 + 1.0f / 8 - 0.008f;
                const Vector3 a{x0, lo.y + tall * static_cast<float>(level), lo.z + rowW * static_cast<float>(row) + 0.05f};
                const Vector3 b{x1, a.y + tall - 0.04f, a.z + rowW - 0.1f};
                // The same corner numbering as in Box. Box itself won't do here: its uvs grow with
                // the metres and would run into the other liveries, whereas each face here has to
                // stay within one strip. Undersides are left out.
                const Vector3 p[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                                      {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
                const Vector2 t0{u0, 0}, t1{u1, 1};
                Quad(m, p[0], p[1], p[2], p[3], t0, t1);
                Quad(m, p[5], p[4], p[7], p[6], t0, t1);
                Quad(m, p[4], p[0], p[3], p[7], t0, t1);
                Quad(m, p[1], p[5], p[6], p[2], t0, t1);
                // The top takes just the first tenth of the strip's height, stretched over the
                // whole depth.
                Quad(m, p[3], p[2], p[6], p[7], t0, {u1, 0.1f});
            }
        }
    window::ObjectMesh out;
    out.mesh = Ref(std::move(m));
    // White, because the liveries' colours are already in the texture and a tint would change
    // them.
    out.tint = Color::White();
    out.texture = Texture("World/Containers");
    return out;
}

// A street light: a pole up to its lamp, the lamp's head round the flare's place.
window::ObjectMesh StreetLightLook(float height) {
    // the flare shines just over the lamp, where nothing of the light hides it
    Mesh pole, head;
    // The pole ends where the head begins. For a height of 8 m the head goes from 7.6 to 7.88 and
    // its dark cover up to 7.94, just below the full height. The foot is at the object's origin.
    Cylinder(pole, {0, 0, 0}, 0.12f, 0.08f, height - 0.4f, 8);
    Cylinder(pole, {0, 0, 0}, 0.2f, 0.18f, 0.6f, 8);
    Box(head, {-0.3f, height - 0.4f, -0.2f}, {0.3f, height - 0.12f, 0.2f});
    Box(pole, {-0.36f, height - 0.12f, -0.26f}, {0.36f, height - 0.06f, 0.26f});
    window::ObjectMesh out;
    out.mesh = Ref(std::move(pole));
    out.tint = Color{0.22f, 0.24f, 0.26f, 1};
    out.parts.emplace_back(Ref(std::move(head)), Color{1, 0.95f, 0.8f, 1});
    return out;
}

// The standing props by their kind.
window::ObjectMesh PropLook(std::string_view kind, Vector3 size) {
    Mesh body, band;
    Color colour = Color::White(), bandColour = Color::White();
    // size.x is the full width and size.y the height; size.z isn't used. The props stand on y = 0,
    // so the object's origin has to be on the ground.
    const float r = size.x / 2;
    if (kind == "Bin") {
        Cylinder(body, {0, 0, 0}, r * 0.9f, r, size.y * 0.92f, 10);
        Cylinder(band, {0, size.y * 0.92f, 0}, r * 1.05f, r * 1.05f, size.y * 0.08f, 10);
        colour = {0.12f, 0.35f, 0.2f, 1}, bandColour = {0.1f, 0.1f, 0.1f, 1};
    } else if (kind == "Barrel") {
        Cylinder(body, {0, 0, 0}, r, r, size.y, 12);
        // The hoops are 3% wider than the barrel so that they show outside it, and need no lids.
        for (float y : {0.25f, 0.7f}) Cylinder(band, {0, size.y * y, 0}, r * 1.03f, r * 1.03f, 0.05f, 12, false);
        colour = {0.15f, 0.3f, 0.6f, 1}, bandColour = {0.75f, 0.75f, 0.75f, 1};
    } else if (kind == "Cone") {
        Box(body, {-r, 0, -r}, {r, 0.04f, r});
        Cylinder(body, {0, 0.04f, 0}, r * 0.75f, 0.03f, size.y - 0.04f, 10);
        Cylinder(band, {0, size.y * 0.45f, 0}, r * 0.45f, r * 0.37f, size.y * 0.15f, 10, false);
        colour = {0.95f, 0.4f, 0.05f, 1}, bandColour = {0.95f, 0.95f, 0.95f, 1};
    } else if (kind == "HayBale") {
        // lying on its side: a drum along x
        constexpr int kSeg = 12;
        // The axis lies at half the height and the radius is the same half, so the bale just
        // touches the ground. Its length is size.x; the round ends go into the band for their own
        // shade.
        for (int i = 0; i < kSeg; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / kSeg, a1 = 2 * kPi * static_cast<float>(i + 1) / kSeg;
            auto p = [&](float a, float x) { return Vector3{x, size.y / 2 + std::sin(a) * size.y / 2, std::cos(a) * size.y / 2}; };
            Quad(body, p(a0, -r), p(a1, -r), p(a1, r), p(a0, r));
            for (float x : {-r, r}) Tri(band, {x, size.y / 2, 0}, p(a0, x), p(a1, x), {0, 0}, {0, 0}, {0, 0});
        }
        colour = {0.82f, 0.7f, 0.35f, 1}, bandColour = {0.75f, 0.62f, 0.3f, 1};
    } else {
        // A look without a mesh. Should this reach the cache in WorldMeshFor, it would count as
        // not built and be made again on each call.
        return {};
    }
    window::ObjectMesh out;
    out.mesh = Ref(std::move(body));
    out.tint = colour;
    out.parts.emplace_back(Ref(std::move(band)), bandColour);
    return out;
}

// A slab of ground (land, road, sidewalk) with its texture laid in metres.
window::ObjectMesh SlabLook(std::string_view surface, Vector3 c, Vector3 s) {
    // Metres covered by one repeat of the texture. The joints painted by Ground scale with it, so
    // changing a number here changes the size of the slabs and paving stones.
    const float metres = surface == "Asphalt" ? 6.0f : surface == "Sidewalk" ? 4.0f : surface == "Concrete" ? 12.0f : 10.0f;
    Mesh m;
    Box(m, c - s * 0.5f, c + s * 0.5f, {metres, metres});
    window::ObjectMesh out;
    out.mesh = Ref(std::move(m));
    // The surface must be one of the names WorldTexture hands to Ground. Those textures are grey,
    // and no tint is set here.
    out.texture = Texture("World/" + std::string(surface));
    return out;
}

// The OffRoad's ground from its collider, smooth, in grass and dirt.
window::ObjectMesh TerrainLook(const engine::MeshCollider& mc) {
    Mesh m;
    // Unlike the shapes made with Tri, the vertices stay shared between triangles, so their
    // normals can be averaged and the hills look smooth.
    m.positions = mc.vertices;
    m.normals.assign(mc.vertices.size(), Vector3{0, 0, 0});
    // The condition leaves out an incomplete triple at the end.
    for (size_t i = 0; i + 2 < mc.triangles.size(); i += 3) {
        // A negative index turns into a huge number in the cast, so the one comparison below
        // catches indices that are too low as well as too high.
        const auto a = static_cast<size_t>(mc.triangles[i]), b = static_cast<size_t>(mc.triangles[i + 1]),
                   c = static_cast<size_t>(mc.triangles[i + 2]);
        if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
        Vector3 n = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The ground has to be lit from above, so a normal pointing down is turned over. The
        // collider's winding thus doesn't matter for the light; the indices keep their order.
        if (n.y < 0) n = -n;
        // The cross product is added at its full length, twice the triangle's area, so large
        // triangles count for more in a vertex's normal.
        for (size_t k : {a, b, c}) m.normals[k] += n;
        for (size_t k : {a, b, c}) m.indices.push_back(static_cast<std::uint32_t>(k));
    }
    // Vertices that no triangle used still have a zero sum and get a normal straight up, avoiding
    // a division by zero.
    for (Vector3& n : m.normals) n = n.Magnitude() > 0 ? n.Normalized() : Vector3{0, 1, 0};
    // The texture is projected from above at 14 m a repeat, so it stretches on steep slopes.
    for (const Vector3& p : m.positions) m.uvs.push_back({p.x / 14, p.z / 14});
    window::ObjectMesh out;
    out.mesh = Ref(std::move(m));
    out.tint = Color::White();
    out.texture = Texture("World/Terrain");
    return out;
}

// ---- the backdrops

// Tiles of one kind of backdrop: a mesh per tile of the world.
struct Tiles {
    // The vertices in a tile are in world coordinates; the tile only decides which mesh they go
    // into.
    std::map<std::pair<int, int>, Mesh> tiles;
    // floor keeps the tiles equal on both sides of zero: x = -10 and z = 250 give tile (-1, 1),
    // where a plain cast would merge -1 into 0. A shape goes whole into the tile of the point
    // given, even where it reaches over the border.
    Mesh& At(float x, float z) {
        return tiles[{static_cast<int>(std::floor(x / kTile)), static_cast<int>(std::floor(z / kTile))}];
    }
    // Moves the meshes out and empties the tiles, so it has to come after everything has been
    // added. Tiles whose shapes were all dropped by Tri are passed over.
    void Into(std::vector<window::Decor>& out, const std::string& scene, Color colour, engine::TextureRef tex = {}) {
        for (auto& [key, mesh] : tiles)
            if (!mesh.positions.empty()) out.push_back({scene, Ref(std::move(mesh)), {0, 0, 0}, colour, tex});
        tiles.clear();
    }
};

// Where two roads cross or meet: the rectangles the markings keep out of.
std::vector<Rect> Junctions() {
    const world::Layout& w = world::TheLayout();
    std::vector<Rect> out;
    for (size_t i = 0; i < w.roads.size(); ++i)
        for (size_t j = i + 1; j < w.roads.size(); ++j) {
            const world::Road &a = w.roads[i], &b = w.roads[j];
            // Two roads in the same direction make no junction, even where they overlap or
            // continue one another.
            if (a.alongX() == b.alongX()) continue;
            const Rect ra = a.area(), rb = b.area();
            // The extra half metre on both roads also catches a road that stops at the other's
            // edge without overlapping it.
            if (!ra.Grown(0.5f).Overlaps(rb.Grown(0.5f))) continue;
            out.push_back({std::max(ra.minX, rb.minX), std::max(ra.minZ, rb.minZ), std::min(ra.maxX, rb.maxX),
                           std::min(ra.maxZ, rb.maxZ)});
        }
    return out;
}

// The markings of one road: the centre line (double yellow on the wide roads, dashed white on
// two lanes), dashed lane lines, edge lines, and at each junction a zebra crossing and a stop
// line across the lanes coming in.
void MarkRoad(const world::Road& r, const std::vector<Rect>& junctions, Tiles& white, Tiles& yellow) {
    const bool x = r.alongX();
    const float from = x ? std::min(r.a.x, r.b.x) : std::min(r.a.y, r.b.y);
    const float to = x ? std::max(r.a.x, r.b.x) : std::max(r.a.y, r.b.y);
    // A road's points are 2D: their y is the world's z. From here on MarkRoad counts in metres
    // along the road and across its centre line, and is the same for both directions.
    const float centre = x ? r.a.y : r.a.x;
    // the stretches between junctions, each end kept clear for the crossing
    std::vector<std::pair<float, float>> gaps;
    for (const Rect& j : junctions) {
        const float j0 = x ? j.minX : j.minZ, j1 = x ? j.maxX : j.maxZ;
        const float c0 = x ? j.minZ : j.minX, c1 = x ? j.maxZ : j.maxX;
        // A junction counts for this road if it reaches the centre line, give or take 10 cm, and
        // lies within its length. Where a side road merely touches the edge, the markings of the
        // through road run on, while the side road gets its gap.
        if (c1 < centre - 0.1f || c0 > centre + 0.1f || j1 < from || j0 > to) continue;
        gaps.push_back({j0, j1});
    }
    // The walk below moves forward only, so it needs the junctions in order along the road.
    std::sort(gaps.begin(), gaps.end());
    auto rect = [&](Tiles& t, float s0, float s1, float d0, float d1) {  // along, across the centre line
        // The one place where along and across turn back into x and z. The tile is chosen by the
        // middle of the piece.
        const float y = kMarkingTop;
        if (x) Flat(t.At((s0 + s1) / 2, centre), s0, centre + d0, s1, centre + d1, y);
        else Flat(t.At(centre, (s0 + s1) / 2), centre + d0, s0, centre + d1, s1, y);
    };
    // the stretches clear of the junctions, and of the crossings before them
    std::vector<std::pair<float, float>> stretches;
    // For a road from 0 to 100 with a junction from 40 to 50, the stretches are 0.5 to 33.5 and
    // 56.5 to 99.5. The 6.5 m on both sides leave room for the crossing (1 to 4 m) and the stop
    // line (5 to 5.45 m).
    float start = from + 0.5f;
    for (const auto& g : gaps) {
        if (g.first - 6.5f > start) stretches.push_back({start, g.first - 6.5f});
        // With junctions close together or overlapping, the maximum keeps `start` from going back.
        start = std::max(start, g.second + 6.5f);
    }
    if (to - 0.5f > start) stretches.push_back({start, to - 0.5f});
    const float half = r.width / 2, lanesHalf = static_cast<float>(r.lanes) * world::kLaneWidth / 2;
    // The edge line follows the outer side of the lanes but keeps at least 35 cm from the edge of
    // the road.
    const float edge = std::min(half - 0.35f, lanesHalf);
    constexpr float kDash = 3, kPeriod = 9;
    for (const auto& [s0, s1] : stretches) {
        // solid lines in pieces no longer than a tile, dashes along the road's own rhythm
        for (float a = s0; a < s1; a += kTile / 2) {
            const float b = std::min(s1, a + kTile / 2);
            if (r.lanes >= 4) {
                rect(yellow, a, b, -0.22f, -0.08f);
                rect(yellow, a, b, 0.08f, 0.22f);
            }
            for (float side : {-1.0f, 1.0f}) rect(white, a, b, side * edge - 0.08f, side * edge + 0.08f);
        }
        // The first dash falls on the next multiple of 9 m from the road's start, not from the
        // stretch's, so the rhythm carries on past a junction: from 56.5 it begins at 63. Dashes
        // that don't fit whole are left out.
        for (float d = from + std::ceil((s0 - from) / kPeriod) * kPeriod; d + kDash <= s1; d += kPeriod) {
            if (r.lanes < 4) rect(white, d, d + kDash, -0.07f, 0.07f);
            // Lines between lanes in the same direction: none with two lanes, one on each side
            // with four, two with six.
            for (int k = 1; k < r.lanes / 2; ++k)
                for (float side : {-1.0f, 1.0f}) {
                    const float at = side * world::kLaneWidth * static_cast<float>(k);
                    rect(white, d, d + kDash, at - 0.07f, at + 0.07f);
                }
        }
    }
    // crossings and stop lines at each end of every junction
    for (const auto& g : gaps)
        for (int end = 0; end < 2; ++end) {
            const float dir = end == 0 ? -1.0f : 1.0f;  // away from the junction
            const float at = end == 0 ? g.first : g.second;
            // Where the road ends within 6 m of the junction, no traffic comes from that side, so
            // there is neither crossing nor stop line.
            if (at + dir * 6 < from || at + dir * 6 > to) continue;
            // Before the junction c1 is smaller than c0. The minimum and maximum below put them in
            // order, so these quads wind the same way as the other markings.
            const float c0 = at + dir * 1.0f, c1 = at + dir * 4.0f;
            // Stripes half a metre wide, one each metre, from just inside one edge line to just
            // inside the other.
            for (float d = -edge + 0.3f; d + 0.5f <= edge - 0.2f; d += 1.0f)
                rect(white, std::min(c0, c1), std::max(c0, c1), d, d + 0.5f);
            // traffic keeps right: coming in towards the junction, its lanes lie on one side
            const float stop = at + dir * 5.0f;
            const bool positive = (dir < 0) == x;  // heading +x (or -z) keeps to the -z (+x) side
            // Negative offsets are the -z side of a road along x and the -x side of a road along
            // z. So traffic heading +x stops on the -z side, and traffic heading +z on the +x
            // side. The line keeps 25 cm from the centre.
            const float d0 = positive ? -edge : 0.25f, d1 = positive ? -0.25f : edge;
            rect(white, std::min(stop, stop + dir * 0.45f), std::max(stop, stop + dir * 0.45f), d0, d1);
        }
}

// Gantry cranes on the Port's west quay, their booms out over the sea.
void Cranes(std::vector<window::Decor>& out) {
    Mesh steel, cabin;
    auto beam = [&](Vector3 a, Vector3 b, float t) {
        // A box round the line from a to b, thickened by t on all sides. It suits lines parallel
        // to an axis; a slanting one would fill its whole bounding box.
        Box(steel, {std::min(a.x, b.x) - t, std::min(a.y, b.y) - t, std::min(a.z, b.z) - t},
            {std::max(a.x, b.x) + t, std::max(a.y, b.y) + t, std::max(a.z, b.z) + t});
    };
    for (float z : {-395.0f, -230.0f, -160.0f}) {
        // These places are fixed numbers and aren't read from the layout, so they have to be moved
        // by hand if the quay moves. The boom reaches 40 m beyond the legs on the sea side and 14
        // m on the land side.
        const float x0 = -2344, x1 = -2334, top = 32;
        for (float x : {x0, x1})
            for (float dz : {-7.0f, 7.0f}) beam({x, 0, z + dz}, {x, top, z + dz}, 0.5f);
        for (float dz : {-7.0f, 7.0f}) beam({x0 - 40, top, z + dz}, {x1 + 14, top, z + dz}, 0.45f);
        for (float x : {x0, x1}) beam({x, top, z - 7}, {x, top, z + 7}, 0.4f);
        for (float x : {x0, x1}) beam({x, 12, z - 7}, {x, 12, z + 7}, 0.35f);
        Box(cabin, {x0 - 6, top - 4, z - 3}, {x0 - 1, top - 1, z + 3});
        Box(cabin, {x1 + 4, top + 0.5f, z - 5}, {x1 + 14, top + 4, z + 5});  // the machinery house
    }
    out.push_back({"Port", Ref(std::move(steel)), {0, 0, 0}, {0.85f, 0.6f, 0.12f, 1}, {}});
    out.push_back({"Port", Ref(std::move(cabin)), {0, 0, 0}, {0.85f, 0.85f, 0.82f, 1}, {}});
}

// Rocks, trees and bushes over the OffRoad's hills, off its tracks, ramps and places.
void Wilds(std::vector<window::Decor>& out) {
    const world::Layout& w = world::TheLayout();
    const world::Heightfield* field = nullptr;
    // If several heightfields belong to the OffRoad, the last one is used.
    for (const auto& h : w.heightfields)
        if (h.owner == world::Owner::OffRoad) field = &h;
    if (!field) return;
    Tiles trunks, crowns, rocks, bushes;
    // Drawn in by 25 m, so that plants and rocks keep away from the rim of the terrain.
    const Rect area = field->area.Grown(-25);
    constexpr float kCell = 22;
    int i = 0;
    for (float x = area.minX; x < area.maxX; x += kCell, ++i) {
        int j = 0;
        for (float z = area.minZ; z < area.maxZ; z += kCell, ++j) {
            // One candidate per 22 m cell, moved about within it: this spreads them evenly without
            // showing a grid. The salts 1 to 8 keep the choices for a cell apart; reusing one
            // would tie, say, the size to the position.
            const float px = x + kCell * Hash2(i, j, 1), pz = z + kCell * Hash2(i, j, 2);
            bool clear = true;
            for (const world::Road& r : w.roads) clear = clear && !r.area().Grown(12).Contains(px, pz);
            for (const world::Ramp& r : w.ramps) clear = clear && !r.area().Grown(18).Contains(px, pz);
            for (const world::Place& p : w.places)
                clear = clear && std::hypot(p.position.x - px, p.position.z - pz) > 20;
            for (const world::Volume& v : w.volumes)
                if (v.tag == "Sand") clear = clear && (!v.area.Contains(px, pz) || Hash2(i, j, 3) > 0.85f);
            if (!clear) continue;
            // Up to 0.45 a tree, up to 0.75 a rock, above that a bush.
            const float pick = Hash2(i, j, 4), y = field->Height(px, pz);
            const std::uint32_t seed = static_cast<std::uint32_t>(i * 1000 + j);
            if (pick < 0.45f) {
                const float tall = 4 + 5 * Hash2(i, j, 5);
                // The trunk starts 30 cm below the ground, and is longer by as much, so that it
                // doesn't hang in the air on a slope. Its top ends inside the crown and so needs
                // no lid.
                Cylinder(trunks.At(px, pz), {px, y - 0.3f, pz}, 0.28f, 0.18f, tall * 0.45f + 0.3f, 6, false);
                if (Hash2(i, j, 6) < 0.5f) {  // a fir: two cones
                    // For a fir of 6 m the lower cone goes from 1.8 to 4.8 m and the upper one
                    // from 3.6 to 6.3 m, overlapping so that no gap shows.
                    Cylinder(crowns.At(px, pz), {px, y + tall * 0.3f, pz}, tall * 0.32f, 0, tall * 0.5f, 8);
                    Cylinder(crowns.At(px, pz), {px, y + tall * 0.6f, pz}, tall * 0.24f, 0, tall * 0.45f, 8);
                } else {  // a broadleaf: a lumpy crown
                    Rock(crowns.At(px, pz), {px, y + tall * 0.35f, pz}, tall * 0.36f, seed);
                    Rock(crowns.At(px, pz), {px, y + tall * 0.62f, pz}, tall * 0.26f, seed + 7);
                }
            } else if (pick < 0.75f) {
                Rock(rocks.At(px, pz), {px, y - 0.2f, pz}, 0.6f + 2.2f * Hash2(i, j, 7), seed);
            } else {
                Rock(bushes.At(px, pz), {px, y - 0.1f, pz}, 0.6f + 0.8f * Hash2(i, j, 8), seed + 3);
            }
        }
    }
    trunks.Into(out, "OffRoad", {0.36f, 0.25f, 0.16f, 1});
    crowns.Into(out, "OffRoad", {0.2f, 0.4f, 0.17f, 1});
    rocks.Into(out, "OffRoad", {0.52f, 0.5f, 0.47f, 1});
    bushes.Into(out, "OffRoad", {0.3f, 0.45f, 0.2f, 1});
}

// Over the road at each zone entry (and where the City's avenues leave it) a gantry with the
// zone's name on both faces.
void Signs(std::vector<window::Decor>& out) {
    const world::Layout& w = world::TheLayout();
    Mesh posts;
    for (const world::Volume& v : w.volumes) {
        std::string zone;
        // What follows the prefix is the zone: "TagEntradaPort" gives "Port". A tag shorter than
        // the prefix would make substr throw, so volumes in this group must carry it.
        if (v.group == "ZoneEntries") zone = v.tag.substr(std::string("TagEntrada").size());
        else if (v.group == "ZonasCity") zone = "City";
        else continue;
        std::string text;
        // toupper is undefined for negative values, which a plain char can hold, hence the cast.
        // Capitals are needed because Letter knows no others.
        for (char c : zone) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (zone == "OffRoad") text = "OFFROAD";
        const Vector2 c = v.area.center();
        // The entry volume is taken to be wider across the road than along it, so its longer side
        // gives the direction of the beam.
        const bool acrossX = v.area.width() > v.area.depth();  // the road runs along z
        // The posts stand 1 m outside the volume: for a width of 16 m, 9 m to either side of the
        // middle.
        const float span = (acrossX ? v.area.width() : v.area.depth()) / 2 + 1.0f;
        const Vector3 along = acrossX ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
        const Vector3 centre{c.x, 0, c.y};
        for (float s : {-span, span}) {
            const Vector3 p = centre + along * s;
            Box(posts, p - Vector3{0.2f, 0, 0.2f}, p + Vector3{0.2f, 7.2f, 0.2f});
        }
        Box(posts, centre - along * span + Vector3{0, 6.9f, 0} - Vector3{0.15f, 0, 0.15f},
            centre + along * span + Vector3{0, 7.2f, 0} + Vector3{0.15f, 0, 0.15f});
        // the board, 8 x 2 m under the beam, its text read from either side
        Mesh board;
        const Vector3 normal = acrossX ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
        // The board hangs from 6.9 m, the underside of the beam, down to 4.9 m. `lo` and `far` are
        // its lower corners.
        const Vector3 lo = centre - along * 4 + Vector3{0, 4.9f, 0}, far = lo + along * 8;
        for (float side : {-1.0f, 1.0f}) {
            // the text runs to the right of whoever faces this side
            const Vector3 o = normal * (0.12f * side);
            // The quad starts at the reader's left, and that corner changes with the face and with
            // the road's direction. v is 1 at the bottom because Sign paints its first row at the
            // top.
            const bool fromFar = (side > 0) == acrossX;
            const Vector3 a = fromFar ? far : lo, b = fromFar ? lo : far;
            Quad(board, a + o, b + o, b + o + Vector3{0, 2, 0}, a + o + Vector3{0, 2, 0}, {0, 1}, {1, 0});
        }
        // Each board is a Decor of its own, as its texture carries its own text; WorldTexture
        // reads the text back out of the name. The posts share one mesh.
        out.push_back({"Driving", Ref(std::move(board)), {0, 0, 0}, Color::White(), Texture("World/Sign/" + text)});
    }
    out.push_back({"Driving", Ref(std::move(posts)), {0, 0, 0}, {0.55f, 0.57f, 0.6f, 1}, {}});
}

}  // namespace

Markings RoadMarkings() {
    Tiles white, yellow;
    // Junctions looks at roads of every surface, while only asphalt ones are marked, so the lines
    // also break where a dirt road crosses.
    const std::vector<Rect> junctions = Junctions();
    for (const world::Road& r : world::TheLayout().roads)
        if (r.surface == world::Surface::Asphalt) MarkRoad(r, junctions, white, yellow);
    Markings m;
    for (auto [t, into] : {std::pair{&white, &m.white}, std::pair{&yellow, &m.yellow}})
        for (auto& [key, mesh] : t->tiles) {
            // Joins the tiles into one mesh per colour. `base` has to be taken before the vertices
            // are added: it is where this tile's vertices begin, and its indices must be shifted
            // by it.
            const auto base = static_cast<std::uint32_t>(into->positions.size());
            into->positions.insert(into->positions.end(), mesh.positions.begin(), mesh.positions.end());
            into->normals.insert(into->normals.end(), mesh.normals.begin(), mesh.normals.end());
            into->uvs.insert(into->uvs.end(), mesh.uvs.begin(), mesh.uvs.end());
            for (auto i : mesh.indices) into->indices.push_back(i + base);
        }
    return m;
}

std::vector<window::Decor> WorldDecor() {
    std::vector<window::Decor> out;
    Tiles white, yellow;
    const std::vector<Rect> junctions = Junctions();
    for (const world::Road& r : world::TheLayout().roads)
        if (r.surface == world::Surface::Asphalt) MarkRoad(r, junctions, white, yellow);
    // Only after the last road, as Into empties the tiles.
    white.Into(out, "Driving", {0.92f, 0.92f, 0.9f, 1});
    yellow.Into(out, "Driving", {0.95f, 0.75f, 0.1f, 1});
    Cranes(out);
    Wilds(out);
    Signs(out);
    return out;
}

window::ObjectMesh WorldMeshFor(const engine::MeshRenderer& r) {
    const engine::GameObject& o = r.gameObject();
    const std::string& name = o.name();
    const engine::Material* material = r.material();
    // Without a material the surface is empty and matches none of the names below; terrain and
    // props go by the object's name instead.
    const std::string surface = material ? material->name() : "";
    Vector3 c, s;
    // A Box renderer without a BoxCollider counts as no box, because the size comes from the
    // collider.
    const bool box = r.shape == engine::MeshRenderer::Shape::Box && ColliderBox(o, c, s);
    // Builds a look the first time its key is asked for and returns a copy; the copies share the
    // meshes through their MeshRef.
    auto cached = [&](const std::string& key, auto make) -> window::ObjectMesh {
        auto& m = Cache().meshes[key];
        if (!m.mesh) m = make();
        return m;
    };
    if (box && surface == "Building") {
        // Warehouses and containers share the Building material, so the special names must be
        // tested before the general building. The name is part of the key because these looks take
        // their seed from it.
        if (name.starts_with("Warehouse"))
            return cached("warehouse:" + name + SizeKey(c, s), [&] { return WarehouseLook(name, c, s); });
        if (name.starts_with("Containers"))
            return cached("containers:" + name + SizeKey(c, s), [&] { return ContainerLook(name, c, s); });
        return cached("building:" + name + SizeKey(c, s), [&] { return BuildingLook(name, c, s); });
    }
    if (box && (surface == "Asphalt" || surface == "Grass" || surface == "Concrete" || surface == "Dirt" ||
                surface == "Sidewalk" || surface == "Sand"))
        return cached("slab:" + surface + SizeKey(c, s), [&] { return SlabLook(surface, c, s); });
    if (r.shape == engine::MeshRenderer::Shape::Mesh && name == "OffRoadTerrain")
        if (const auto* mc = o.GetComponent<engine::MeshCollider>())
            return cached("terrain:" + name, [&] { return TerrainLook(*mc); });
    if (r.shape == engine::MeshRenderer::Shape::Cylinder && ColliderBox(o, c, s)) {
        for (std::string_view kind : {"StreetLight", "Bin", "Barrel", "Cone", "HayBale"}) {
            if (!name.starts_with(kind)) continue;
            // The centre is left out because the props are built from their origin. With the kind
            // in place of the name, props of the same kind and size share a mesh.
            const std::string key = "prop:" + std::string(kind) + SizeKey({}, s);
            if (kind == "StreetLight") return cached(key, [&] { return StreetLightLook(s.y); });
            return cached(key, [&] { return PropLook(kind, s); });
        }
    }
    // A look without a mesh tells the caller that there is none here for this renderer.
    return {};
}

std::optional<window::Pixels> WorldTexture(std::string_view name) {
    // nullopt, here and at the end, means the name isn't one of these textures. The pixels are
    // painted anew on each call.
    if (!name.starts_with("World/")) return std::nullopt;
    const std::string_view n = name.substr(6);
    if (n == "Office") return Facade(0);
    if (n == "Flats") return Facade(1);
    if (n == "Brick") return Facade(2);
    if (n == "Corrugated") return Corrugated();
    if (n == "Containers") return Containers();
    if (n == "Terrain") return Terrain();
    if (n.starts_with("Sign/")) return Sign(n.substr(5));
    // The same six surfaces as in WorldMeshFor; a new one has to go into both lists.
    for (std::string_view g : {"Asphalt", "Grass", "Concrete", "Dirt", "Sidewalk", "Sand"})
        if (n == g) return Ground(g);
    return std::nullopt;
}

}  // namespace brontavel::models
