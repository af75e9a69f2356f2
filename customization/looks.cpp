/*
 * Turns stored customization numbers into changes on a car's materials, objects and flames. The
 * functions keep no state of their own: they write through the CarLook or the references handed
 * in. LookUpShaders has to run before a finish or a design, because both assign the shaders it
 * stores in the look. The finish decides which shader is on, so the paint colour must be applied
 * with the same finish number. A design replaces finish and colour together.
 */
#include "customization/looks.h"

#include "engine/runtime.h"

namespace brontavel {

namespace {

// Both ends count as inside, so zero-based indices are checked up to count - 1 and one-based ones
// up to count.
bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// The index is not checked here, and a negative one would become a huge size_t, so callers test
// the range first.
template <typename Array>
const auto& At(const Array& a, int index) {
    return a[static_cast<size_t>(index)];
}

// Leaves paint colour, diffuse and reflection map as they were; callers that need those set them
// afterwards.
void CarPaint(engine::Material& m, const CarLook& look, const engine::TextureRef& matcap,
              float reflection) {
    m.SetShader(look.CarPaintShader);
    m.SetTexture(carpaint::kMatCap, matcap);
    m.SetFloat(carpaint::kReflection, reflection);
}

}  // namespace

engine::ShaderRef CarPaintShader(engine::Runtime& rt) {
    auto& shaders = rt.Get<engine::Shaders>();
    // Looked up first, so that a second car gets the shader already registered instead of
    // registering it again.
    if (auto found = shaders.Find(carpaint::kName)) return found;
    return shaders.Register({carpaint::kName,
                             {carpaint::kPaintColor, carpaint::kDiffuse, carpaint::kMatCap,
                              carpaint::kReflection, carpaint::kReflectionMap}});
}

engine::ShaderRef StandardShader(engine::Runtime& rt) {
    return rt.Get<engine::Shaders>().Find(engine::Shaders::kStandard);
}

void CarLook::LookUpShaders(engine::Runtime& rt) {
    StandartShader = StandardShader(rt);
    // The namespace is spelled out because the member CarPaintShader hides the function of the
    // same name here.
    CarPaintShader = brontavel::CarPaintShader(rt);
}

int PaintPrice(int finish) {
    switch (finish) {
        case 0:
        case 3:
            return 150;
        case 1:
        case 2:
        case 4:
            return 200;
        default:
            return 0;
    }
}

std::string RimObjectName(int set, int wheel) {
    // Both numbers are one-based: set 3, wheel 2 gives "Llantas302", and set 10, wheel 4 gives
    // "Llantas1004". A stored rim index of 2 therefore belongs to the name with set 3.
    return "Llantas" + std::to_string(set) + "0" + std::to_string(wheel);
}

bool ApplyFinish(CarLook& look, int finish, const FinishValues& values, bool bodyTexture) {
    engine::Material* m = look.PaintMat.get();
    if (!m || !InRange(finish, 0, kFinishCount - 1)) return false;
    // Both the caller and the scene must ask for it; with kDrivingFinish the main texture is left
    // alone whatever the caller passes.
    const bool mainTexture = bodyTexture && values.bodyTextureAsMainTexture;
    switch (finish) {
        case 0:  // gloss
            CarPaint(*m, look, look.m_Normal, 0.3f);
            m->SetCubemap(carpaint::kReflectionMap, look.ReflectionCity);
            break;
        case 1:  // metallic
            CarPaint(*m, look, look.m_Metal, 0.3f);
            m->SetCubemap(carpaint::kReflectionMap, look.ReflectionCity);
            break;
        case 2:  // chrome
            m->SetShader(look.StandartShader);
            m->SetFloat(engine::Shaders::kMetallic, 1);
            m->SetFloat(engine::Shaders::kGlossiness, values.chromeSmoothness);
            if (mainTexture) m->SetTexture(engine::Shaders::kMainTex, look.NormalCarTexture);
            break;
        case 3:  // matte
            // Differs from gloss only in the reflection strength, 0 instead of 0.3.
            CarPaint(*m, look, look.m_Normal, 0);
            m->SetCubemap(carpaint::kReflectionMap, look.ReflectionCity);
            break;
        case 4:  // satin
            m->SetShader(look.StandartShader);
            m->SetFloat(engine::Shaders::kMetallic, 0);
            m->SetFloat(engine::Shaders::kGlossiness, 0.5f);
            if (mainTexture) m->SetTexture(engine::Shaders::kMainTex, look.NormalCarTexture);
            break;
    }
    return true;
}

bool ApplyPaintColour(CarLook& look, int finish, int colour) {
    engine::Material* m = look.PaintMat.get();
    if (!m || !InRange(colour, 0, kPaintColourCount - 1)) return false;
    const engine::Color c = At(look.PC, colour);
    // The two shaders keep their colour under different property names, so the finish picks the
    // one its shader uses.
    switch (finish) {
        case 0:
        case 1:
        case 3:
            m->SetColor(carpaint::kPaintColor, c);
            return true;
        case 2:
        case 4:
            m->SetColor(engine::Shaders::kColor, c);
            return true;
        default:
            return false;
    }
}

bool ApplyDesign(CarLook& look, int design) {
    engine::Material* m = look.PaintMat.get();
    if (!m || !InRange(design, 1, kDesignCount)) return false;
    // Forces the car-paint shader even over chrome or satin, because the design goes into that
    // shader's diffuse property.
    CarPaint(*m, look, look.m_Normal, 0);
    m->SetColor(carpaint::kPaintColor, look.PC[0]);
    // Designs are one-based: design 15 takes Textura[14].
    m->SetTexture(carpaint::kDiffuse, At(look.Textura, design - 1));
    return true;
}

void ApplyNoDesignMap(CarLook& look, NoDesignMap map) {
    engine::Material* m = look.PaintMat.get();
    if (!m) return;
    switch (map) {
        case NoDesignMap::BodyTexture:
            m->SetTexture(carpaint::kDiffuse, look.NormalCarTexture);
            break;
        case NoDesignMap::Cleared:
            m->SetTexture(carpaint::kDiffuse, nullptr);
            break;
        // A design's texture applied earlier stays on the material in this case.
        case NoDesignMap::Kept:
            break;
    }
}

bool ApplyRimSet(CarLook& look, int set) {
    if (!InRange(set, 0, kRimSetCount - 1)) return false;
    // Integer division gives each object's set: index 13 is 13 / 4 = 3, so it shows only for set
    // 3. The loop visits the whole array, which hides the previous set as well.
    for (size_t i = 0; i < look.Llantas.size(); ++i)
        if (auto* o = look.Llantas[i].get())
            o->SetActive(static_cast<int>(i) / kWheelsPerSet == set);
    if (auto* m = look.WheelMat.get()) m->SetTexture(carpaint::kDiffuse, At(look.m_wheel, set));
    return true;
}

bool ApplyRimColour(CarLook& look, int colour) {
    if (!InRange(colour, 0, kRimColourCount - 1)) return false;
    // A missing wheel material still counts as success; the result tells only whether the colour
    // was in range.
    if (auto* m = look.WheelMat.get()) m->SetColor(carpaint::kPaintColor, At(look.C, colour));
    return true;
}

bool ApplySpoiler(CarLook& look, int spoiler, int spoilerCount) {
    // Capped so that no number is accepted beyond the objects the array can hold.
    if (spoilerCount > kMaxSpoilers) spoilerCount = kMaxSpoilers;
    if (!InRange(spoiler, 0, spoilerCount)) return false;
    // Runs over all slots, not just the car's count. Spoiler 2 shows index 1, and 0 matches no
    // slot, so everything is hidden.
    for (int i = 0; i < kMaxSpoilers; ++i)
        if (auto* o = At(look.Aleron, i).get()) o->SetActive(i + 1 == spoiler);
    return true;
}

void ApplyGarageFlame(const FlameColours& palette, int colour, engine::Color& current,
                      const engine::Ref<engine::ParticleSystem>& first,
                      const engine::Ref<engine::ParticleSystem>& second) {
    // A colour outside the range keeps `current`, which is still written to both systems below.
    if (InRange(colour, 0, kFlameColourCount - 1)) current = At(palette, colour);
    for (auto* ps : {first.get(), second.get()})
        if (ps) ps->main.startColor = current;
}

bool ApplyBoostFlame(const FlameColours& palette, int colour,
                     const engine::Ref<ExhaustFlame>& first,
                     const engine::Ref<ExhaustFlame>& second) {
    // Unlike the garage flames, a colour outside the range leaves the exhausts untouched.
    if (!InRange(colour, 0, kFlameColourCount - 1)) return false;
    for (auto* exhaust : {first.get(), second.get()})
        if (exhaust) exhaust->boostFlameColor = At(palette, colour);
    return true;
}

}  // namespace brontavel
