#include "tools/map_image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "driving/world_layout.h"

namespace brontavel::tools {

namespace {

using namespace brontavel::world;

constexpr Rect kExtent = kMapExtent;

struct Canvas {
    Image& img;
    void Put(int px, int py, Rgb c) {
        if (px < 0 || py < 0 || px >= img.width || py >= img.height) return;
        auto* p = &img.rgb[(static_cast<size_t>(py) * static_cast<size_t>(img.width) +
                            static_cast<size_t>(px)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    int Px(float x) const { return static_cast<int>(std::floor((x - kExtent.minX) / kMetresPerPixel)); }
    int Py(float z) const { return static_cast<int>(std::floor((kExtent.maxZ - z) / kMetresPerPixel)); }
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
    void Dot(float x, float z, int radius, Rgb c) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) Put(Px(x) + dx, Py(z) + dy, c);
    }
};

Rgb Shade(Rgb c, float f) {
    auto s = [f](unsigned char v) {
        return static_cast<unsigned char>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    return {s(c.r), s(c.g), s(c.b)};
}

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
    x = kExtent.minX + (static_cast<float>(px) + 0.5f) * kMetresPerPixel;
    z = kExtent.maxZ - (static_cast<float>(py) + 0.5f) * kMetresPerPixel;
}

Image DrawWorldMap() {
    const Layout& w = TheLayout();
    Image img;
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
                if (!h.area.Contains(x, z)) continue;
                c.Put(px, py, Shade(SurfaceColor(Surface::Dirt), 0.85f + h.Height(x, z) / 25));
            }
    for (const Volume& v : w.volumes)
        if (v.tag == "Sand") c.Fill(v.area, VolumeColour(v));
    for (const Road& r : w.roads) c.Fill(r.area(), SurfaceColor(r.surface));
    for (const Block& b : w.blocks) {
        if (b.surface == Surface::Curb) continue;
        c.Fill(b.area, b.surface == Surface::Building ? Shade(SurfaceColor(b.surface), 0.8f + b.height / 200)
                                                      : SurfaceColor(b.surface));
    }
    for (const Ramp& r : w.ramps) c.Fill(r.area(), SurfaceColor(Surface::Ramp));
    for (const Volume& v : w.volumes)
        if (v.tag != "Water" && v.tag != "Sand") c.Outline(v.area, VolumeColour(v));
    for (const StreamingVolume& s : w.streaming) c.Outline(s.area, {150, 220, 255});
    for (const ZoneArea& z : w.zones) c.Outline(z.bounds.Grown(kMetresPerPixel), {255, 255, 255});
    for (const Place& p : w.places) c.Dot(p.position.x, p.position.z, p.name == "SpawnPoint" ? 3 : 1, PlaceColour(p));
    return img;
}

namespace {

std::string M(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string R(const Rect& r) {
    return "x " + M(r.minX) + " .. " + M(r.maxX) + ", z " + M(r.minZ) + " .. " + M(r.maxZ);
}

}  // namespace

std::string LayoutTables() {
    const Layout& w = TheLayout();
    std::string out = "| zone | bounds |\n|---|---|\n";
    for (const ZoneArea& z : w.zones)
        out += "| " + std::string(SceneName(z.zone)) + " | " + R(z.bounds) + " |\n";
    out += "\n| road | from | to | width | lanes | surface |\n|---|---|---|---|---|---|\n";
    for (const Road& r : w.roads)
        out += "| " + r.name + (r.bridge ? " (bridge)" : "") + " | " + M(r.a.x) + ", " + M(r.a.y) +
               " | " + M(r.b.x) + ", " + M(r.b.y) + " | " + M(r.width) + " | " +
               std::to_string(r.lanes) + " | " + std::string(SurfaceName(r.surface)) + " |\n";
    out += "\n| volume | scene | tag | under | area | y |\n|---|---|---|---|---|---|\n";
    for (const Volume& v : w.volumes)
        out += "| " + v.name + " | " + std::string(SceneName(v.owner)) + " | \"" + v.tag + "\" | " +
               v.group + " | " + R(v.area) + " | " + M(v.bottom) + " .. " + M(v.top) + " |\n";
    for (const StreamingVolume& s : w.streaming)
        out += "| " + s.name + " | " + std::string(SceneName(s.zone)) + " | | StreamingVolumes | " +
               R(s.area) + " | " + M(s.bottom) + " .. " + M(s.top) + " |\n";
    out += "\n| place | under | x, y, z | yaw | what |\n|---|---|---|---|---|\n";
    for (const Place& p : w.places)
        out += "| " + p.name + " | " + p.group + " | " + M(p.position.x) + ", " + M(p.position.y) +
               ", " + M(p.position.z) + " | " + M(p.yaw) + " | " + p.what + " |\n";
    return out;
}

namespace {

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, static_cast<std::uint32_t>(
                  crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::vector<std::uint8_t> Rows(const Image& image) {
    const size_t stride = static_cast<size_t>(image.width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        const auto* row = image.rgb.data() + static_cast<size_t>(y) * stride;
        raw.insert(raw.end(), row, row + stride);
    }
    return raw;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    Be32(header, static_cast<std::uint32_t>(image.width));
    Be32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    Chunk(out, "IHDR", header);
    const std::vector<std::uint8_t> raw = Rows(image);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

bool DecodePng(const std::vector<std::uint8_t>& file, Image& out) {
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    std::vector<std::uint8_t> packed;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = ReadBe32(&file[at]);
        if (at + 12 + length > file.size()) return false;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* data = &file[at + 8];
        if (crc32(0, &file[at + 4], length + 4) != ReadBe32(data + length)) return false;
        if (type == "IHDR") {
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) return false;
            out.width = static_cast<int>(ReadBe32(data));
            out.height = static_cast<int>(ReadBe32(data + 4));
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    const size_t stride = static_cast<size_t>(out.width) * 3;
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<size_t>(out.height));
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        size != raw.size())
        return false;
    out.rgb.clear();
    for (int y = 0; y < out.height; ++y) {
        const auto* row = raw.data() + static_cast<size_t>(y) * (stride + 1);
        if (row[0] != 0) return false;
        out.rgb.insert(out.rgb.end(), row + 1, row + 1 + stride);
    }
    return true;
}

}  // namespace brontavel::tools
