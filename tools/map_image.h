#pragma once
// The top-down picture of the world, drawn from the layout: land, water, roads, buildings,
// ramps, volumes and named places, north up. It is also the minimap's background.
#include <cstdint>
#include <string>
#include <vector>

#include "driving/world_layout.h"

namespace brontavel::tools {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top (north), 3 bytes a pixel
};

inline constexpr float kMetresPerPixel = world::kMapMetresPerPixel;

// The picture of the whole layout.
Image DrawWorldMap();
// World (x, z) of a pixel's centre, and the pixel of a world point.
void PixelToWorld(int px, int py, float& x, float& z);

// The layout as Markdown tables: zones, roads, volumes and named places.
std::string LayoutTables();

// The PNG file of an image (8-bit RGB, no filter, deflate).
std::vector<std::uint8_t> EncodePng(const Image& image);
// The pixels of a PNG that EncodePng wrote; false when it is not such a file.
bool DecodePng(const std::vector<std::uint8_t>& file, Image& out);

}  // namespace brontavel::tools
