#pragma once
// The top-down picture of the world, drawn from the layout: land, water, roads, buildings,
// ramps, volumes and named places, north up. It is the minimap's background, and the
// world_map tool writes it as the scenes' map picture.
#include <cstdint>
#include <vector>

#include "driving/world_layout.h"

namespace brontavel::world {

struct MapImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top (north), 3 bytes a pixel
};

// The picture of the whole layout, kMapMetresPerPixel a pixel over kMapExtent.
MapImage DrawWorldMap();
// World (x, z) of a pixel's centre.
void PixelToWorld(int px, int py, float& x, float& z);

}  // namespace brontavel::world
