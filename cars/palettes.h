#pragma once
// The colour palettes of the customization: rim colours, paint colours and nitro flame
// colours. The garage swatches are coloured from them and every driving applier holds them,
// so a stored palette index names the same colour in both scenes.
#include <array>

#include "engine/color.h"
#include "engine/material.h"

namespace brontavel {

inline constexpr int kRimColourCount = 15;
inline constexpr int kPaintColourCount = 30;
inline constexpr int kFlameColourCount = 5;

using RimColours = std::array<engine::Color, kRimColourCount>;      // C1..C15
using PaintColours = std::array<engine::Color, kPaintColourCount>;  // PC1..PC30
using FlameColours = std::array<engine::Color, kFlameColourCount>;  // colour 0..4

// The one palette table, as assets of a run (rt.Get<CarPalettes>()).
class CarPalettes {
  public:
    CarPalettes();

    const engine::PaletteRef& rims() const { return rims_; }
    const engine::PaletteRef& paints() const { return paints_; }
    const engine::PaletteRef& flames() const { return flames_; }

    RimColours RimArray() const;
    PaintColours PaintArray() const;
    FlameColours FlameArray() const;

  private:
    engine::PaletteRef rims_, paints_, flames_;
};

}  // namespace brontavel
