#pragma once
// What the world_map tool writes: the world's picture as a PNG file (the picture itself is
// drawn by driving/world_map.h) and the layout as Markdown tables.
#include <cstdint>
#include <string>
#include <vector>

#include "driving/world_map.h"

namespace brontavel::tools {

using Image = world::MapImage;
using world::DrawWorldMap;
using world::PixelToWorld;

inline constexpr float kMetresPerPixel = world::kMapMetresPerPixel;

// The layout as Markdown tables: zones, roads, volumes and named places.
std::string LayoutTables();

// The PNG file of an image (8-bit RGB, no filter, deflate).
std::vector<std::uint8_t> EncodePng(const Image& image);
// The pixels of a PNG that EncodePng wrote; false when it is not such a file.
bool DecodePng(const std::vector<std::uint8_t>& file, Image& out);

}  // namespace brontavel::tools
