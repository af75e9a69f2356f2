#pragma once
// What each stored customization index does to a car object: paint finishes on the two
// shaders, paint colour, designs, rim sets and rim colour, spoilers and flame colours. Both
// customization families (garage controller and driving applier) apply these looks.
// Every look takes a stored index and applies nothing for a value outside its range.
#include <array>
#include <string>

#include "cars/palettes.h"
#include "cars/definitions.h"
#include "engine/material.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "driving/car_nitro.h"

namespace engine {
class Runtime;
}

namespace brontavel {

// Our car-paint shader and its properties. The wheel material uses it too (paint colour for
// the rim colour, diffuse texture for the rim texture).
namespace carpaint {
inline constexpr const char* kName = "Brontavel/CarPaint";
inline constexpr const char* kPaintColor = "_PaintColor";
inline constexpr const char* kDiffuse = "_Diffuse";
inline constexpr const char* kMatCap = "_MatCap";
inline constexpr const char* kReflection = "_Reflection";  // strength, 0 for none
inline constexpr const char* kReflectionMap = "_ReflectionMap";
}  // namespace carpaint

// Registers the car-paint shader in the run (once) and returns it.
engine::ShaderRef CarPaintShader(engine::Runtime& rt);
engine::ShaderRef StandardShader(engine::Runtime& rt);

// Finish values that differ between the garage and the driving scene.
struct FinishValues {
    float chromeSmoothness;
    bool bodyTextureAsMainTexture;  // chrome and satin also take the body texture
};
inline constexpr FinishValues kGarageFinish{1.0f, true};
inline constexpr FinishValues kDrivingFinish{0.9f, false};

// Coins a paint purchase costs with a finish: 150 gloss and matte, 200 metallic, chrome and
// satin; 0 for a value outside 0..4.
int PaintPrice(int finish);

// The look set of one car object: materials, shaders, textures, palettes and the objects
// that the looks switch. Index k of an array is the 1-based name k + 1 (C[0] is C1,
// Textura[0] is Textura1, Aleron[0] is Aleron1); Llantas[(set - 1) * 4 + wheel - 1] is
// Llantas<set>0<wheel>.
struct CarLook {
    engine::MaterialRef PaintMat, WheelMat;
    engine::ShaderRef StandartShader, CarPaintShader;
    engine::TextureRef m_Normal, m_Metal, NormalCarTexture;
    engine::CubemapRef ReflectionCity;
    std::array<engine::TextureRef, kDesignCount> Textura{};
    std::array<engine::TextureRef, kRimSetCount> m_wheel{};
    std::array<engine::Ref<engine::GameObject>, kRimSetCount * kWheelsPerSet> Llantas{};
    RimColours C{};
    PaintColours PC{};
    std::array<engine::Ref<engine::GameObject>, kMaxSpoilers> Aleron{};

    // Looks both shaders up by name.
    void LookUpShaders(engine::Runtime& rt);
};

// "Llantas<set>0<wheel>", set 1..10, wheel 1..4.
std::string RimObjectName(int set, int wheel);

// Finish f (0..4): switches the paint shader and writes its settings. The diffuse texture is
// left alone. With body texture, chrome and satin may also take it as main texture.
bool ApplyFinish(CarLook& look, int finish, const FinishValues& values, bool bodyTexture);
// Paint colour k (0..29) into the colour property of finish f: the car-paint paint colour
// for 0, 1 and 3, the standard albedo colour for 2 and 4, nothing for another finish.
bool ApplyPaintColour(CarLook& look, int finish, int colour);
// Design n (1..15): car-paint shader, plain matcap, no reflection, paint colour PC1 and the
// design as diffuse texture.
bool ApplyDesign(CarLook& look, int design);
// The diffuse texture while no design is on.
void ApplyNoDesignMap(CarLook& look, NoDesignMap map);
// Rim set k (0..9): its four objects shown, the other 36 hidden, its texture on the wheels.
bool ApplyRimSet(CarLook& look, int set);
// Rim colour k (0..14) on the wheel material.
bool ApplyRimColour(CarLook& look, int colour);
// Spoiler n: 0 hides all, 1..count shows only that one; another value changes nothing.
bool ApplySpoiler(CarLook& look, int spoiler, int spoilerCount);

// Garage flames: colour k (0..4) becomes `current`; then both systems start with `current`.
void ApplyGarageFlame(const FlameColours& palette, int colour, engine::Color& current,
                      const engine::Ref<engine::ParticleSystem>& first,
                      const engine::Ref<engine::ParticleSystem>& second);
// Driving flames: colour k (0..4) becomes the boost flame colour of the exhausts given.
bool ApplyBoostFlame(const FlameColours& palette, int colour,
                     const engine::Ref<ExhaustFlame>& first,
                     const engine::Ref<ExhaustFlame>& second);

}  // namespace brontavel
