/*
 * Writes the world layout as Markdown tables and converts images to and from a small subset of
 * PNG. Encoding puts a filter byte before the pixels of a row, compresses the rows with zlib and
 * wraps them in checksummed chunks; decoding walks the chunks, checks them and undoes the same
 * steps. Decoding takes no pixel format or row filter other than the ones encoding writes, so a
 * change to one side needs the matching change in the other.
 */
#include "tools/map_image.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "driving/race_courses.h"
#include "driving/world_layout.h"

namespace brontavel::tools {

namespace {

using namespace brontavel::world;
using brontavel::CourseLength;
using brontavel::RaceCourse;
using brontavel::RaceCourses;

// %g keeps six significant digits and drops trailing zeros: 40 prints as "40" and 0.05 as "0.05",
// while 1234567 would turn into 1.23457e+06.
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
    // These rows continue the volume table above, so they need the same six cells; the tag cell
    // stays empty.
    for (const StreamingVolume& s : w.streaming)
        out += "| " + s.name + " | " + std::string(SceneName(s.zone)) + " | | StreamingVolumes | " +
               R(s.area) + " | " + M(s.bottom) + " .. " + M(s.top) + " |\n";
    out += "\n| place | under | x, y, z | yaw | what |\n|---|---|---|---|---|\n";
    for (const Place& p : w.places)
        out += "| " + p.name + " | " + p.group + " | " + M(p.position.x) + ", " + M(p.position.y) +
               ", " + M(p.position.z) + " | " + M(p.yaw) + " | " + p.what + " |\n";
    out += "\n| race | zone | line through (x, z) | corners | laps | checkpoints a lap | length | what |\n"
           "|---|---|---|---|---|---|---|---|\n";
    for (const RaceCourse& c : RaceCourses()) {
        std::string line;
        // The separator goes in front of all but the first corner: (10, 20) and (30, 20) give "10,
        // 20; 30, 20". The second component holds z.
        for (const auto& p : c.corners) line += (line.empty() ? "" : "; ") + M(p.x) + ", " + M(p.y);
        out += "| Race" + std::to_string(c.number) + " | " + std::string(SceneName(c.zone)) + " | " +
               line + " | r " + M(c.cornerRadius) + " | " + std::to_string(c.laps) + " | " +
               std::to_string(c.checkpointsPerLap) + " | " + M(std::round(CourseLength(c))) + " m | " +
               c.what + " |\n";
    }
    return out;
}

namespace {

// High byte first, as PNG wants: 0x01020304 is appended as 1, 2, 3, 4.
void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
    // The bytes are widened before the shift; left as they are they would become signed ints, and
    // 0x80 shifted by 24 does not fit one.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    // The length field counts the data alone and the checksum covers type and data but not the
    // length, so start is taken after the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, static_cast<std::uint32_t>(
                  crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Lays the pixels out as PNG compresses them, one filter byte and then the row. An image 2 pixels
// wide has a stride of 6 and takes 7 bytes a row.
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
    // size goes in as the room available, which compressBound makes enough for the worst case, and
    // comes back as the bytes used. The resize below cuts off the unused tail, which would
    // otherwise end up in the chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

// A false result can leave the size in out already changed, so callers should use out only after
// true.
bool DecodePng(const std::vector<std::uint8_t>& file, Image& out) {
    // 25 is a whole IHDR chunk: 4 bytes of length, 4 of type, 13 of data and 4 of checksum.
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    std::vector<std::uint8_t> packed;
    size_t at = 8;
    // 12 bytes are the length, type and checksum that surround the data, so an empty chunk still
    // fits. After the 13-byte IHDR at 8 the next chunk starts at 33.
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
            // PNG may split one zlib stream over several IDAT chunks, so the pieces are joined
            // before unpacking.
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    const size_t stride = static_cast<size_t>(out.width) * 3;
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<size_t>(out.height));
    uLongf size = static_cast<uLongf>(raw.size());
    // Too much data makes uncompress fail and too little leaves size short, so the stream has to
    // match the header's dimensions exactly.
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        size != raw.size())
        return false;
    out.rgb.clear();
    for (int y = 0; y < out.height; ++y) {
        const auto* row = raw.data() + static_cast<size_t>(y) * (stride + 1);
        // Row bytes are copied as they are, with no filter undone, so a row with another filter
        // type is refused.
        if (row[0] != 0) return false;
        out.rgb.insert(out.rgb.end(), row + 1, row + 1 + stride);
    }
    return true;
}

}  // namespace brontavel::tools
