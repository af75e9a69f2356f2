// The paint panel's swatches as a player reads them: in every finish, each swatch shows the
// colour the body takes when it is clicked (the swatch under its finish overlay, blended as
// the window draws them).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "cars/palettes.h"
#include "tests/harness.h"

namespace {

using brontavel::kPaintColourCount;
using brontavel::testing::Session;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// "NAME: fill F colour R G B A"
Rgba ColourOf(const std::string& out, const std::string& name) {
    const size_t at = out.find(name + ": fill ");
    EXPECT_NE(at, std::string::npos) << name << "\n" << out;
    Rgba c;
    if (at == std::string::npos) return c;
    std::istringstream in(out.substr(out.find("colour", at) + 6));
    in >> c.r >> c.g >> c.b >> c.a;
    return c;
}

// "looks paint=#RRGGBB ..."
std::array<int, 3> PaintOf(const std::string& out) {
    const size_t at = out.find("paint=#");
    EXPECT_NE(at, std::string::npos) << out;
    if (at == std::string::npos) return {};
    const int v = std::stoi(out.substr(at + 7, 6), nullptr, 16);
    return {(v >> 16) & 255, (v >> 8) & 255, v & 255};
}

TEST(GarageSwatches, EachSwatchShowsTheColourTheBodyTakesInEveryFinish) {
    Session s;
    s.Run("set Privacy int:1\nset firstCoins int:1\nset coins int:100000\nset unlockCar1 int:1\n"
          "wait 1\nclick ClickGarage\nwait 1\nclick BNextCar\nwait 0.5\nclick BCustomize\nwait 1\n"
          "click ClickPintura\nwait 2\n");
    const struct {
        const char* button;
        const char* finish;
    } kFinishes[] = {{"Brillo", "gloss"},
                     {"Metalizada", "metallic"},
                     {"Cromada", "chrome"},
                     {"Mate", "matte"},
                     {"Satinado", "satin"}};
    for (const auto& f : kFinishes) {
        s.Run(std::string("click ") + f.button + "\nframes 1\n");
        for (int k = 1; k <= kPaintColourCount; ++k) {
            const std::string n = std::to_string(k);
            const std::string out = s.Run("fill BP" + n + "\nfill IB" + n + "\nclick BP" + n + "\nlooks Car1\n");
            ASSERT_NE(out.find(std::string("finish=") + f.finish), std::string::npos) << out;
            // The overlay over its swatch, as drawn.
            const Rgba swatch = ColourOf(out, "BP" + n), overlay = ColourOf(out, "IB" + n);
            const float shown[3] = {swatch.r * (1 - overlay.a) + overlay.r * overlay.a,
                                    swatch.g * (1 - overlay.a) + overlay.g * overlay.a,
                                    swatch.b * (1 - overlay.a) + overlay.b * overlay.a};
            const std::array<int, 3> body = PaintOf(out);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(shown[ch] * 255, body[static_cast<size_t>(ch)], 3)
                    << f.finish << " BP" << k << " channel " << ch << "\n" << out;
        }
    }
}

}  // namespace
