/*
 * Paints the layout into an RGB picture, one item kind after another, so a later layer covers an
 * earlier one: ground, water, hills, sand, roads, blocks and ramps as filled shapes, then volume,
 * streaming and zone outlines, and place dots on top. Changing the order of the loops changes what
 * stays visible; roads drawn before water, for example, would lose their bridges. Canvas turns
 * world metres into pixels and writes into the caller's image, which must be sized first and
 * outlive it.
 */
#include "driving/world_map.h"

#include <algorithm>
#include <cmath>

namespace brontavel::world {

namespace {

constexpr Rect kExtent = kMapExtent;
constexpr float kMetresPerPixel = kMapMetresPerPixel;

struct Canvas {
    MapImage& img;
    // Drops pixels outside the image, so the shape methods need no clipping of their own.
    void Put(int px, int py, Rgb c) {
        if (px < 0 || py < 0 || px >= img.width || py >= img.height) return;
        auto* p = &img.rgb[(static_cast<size_t>(py) * static_cast<size_t>(img.width) +
                            static_cast<size_t>(px)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    int Px(float x) const { return static_cast<int>(std::floor((x - kExtent.minX) / kMetresPerPixel)); }
    // Rows count down from the north edge, hence the flipped sign: z 1800 is row 0, while z -2100
    // gives 975, one past the last row, which Put drops.
    int Py(float z) const { return static_cast<int>(std::floor((kExtent.maxZ - z) / kMetresPerPixel)); }
    // Both end pixels are included, so an item thinner than a pixel still shows. An edge exactly
    // on a pixel border takes one more: x -2800 to -2792 fills columns 0, 1 and 2.
    void Fill(const Rect& r, Rgb c) {
        for (int py = Py(r.maxZ); py <= Py(r.minZ); ++py)
            for (int px = Px(r.minX); px <= Px(r.maxX); ++px) Put(px, py, c);
    }
    void Outline(const Rect& r, Rgb c) {
        const int x0 = Px(r.minX), x1 = Px(r.maxX), y0 = Py(r.maxZ), y1 = Py(r.minZ);
        for (int px = x0; px <= x1; ++px) {
            Put(px, y0, c);
            Put(px, y1, c);
        }
        for (int py = y0; py <= y1; ++py) {
            Put(x0, py, c);
            Put(x1, py, c);
        }
    }
    // The radius is in pixels, not metres: 1 gives a 3 by 3 square, 3 gives 7 by 7.
    void Dot(float x, float z, int radius, Rgb c) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) Put(Px(x) + dx, Py(z) + dy, c);
    }
};

// Clamps before the cast, because a factor above 1 can push a channel past 255.
Rgb Shade(Rgb c, float f) {
    auto s = [f](unsigned char v) {
        return static_cast<unsigned char>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    return {s(c.r), s(c.g), s(c.b)};
}

// Tags are tested before groups, so a "Water" volume in the "FallVolumes" group is blue, not red.
Rgb VolumeColour(const Volume& v) {
    if (v.tag == "Water") return {40, 110, 190};
    if (v.tag == "Sand") return {240, 215, 120};
    if (v.tag == "Stunts") return {250, 120, 30};
    if (v.tag == "TrafficON") return {120, 120, 120};
    if (v.group == "FallVolumes") return {220, 30, 30};
    if (v.group == "ZoneEntries") return {255, 255, 255};
    return {250, 230, 40};  // guidance
}

Rgb PlaceColour(const Place& p) {
    if (p.group == "PuntosPruebas") return {200, 40, 200};
    if (p.group == "Radares") return {0, 220, 220};
    if (p.group == "CashBundles") return {40, 200, 40};
    if (p.group == "RespawnPoints") return {255, 90, 90};
    if (p.group == "MissionPoints") return {255, 160, 0};
    return {255, 255, 255};
}

}  // namespace

void PixelToWorld(int px, int py, float& x, float& z) {
    // The half pixel moves from the corner to the centre: pixel (0, 0) is x -2798, z 1798, which
    // Px and Py map back to (0, 0).
    x = kExtent.minX + (static_cast<float>(px) + 0.5f) * kMetresPerPixel;
    z = kExtent.maxZ - (static_cast<float>(py) + 0.5f) * kMetresPerPixel;
}

MapImage DrawWorldMap() {
    const Layout& w = TheLayout();
    MapImage img;
    // 2700 m by 3900 m at 4 m a pixel gives 675 by 975.
    img.width = static_cast<int>(kExtent.width() / kMetresPerPixel);
    img.height = static_cast<int>(kExtent.depth() / kMetresPerPixel);
    img.rgb.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3, 20);
    Canvas c{img};
    for (const Slab& s : w.ground) c.Fill(s.area, s.top < 0 ? Rgb{25, 30, 40} : SurfaceColor(s.surface));
    for (const Volume& v : w.volumes)
        if (v.tag == "Water") c.Fill(v.area, VolumeColour(v));
    // The OffRoad's hills, shaded by height.
    for (const Heightfield& h : w.heightfields)
        for (int py = c.Py(h.area.maxZ); py <= c.Py(h.area.minZ); ++py)
            for (int px = c.Px(h.area.minX); px <= c.Px(h.area.maxX); ++px) {
                float x, z;
                PixelToWorld(px, py, x, z);
                // The inclusive pixel range can reach past the field's edge, so heights are read
                // only at centres inside it.
                if (!h.area.Contains(x, z)) continue;
                c.Put(px, py, Shade(SurfaceColor(Surface::Dirt), 0.85f + h.Height(x, z) / 25));
            }
    for (const Volume& v : w.volumes)
        if (v.tag == "Sand") c.Fill(v.area, VolumeColour(v));
    for (const Road& r : w.roads) c.Fill(r.area(), SurfaceColor(r.surface));
    for (const Block& b : w.blocks) {
        if (b.surface == Surface::Curb) continue;
        // Taller buildings come out lighter: 40 m gives a factor of 1.0, 100 m gives 1.3.
        c.Fill(b.area, b.surface == Surface::Building ? Shade(SurfaceColor(b.surface), 0.8f + b.height / 200)
                                                      : SurfaceColor(b.surface));
    }
    for (const Ramp& r : w.ramps) c.Fill(r.area(), SurfaceColor(Surface::Ramp));
    for (const Volume& v : w.volumes)
        if (v.tag != "Water" && v.tag != "Sand") c.Outline(v.area, VolumeColour(v));
    for (const StreamingVolume& s : w.streaming) c.Outline(s.area, {150, 220, 255});
    // Grown by one pixel, so the frame lies just outside the zone's own edge pixels.
    for (const ZoneArea& z : w.zones) c.Outline(z.bounds.Grown(kMetresPerPixel), {255, 255, 255});
    for (const Place& p : w.places) c.Dot(p.position.x, p.position.z, p.name == "SpawnPoint" ? 3 : 1, PlaceColour(p));
    return img;
}

}  // namespace brontavel::world
