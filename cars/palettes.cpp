#include "cars/palettes.h"

#include <algorithm>
#include <memory>

namespace brontavel {

namespace {

constexpr engine::Color Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, 1.0f};
}

constexpr RimColours kRims{{
    Rgb(200, 200, 205),
    Rgb(30, 30, 32),
    Rgb(160, 120, 40),
    Rgb(190, 30, 30),
    Rgb(20, 70, 170),
    Rgb(240, 240, 240),
    Rgb(90, 90, 95),
    Rgb(230, 170, 20),
    Rgb(120, 80, 50),
    Rgb(20, 140, 60),
    Rgb(240, 110, 20),
    Rgb(110, 40, 150),
    Rgb(0, 170, 190),
    Rgb(230, 80, 150),
    Rgb(150, 160, 60),
}};

constexpr PaintColours kPaints{{
    Rgb(245, 245, 245), Rgb(15, 15, 18),    Rgb(190, 190, 195), Rgb(110, 112, 118),
    Rgb(200, 20, 25),   Rgb(120, 10, 20),   Rgb(240, 100, 20),  Rgb(250, 200, 0),
    Rgb(240, 230, 140), Rgb(130, 200, 40),  Rgb(20, 120, 50),   Rgb(10, 60, 35),
    Rgb(40, 200, 200),  Rgb(0, 110, 200),   Rgb(15, 40, 110),   Rgb(90, 150, 230),
    Rgb(100, 40, 160),  Rgb(60, 20, 90),    Rgb(230, 90, 170),  Rgb(250, 170, 200),
    Rgb(130, 80, 40),   Rgb(190, 150, 100), Rgb(80, 60, 45),    Rgb(160, 170, 130),
    Rgb(85, 95, 60),    Rgb(255, 130, 110), Rgb(170, 220, 210), Rgb(210, 180, 60),
    Rgb(140, 0, 60),    Rgb(50, 50, 60),
}};

constexpr FlameColours kFlames{{
    Rgb(255, 120, 20),
    Rgb(40, 120, 255),
    Rgb(200, 40, 255),
    Rgb(40, 255, 90),
    Rgb(255, 40, 60),
}};

template <std::size_t N>
engine::PaletteRef Make(const char* name, const std::array<engine::Color, N>& colours) {
    return std::make_shared<const engine::Palette>(
        engine::Palette{name, std::vector<engine::Color>(colours.begin(), colours.end())});
}

template <std::size_t N>
std::array<engine::Color, N> ToArray(const engine::Palette& p) {
    std::array<engine::Color, N> out{};
    std::copy_n(p.colors.begin(), std::min(N, p.colors.size()), out.begin());
    return out;
}

}  // namespace

CarPalettes::CarPalettes()
    : rims_(Make("RimColours", kRims)),
      paints_(Make("PaintColours", kPaints)),
      flames_(Make("FlameColours", kFlames)) {}

RimColours CarPalettes::RimArray() const {
    return ToArray<kRimColourCount>(*rims_);
}
PaintColours CarPalettes::PaintArray() const {
    return ToArray<kPaintColourCount>(*paints_);
}
FlameColours CarPalettes::FlameArray() const {
    return ToArray<kFlameColourCount>(*flames_);
}

}  // namespace brontavel
