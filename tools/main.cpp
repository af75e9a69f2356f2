// world_map OUT.png: writes the top-down picture of the world.
// world_map --tables: prints the layout's tables (zones, roads, volumes, places) as Markdown.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "tools/map_image.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--tables") {
        std::cout << brontavel::tools::LayoutTables();
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: world_map OUT.png | world_map --tables\n");
        return 2;
    }
    const auto png = brontavel::tools::EncodePng(brontavel::tools::DrawWorldMap());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return out ? 0 : 1;
}
