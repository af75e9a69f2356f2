#pragma once
// The textures and the reflection map of each car's looks, made once per run and shared by
// its garage car and every spawned copy, so both scenes name the very same assets.
#include <array>
#include <map>
#include <string>

#include "cars/definitions.h"
#include "engine/material.h"
#include "engine/runtime.h"

namespace brontavel {

struct CarTextures {
    engine::TextureRef body;                       // NormalCarTexture; null for a car without one
    engine::TextureRef matcapNormal, matcapMetal;  // m_Normal, m_Metal
    engine::CubemapRef reflection;                 // ReflectionCity
    std::array<engine::TextureRef, kDesignCount> designs{};  // Textura1..Textura15
    std::array<engine::TextureRef, kRimSetCount> wheels{};   // m_wheel1..m_wheel10
};

class CarAssets {
  public:
    explicit CarAssets(engine::Runtime& rt) : rt_(rt) {}

    // The car's set, registered in Resources under "Cars/<model>/...", made on first use.
    const CarTextures& For(const CarDefinition& row);

  private:
    engine::Runtime& rt_;
    std::map<std::string, CarTextures, std::less<>> sets_;
};

}  // namespace brontavel
