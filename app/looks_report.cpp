/*
 * Describes a car as one line of text by reading its scene objects and materials, not any saved
 * choice. DescribeLooks finds the car and its "Body" and "Wheels" children, and gives up before
 * printing if the paint material or the wheels are missing. The helpers then work out the finish,
 * design, rims, spoiler and flame from material properties and from which numbered children are
 * switched on. Parts that cannot be determined are printed as "none".
 */
#include "app/looks_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "customization/looks.h"
#include "driving/car_additions.h"
#include "engine/particles.h"
#include "engine/render.h"

namespace brontavel {

namespace {

// Each channel is clamped before scaling, so it takes exactly two hex digits and the text fits the
// buffer with its terminator. Rounding is to the nearest step: 0.5 gives 127.5, then 128, printed
// as 80.
std::string Hex(engine::Color c) {
    auto channel = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return buf;
}

engine::Material* FirstMaterial(const engine::GameObject* o) {
    auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    return r && !r->materials.empty() ? r->materials.front().get() : nullptr;
}

// The number after `prefix` at the end of a texture's name ("Cars/M3/Design4" gives 4), or 0.
int NumberAfter(const engine::TextureRef& texture, std::string_view prefix) {
    if (!texture) return 0;
    std::string_view name = texture->name;
    const size_t at = name.rfind(prefix);
    if (at == std::string_view::npos) return 0;
    int n = 0;
    const char* first = name.data() + at + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, n);
    // The digits must run to the end of the name, so "Design4b" gives 0, as does a name that ends
    // right after the prefix.
    return ec == std::errc() && end == last ? n : 0;
}

// The one child shown among `<stem><k><suffix>`, k = 1..count; 0 for none or several.
int ShownChild(const engine::GameObject& parent, const std::string& stem, int count,
               const std::string& suffix = "") {
    int shown = 0;
    for (int k = 1; k <= count; ++k) {
        engine::Transform* t = parent.transform().Find(stem + std::to_string(k) + suffix);
        if (t && t->gameObject().activeSelf()) {
            // A second shown child makes the answer ambiguous, so the search stops with 0 and does
            // not favour the lower number.
            if (shown) return 0;
            shown = k;
        }
    }
    return shown;
}

struct Paint {
    std::string finish = "none", colour = "none";
    int design = 0;
};

// The car-paint finishes and designs, or chrome and satin on the standard shader.
Paint PaintOf(engine::Material& paint) {
    Paint p;
    // Car paint is tested first, and only counts when its matcap is set; otherwise the material
    // may still be read as a standard one below. A material that fits neither keeps the "none"
    // defaults.
    if (paint.HasProperty(carpaint::kPaintColor) && paint.IsSet(carpaint::kMatCap)) {
        p.design = NumberAfter(paint.GetTexture(carpaint::kDiffuse), "/Design");
        const engine::TextureRef matcap = paint.GetTexture(carpaint::kMatCap);
        // The metal matcap decides the finish before reflection is looked at, so a metallic paint
        // is never reported as gloss or matte.
        if (matcap && matcap->name.ends_with("/Metal"))
            p.finish = "metallic";
        else
            p.finish = paint.GetFloat(carpaint::kReflection) > 0 ? "gloss" : "matte";
        if (paint.IsSet(carpaint::kPaintColor))
            p.colour = Hex(paint.GetColor(carpaint::kPaintColor));
    } else if (paint.HasProperty(engine::Shaders::kMetallic)) {
        p.finish = paint.GetFloat(engine::Shaders::kMetallic) >= 0.5f ? "chrome" : "satin";
        if (paint.IsSet(engine::Shaders::kColor))
            p.colour = Hex(paint.GetColor(engine::Shaders::kColor));
    }
    return p;
}

// The nitro flame: the boost colour on the road, the particles' start colour in the garage.
std::string FlameOf(engine::GameObject& car) {
    // Only "Exhaust1" is read, and its ExhaustFlame takes precedence over a particle system on the
    // same object.
    if (engine::Transform* exhaust = car.transform().Find("Exhaust1")) {
        if (auto* f = exhaust->gameObject().GetComponent<ExhaustFlame>())
            return Hex(f->boostFlameColor);
        if (auto* p = exhaust->gameObject().GetComponent<engine::ParticleSystem>())
            return Hex(p->main.startColor);
    }
    return "none";
}

}  // namespace

bool DescribeLooks(engine::Runtime& rt, std::string_view name, std::ostream& out) {
    engine::GameObject* car = rt.Find(name);
    if (!car)  // a garage car not on display
        rt.ForEachObject([&](engine::GameObject& o) {
            // The !car test keeps the first object of that name; without it a later one would
            // replace it.
            if (!car && o.name() == name) car = &o;
        });
    engine::Transform* body = car ? car->transform().Find("Body") : nullptr;
    engine::Transform* wheels = car ? car->transform().Find("Wheels") : nullptr;
    engine::Material* paint = body ? FirstMaterial(&body->gameObject()) : nullptr;
    if (!paint || !wheels) return false;
    const Paint p = PaintOf(*paint);

    // Rims: the set whose four wheels show, its material's colour; plain wheels have no set.
    const int rims = ShownChild(wheels->gameObject(), "Llantas", kRimSetCount, "01");
    // The number of the set comes before the fixed "01": set 3 is read from "Llantas301". When no
    // single set shows, rims is 0 and "Wheel1" supplies the colour.
    engine::Transform* wheel =
        wheels->Find(rims ? "Llantas" + std::to_string(rims) + "01" : "Wheel1");
    engine::Material* rimMat = wheel ? FirstMaterial(&wheel->gameObject()) : nullptr;
    std::string rimColour = "none";
    // A rim material whose paint colour was not set leaves "none", so a default colour is not
    // reported as a chosen one.
    if (rimMat && rimMat->IsSet(carpaint::kPaintColor))
        rimColour = Hex(rimMat->GetColor(carpaint::kPaintColor));

    const int spoiler = ShownChild(*car, "Aleron", kMaxSpoilers);

    // Zero stands for "not found" in the helpers above, and the parts are numbered from 1, so zero
    // can safely be printed as "none".
    auto numberOrNone = [](int n) { return n > 0 ? std::to_string(n) : std::string("none"); };
    out << "looks paint=" << p.colour << " finish=" << p.finish
        << " design=" << numberOrNone(p.design) << " rims=" << numberOrNone(rims)
        << " rimcolor=" << rimColour << " spoiler=" << numberOrNone(spoiler)
        << " flame=" << FlameOf(*car) << "\n";
    return true;
}

}  // namespace brontavel
