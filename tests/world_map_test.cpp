// The world map picture: drawn from the layout, and the committed file shows the same pixels.
#include <fstream>
#include <iterator>

#include "driving/world_layout.h"
#include "tools/map_image.h"
#include "tests/harness.h"

namespace {

using namespace brontavel::tools;
using brontavel::world::Rgb;

// Tries the pixels row by row and takes the first whose world point lies within half a pixel of
// (x, z) on both axes, so it needs only PixelToWorld and no inverse of it. A point exactly between
// two pixels goes to the one scanned first.
Rgb At(const Image& img, float x, float z) {
    for (int py = 0; py < img.height; ++py)
        for (int px = 0; px < img.width; ++px) {
            float wx, wz;
            PixelToWorld(px, py, wx, wz);
            if (std::abs(wx - x) <= kMetresPerPixel / 2 && std::abs(wz - z) <= kMetresPerPixel / 2) {
                const auto* p = &img.rgb[(static_cast<size_t>(py) * static_cast<size_t>(img.width) +
                                          static_cast<size_t>(px)) * 3];
                return {p[0], p[1], p[2]};
            }
        }
    // ADD_FAILURE marks the test failed but does not stop it, so a colour still has to be returned
    // and the caller's comparison runs on it.
    ADD_FAILURE() << x << "," << z << " is off the map";
    return {};
}

bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(WorldMap, TheCommittedPictureIsTheOneTheLayoutDraws) {
    // Binary mode keeps the bytes as they are; a newline translation would break the PNG signature
    // and the chunk checksums.
    std::ifstream in(BRONTAVEL_SOURCE_DIR "/scenes/world_map.png", std::ios::binary);
    ASSERT_TRUE(in) << "scenes/world_map.png is missing: run world_map scenes/world_map.png";
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    Image committed;
    ASSERT_TRUE(DecodePng(file, committed));
    const Image drawn = DrawWorldMap();
    EXPECT_EQ(committed.width, drawn.width);
    EXPECT_EQ(committed.height, drawn.height);
    // Pixels are compared, not file bytes, so a zlib that packs the same picture differently does
    // not fail this.
    EXPECT_TRUE(committed.rgb == drawn.rgb) << "the layout changed: run world_map scenes/world_map.png";
    // What it writes reads back the same.
    Image back;
    ASSERT_TRUE(DecodePng(EncodePng(drawn), back));
    EXPECT_TRUE(back.rgb == drawn.rgb);
}

TEST(WorldMap, RoadsWaterAndThePlayerStartAreWhereTheLayoutPutsThem) {
    using namespace brontavel::world;
    const Image img = DrawWorldMap();
    // North up, east right: the OffRoad lies above the City, the Port to its left.
    EXPECT_TRUE(Same(At(img, -1000, -310), SurfaceColor(Surface::Asphalt)));  // CityMain
    EXPECT_TRUE(Same(At(img, -819, 1300), SurfaceColor(Surface::Dirt)));      // a track
    EXPECT_TRUE(Same(At(img, -1700, -600), Rgb{40, 110, 190}));              // the channel
    EXPECT_TRUE(Same(At(img, PlayerSpawn().position.x, PlayerSpawn().position.z), Rgb{255, 255, 255}));
}

}  // namespace

namespace {

TEST(WorldMap, TheScenesReadmeHoldsTheLayoutTables) {
    std::ifstream in(BRONTAVEL_SOURCE_DIR "/scenes/README.md");
    ASSERT_TRUE(in);
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    // The marker includes its line break, so the text cut out below starts at the first character
    // of the tables.
    const std::string begin = "<!-- layout tables: world_map --tables -->\n";
    const size_t at = readme.find(begin);
    ASSERT_NE(at, std::string::npos);
    const size_t end = readme.find("<!-- end of layout tables -->", at);
    ASSERT_NE(end, std::string::npos);
    // The comparison is exact down to the last line break: the end marker must follow the final
    // table row directly, with no blank line between.
    EXPECT_EQ(readme.substr(at + begin.size(), end - at - begin.size()),
              brontavel::tools::LayoutTables())
        << "run world_map --tables into scenes/README.md";
}

}  // namespace
