/*
 * Supplies the front end's hooks with car meshes, materials, textures, sounds, decor and a chase
 * camera, built in code rather than loaded. InstallLooks stores these hooks in the FrontEndAssets
 * of the runtime, and from then on the front end's calls drive everything else. The mesh, flame
 * and lamp hooks first work out which model an object belongs to, by name, hierarchy or handling,
 * then look up that model's body. Car, rim and spoiler meshes go through a ModelCache kept in the
 * runtime, which also holds the chase camera's pose between calls. The mesh and texture hooks fall
 * back to the world's looks when the ones here yield nothing.
 */
#include "models/front_end_looks.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "customization/looks.h"
#include "driving/traffic.h"
#include "driving/world_layout.h"
#include "driving/world_map.h"
#include "engine/car.h"
#include "engine/car_camera.h"
#include "engine/vehicle.h"
#include "engine/render.h"
#include "models/car_models.h"
#include "models/world_looks.h"
#include "window/assets.h"
#include "window/renderer.h"

namespace brontavel::models {

namespace {

using engine::Color;
using window::MeshRef;

// A car's meshes, made once per run for each model.
struct CarParts {
    // A filled paint pointer also marks the whole set as built; see ModelCache::Car.
    MeshRef paint, glass, trim, lamps, tailLamps, chrome, tyres;
};

// Made once per run.
class ModelCache {
  public:
    explicit ModelCache(engine::Runtime&) {}
    // The key must spell out everything the mesh depends on, because make runs just while the
    // entry is empty and a later call with the same key gets the first mesh back whatever its own
    // make would build. A null result is not remembered as done, so the next call tries again.
    template <typename Make>
    MeshRef Get(const std::string& key, Make make) {
        auto& m = meshes_[key];
        if (!m) m = make();
        return m;
    }
    // The reference returned stays valid while other cars are added, since a std::map never moves
    // its elements. The body is read on the first call for a model and ignored after that.
    const CarParts& Car(const std::string& model, const CarBody& body) {
        auto& c = cars_[model];
        if (!c.paint) {
            CarMeshes m = BuildCar(body);
            auto ref = [](window::Mesh& mesh) { return std::make_shared<const window::Mesh>(std::move(mesh)); };
            // The order here must follow the fields of CarParts: they share one type, so two
            // swapped entries would still compile and, for example, draw the glass in the colour
            // of the trim.
            c = {ref(m.paint), ref(m.glass), ref(m.trim), ref(m.lamps), ref(m.tailLamps), ref(m.chrome), ref(m.tyres)};
        }
        return c;
    }

    // The chase view's last pose, eased from frame to frame.
    bool chasing = false;
    // One pose is shared by every camera that ChaseView serves. chaseAt and chaseYaw mean
    // something only while chasing is true; otherwise the next chase overwrites them with its
    // target.
    engine::Vector3 chaseAt{};
    float chaseYaw = 0;

  private:
    std::map<std::string, MeshRef> meshes_;
    std::map<std::string, CarParts> cars_;
};

// The everyday cars whose bodies the traffic drives.
constexpr std::string_view kTrafficModels[] = {"Golf", "Mini", "M3", "Cayenne", "Skyline", "Camaro", "Mustang"};

// The body of a model; a car the table does not know gets the Golf's.
const CarDefinition& DefinitionOf(std::string_view model) {
    if (const CarDefinition* d = FindDefinition(model)) return *d;
    // An empty model name ends here too, so callers may pass on ModelOf's result without checking
    // it. The table must hold a Golf for this to work.
    return RequireDefinition("Golf");
}

// The number after `prefix` in a name ("Aleron2" -> 2), or -1.
int NumberAfter(const std::string& name, std::string_view prefix, size_t digits = 0) {
    // A name that is just the prefix has no number. Since any non-digit also gives -1, callers can
    // tell a numbered part from other objects by a range check alone.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return -1;
    std::string rest = name.substr(prefix.size());
    // Here digits is the count of trailing characters to drop before reading. For "Llantas10_2"
    // with the prefix "Llantas" and digits 2, the rest "10_2" is cut to "10", giving 10.
    if (digits) rest = rest.substr(0, rest.size() > digits ? rest.size() - digits : 0);
    if (rest.empty()) return -1;
    for (char c : rest)
        if (c < '0' || c > '9') return -1;
    return std::stoi(rest);
}

// A physics car built without looks (an opponent, a police car) carries its model's handling:
// the model whose handling it has.
std::string ModelByHandling(const engine::CarController& c) {
    const engine::CarTuning& t = c.tuning();
    for (const CarDefinition& d : CarDefinitions()) {
        const Handling h = d.ResolvedHandling();
        // The three values must be exactly equal, with no tolerance, so a car whose tuning has
        // been changed in one of them no longer matches. If two models share all three, the one
        // earlier in the table wins.
        if (h.mass == t.mass && h.maxTorque == t.maxTorque && h.maxRpm == t.maxRpm) return std::string(d.model);
    }
    return "";
}

// Finds a car's model from the surest sign to the weakest: the mesh name on the car itself, then
// that of its "Body" child, then its handling. A Body with a renderer settles the matter even when
// its mesh name is empty; the handling is not tried after it. An empty result means unknown, which
// some callers treat as "do nothing" and others turn into the Golf through DefinitionOf.
std::string ModelOf(const engine::GameObject& car) {
    if (auto* r = car.GetComponent<engine::MeshRenderer>(); r && !r->meshName.empty()) return r->meshName;
    if (engine::Transform* body = car.transform().Find("Body"))
        if (auto* r = body->gameObject().GetComponent<engine::MeshRenderer>()) return r->meshName;
    if (auto* c = car.GetComponent<engine::CarController>()) return ModelByHandling(*c);
    return "";
}

// The painted panels become the main mesh and get no colour here, so that the car's material or a
// tint can decide it; the other parts carry fixed colours.
window::ObjectMesh CarBodyLook(ModelCache& cache, const std::string& model) {
    const CarDefinition& d = DefinitionOf(model);
    // The cache key is the name in the definition found, not the one asked for, so all unknown
    // models share the Golf's single set of meshes.
    const CarParts& c = cache.Car(std::string(d.model), d.body);
    window::ObjectMesh out;
    out.mesh = c.paint;
    out.parts.emplace_back(c.glass, Color{0.07f, 0.09f, 0.12f, 1});
    out.parts.emplace_back(c.trim, Color{0.045f, 0.045f, 0.05f, 1});
    out.parts.emplace_back(c.lamps, Color{1, 0.97f, 0.85f, 1});
    out.parts.emplace_back(c.tailLamps, Color{0.8f, 0.04f, 0.04f, 1});
    out.parts.emplace_back(c.chrome, Color{0.72f, 0.72f, 0.75f, 1});
    out.parts.emplace_back(c.tyres, Color{0.07f, 0.07f, 0.07f, 1});
    return out;
}

// The length matters: MeshFor takes the paint from the hash modulo this count and the model from
// the hash divided by 8, so a change in the number of colours should be matched there to keep the
// two choices independent.
constexpr Color kTrafficPaint[] = {{0.75f, 0.1f, 0.1f, 1}, {0.1f, 0.25f, 0.6f, 1}, {0.85f, 0.85f, 0.82f, 1},
                                   {0.2f, 0.2f, 0.22f, 1}, {0.9f, 0.7f, 0.1f, 1},  {0.2f, 0.5f, 0.3f, 1},
                                   {0.55f, 0.56f, 0.6f, 1}, {0.1f, 0.1f, 0.12f, 1}};

// Tries the cases in order and returns an empty look when none fits, which InstallLooks takes as
// the sign to ask the world's meshes instead. Traffic cars come first, so their names and mesh
// names never reach the later tests.
window::ObjectMesh MeshFor(engine::Runtime& rt, const engine::MeshRenderer& r) {
    auto& cache = rt.Get<ModelCache>();
    const engine::GameObject& o = r.gameObject();
    const std::string& name = o.name();
    if (o.GetComponent<TrafficCar>()) {
        // Hashing the name gives a traffic car the same body and paint on every call without
        // storing either. A hash of 83, for example, gives paint 83 % 8 = 3, and model (83 / 8) %
        // 7 = 3, the Cayenne.
        const size_t h = std::hash<std::string>{}(name);
        window::ObjectMesh out =
            CarBodyLook(cache, std::string(kTrafficModels[(h / 8) % std::size(kTrafficModels)]));
        out.tint = kTrafficPaint[h % std::size(kTrafficPaint)];
        return out;
    }
    const engine::Transform* parent = o.transform().parent();
    if (name == "Body" && r.shape == engine::MeshRenderer::Shape::Mesh) return CarBodyLook(cache, r.meshName);
    // A root that has a Body child is passed over here, because the child gets the body mesh
    // through the test above and the car would otherwise be drawn twice.
    if (r.shape == engine::MeshRenderer::Shape::Mesh && !r.meshName.empty() && o.transform().Find("Body") == nullptr &&
        name.starts_with("Car"))
        return CarBodyLook(cache, r.meshName);
    if (parent && parent->gameObject().name() == "Wheels") {
        const engine::Transform* car = parent->parent();
        const std::string model = car ? ModelOf(car->gameObject()) : "";
        const CarBody& body = DefinitionOf(model).body;
        // A rim is fitted to the wheel's own place on this body, so set, wheel and model all go
        // into the key: set 3 on wheel 2 of an M3 is "rim3:2:M3".
        auto rim = [&](int set, int wheel) -> window::ObjectMesh {
            return {cache.Get("rim" + std::to_string(set) + ":" + std::to_string(wheel) + ":" + model,
                              [&] { return RimMesh(set, WheelAt(body, wheel)); }),
                    {}, {}};
        };
        if (const int wheel = NumberAfter(name, "Wheel"); wheel >= 1 && wheel <= 4) return rim(0, wheel);
        // Seven letters, at least one digit of the set, one separator and the wheel digit make ten
        // characters. "Llantas3_2" is set 3 on wheel 2.
        if (name.starts_with("Llantas") && name.size() >= 10) {
            const int wheel = name.back() - '0';
            const int set = NumberAfter(name, "Llantas", 2);
            if (wheel >= 1 && wheel <= 4 && set >= 1 && set <= 10) return rim(set, wheel);
        }
    }
    if (const int n = NumberAfter(name, "Aleron"); n >= 1 && n <= 3 && parent) {
        const std::string model = ModelOf(parent->gameObject());
        return {cache.Get("spoiler" + std::to_string(n) + ":" + model,
                          [&] { return SpoilerMesh(n, DefinitionOf(model).body); }),
                {}, {}};
    }
    return {};
}

// The brake lights shine from their body's rear lamps.
bool FlareAt(const engine::GameObject& o, engine::Vector3& at) {
    const bool left = o.name() == "BrakeLightL";
    if (!left && o.name() != "BrakeLightR") return false;
    const engine::Transform* car = o.transform().parent();
    if (!car) return false;
    const std::string model = ModelOf(car->gameObject());
    // Unlike the meshes, a glow is not placed by the Golf's body when the model is unknown; the
    // caller gets false and its point is left untouched.
    if (model.empty()) return false;
    at = car->position() + car->rotation() * TailLampAt(DefinitionOf(model).body, left);
    return true;
}

// The exhausts' flames come out of their body's pipes, backwards.
bool EmitterFor(const engine::GameObject& o, engine::Vector3& at, engine::Vector3& dir) {
    const int n = NumberAfter(o.name(), "Exhaust");
    const engine::Transform* car = o.transform().parent();
    if ((n != 1 && n != 2) || !car) return false;
    const std::string model = ModelOf(car->gameObject());
    if (model.empty()) return false;
    const engine::Quaternion rot = car->rotation();
    // The offset is added before the rotation, so it stays in the car's local space and puts the
    // flame 0.05 behind the pipe's tip whichever way the car faces.
    at = car->position() + rot * (ExhaustAt(DefinitionOf(model).body, n) + engine::Vector3{0, 0, -0.05f});
    dir = rot * engine::Vector3{0, 0, -1};
    return true;
}

// Sorts the car paint into one of three finishes from what the material holds. The metallic test
// comes first, so a material with the Metal matcap is metallic whatever its reflection value.
window::SurfaceLook PaintLook(const engine::Material& m) {
    window::SurfaceLook l;
    l.color = m.GetColor(carpaint::kPaintColor, Color::White());
    l.texture = m.GetTexture(carpaint::kDiffuse);
    l.offset = m.GetTextureOffset(carpaint::kDiffuse);
    const engine::TextureRef matcap = m.GetTexture(carpaint::kMatCap);
    const float reflection = m.GetFloat(carpaint::kReflection, 0);
    if (matcap && matcap->name.ends_with("/Metal")) {  // metallic
        l.metallic = 0.7f, l.smoothness = 0.75f, l.reflection = 0.45f;
    } else if (reflection > 0) {  // gloss
        // A reflection of 1 gives 0.25 + 0.2 = 0.45, and values from 3.75 upwards are held at 1.
        l.metallic = 0, l.smoothness = 0.85f, l.reflection = std::min(1.0f, 0.25f + reflection * 0.2f);
    } else {  // matte
        l.metallic = 0, l.smoothness = 0.08f, l.reflection = 0;
    }
    return l;
}

window::SurfaceLook StandardLook(const engine::Material& m) {
    window::SurfaceLook l;
    l.color = m.GetColor(engine::Shaders::kColor, Color::White());
    l.texture = m.GetTexture(engine::Shaders::kMainTex);
    l.offset = m.GetTextureOffset(engine::Shaders::kMainTex);
    l.metallic = m.GetFloat(engine::Shaders::kMetallic, 0);
    l.smoothness = m.GetFloat(engine::Shaders::kGlossiness, 0.3f);
    // chrome mirrors the reflection cube; satin keeps a soft sheen
    l.reflection = l.metallic >= 0.5f ? 0.9f * l.smoothness : 0.15f * l.smoothness;
    // This has to follow the reflection, which is worked out from the uncapped smoothness. A
    // non-metal with glossiness 0.8 reflects 0.15 * 0.8 = 0.12 and then has its smoothness cut to
    // 0.45.
    if (l.metallic < 0.5f) l.smoothness = std::min(l.smoothness, 0.45f);
    return l;
}

// A design of 1..15 as pixels: white where the paint shows, dark where the design draws.
window::Pixels Design(int k) {
    window::Pixels p;
    p.width = p.height = 128;
    // Every byte starts at 255, alpha included, and the loop below writes just the three colour
    // bytes, so the whole picture stays opaque.
    p.rgba.assign(128 * 128 * 4, 255);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            bool ink = false;
            const float u = static_cast<float>(x) / 128, v = static_cast<float>(y) / 128;
            // Five patterns repeat over the fifteen designs, with k varying some of them. Design 7
            // gives (7 - 1) % 5 = 1, chequers; the stripe of designs 1, 6 and 11 has half-widths
            // of 0.04, 0.08 and 0.12 of the picture.
            switch ((k - 1) % 5) {
                case 0: ink = std::fabs(u - 0.5f) < 0.04f * static_cast<float>(1 + k / 5); break;  // stripe
                case 1: ink = ((x / 16) + (y / 16)) % 2 == 0 && v > 0.3f; break;                   // chequers
                case 2: ink = std::sin(u * 25 + v * 8 * static_cast<float>(k)) > 0.6f; break;      // waves
                case 3: ink = std::fmod(u + v, 0.25f) < 0.06f; break;                              // slashes
                case 4: ink = std::hypot(std::fmod(u * 4, 1) - 0.5f, std::fmod(v * 4, 1) - 0.5f) < 0.2f; break;
            }
            if (ink) {
                unsigned char* px = &p.rgba[static_cast<size_t>((y * 128 + x) * 4)];
                const unsigned char c = k > 10 ? 240 : 25;  // the last five draw in white on a tinted base
                px[0] = px[1] = px[2] = c;
            } else if (k > 10) {
                unsigned char* px = &p.rgba[static_cast<size_t>((y * 128 + x) * 4)];
                px[0] = px[1] = px[2] = 150;
            }
        }
    return p;
}

struct Rgb8 {
    unsigned char r, g, b;
};

// An arrowhead with a rim, pointing up from the middle of a clear square, so turned about its
// centre it points the way.
window::Pixels Arrowhead(Rgb8 fill, Rgb8 rim) {
    constexpr int kSize = 128;
    window::Pixels p;
    p.width = p.height = kSize;
    p.rgba.assign(kSize * kSize * 4, 0);
    // How far inside the arrowhead a point is (negative outside): below the two outer edges
    // from the tip (64, 8) to (20, 116) and (108, 116), above the notch up to (64, 88).
    auto inside = [](float x, float y) {
        // At height y the edge lies (y - 8) * 44 / 108 from the middle, so this is the horizontal
        // distance left to it: 44 at y = 116 on the centre line, and 0 at the tip.
        const float side = (y - 8) * 44.0f / 108 - std::fabs(x - 64);
        const float notch = (88 + std::fabs(x - 64) * 28.0f / 44) - y;
        // The factors turn a horizontal and a vertical distance into distances square to the
        // slanted edges: 108 / hypot(108, 44) is about 0.93 and 44 / hypot(44, 28) about 0.84.
        // This keeps the rim equally wide along both edges.
        return std::min(side * 0.93f, notch * 0.84f);
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Half a pixel is added to measure from the pixel's centre, which keeps the shape
            // symmetrical about x = 64.
            const float d = inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (d < 0) continue;
            unsigned char* px = &p.rgba[static_cast<size_t>((y * kSize + x) * 4)];
            const Rgb8 c = d < 5 ? rim : fill;
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 255;
        }
    return p;
}

// A round mark with a rim on a clear square: a coin, a pin seen from above.
window::Pixels Disc(Rgb8 fill, Rgb8 rim) {
    constexpr int kSize = 64;
    window::Pixels p;
    p.width = p.height = kSize;
    p.rgba.assign(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - 32, static_cast<float>(y) + 0.5f - 32);
            // The radius of 30 in a half-width of 32 leaves a clear border, and the rim takes the
            // outer 6 pixels of it.
            if (r > 30) continue;
            unsigned char* px = &p.rgba[static_cast<size_t>((y * kSize + x) * 4)];
            const Rgb8 c = r > 24 ? rim : fill;
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 255;
        }
    return p;
}

// The map's and the missions' marks, by the sprite names the scenes give them.
std::optional<window::Pixels> MarkFor(std::string_view name) {
    constexpr Rgb8 kDark{40, 30, 10}, kWhite{250, 250, 250};
    if (name == "MissionCompass") return Arrowhead({255, 176, 32}, kDark);   // amber, the way to a drop
    if (name == "PlayerIcon") return Arrowhead({40, 140, 255}, kWhite);     // the player's car, blue
    if (name == "MapArrow") return Arrowhead(kWhite, {40, 40, 50});         // towards the player's mark
    if (name == "CashIcon") return Disc({255, 200, 40}, {150, 100, 10});    // a coin
    if (name == "MapMark") return Disc({230, 50, 50}, kWhite);              // the player's mark
    if (name == "MissionMark") return Disc({255, 176, 32}, kDark);          // a delivery point
    return std::nullopt;
}

// Resolves a name in turn as a mark, the world map or a paint design. An empty result sends the
// caller on to the world's textures.
std::optional<window::Pixels> TextureFor(std::string_view name) {
    if (auto mark = MarkFor(name)) return mark;
    if (name == "world_map.png") {
        // The minimap's background: the world's picture, drawn from the layout.
        const world::MapImage map = world::DrawWorldMap();
        window::Pixels px{map.width, map.height, {}};
        px.rgba.reserve(map.rgb.size() / 3 * 4);
        // Widens RGB to RGBA with full alpha. The bound i + 2 skips an incomplete triple at the
        // end instead of reading past it.
        for (size_t i = 0; i + 2 < map.rgb.size(); i += 3)
            px.rgba.insert(px.rgba.end(), {map.rgb[i], map.rgb[i + 1], map.rgb[i + 2], 255});
        return px;
    }
    const size_t at = name.rfind("/Design");
    if (at == std::string_view::npos) return std::nullopt;
    int k = 0;
    // 7 is the length of "/Design". Everything after it must be a digit, so "x/Design12" gives 12
    // while "x/Design7b" is refused; a name with nothing after it leaves k at 0 and fails the
    // range check.
    for (char c : name.substr(at + 7)) {
        if (c < '0' || c > '9') return std::nullopt;
        k = k * 10 + (c - '0');
    }
    if (k < 1 || k > 15) return std::nullopt;
    return Design(k);
}

// Lists the loops that should be sounding at this moment; it keeps no state, so a sound ends by no
// longer being listed.
std::vector<window::LoopVoice> Loops(engine::Runtime& rt) {
    std::vector<window::LoopVoice> out;
    if (engine::GameObject* car = rt.Find("Player(Clone)"))
        if (auto* c = car->GetComponent<engine::CarController>()) {
            // The floor of 1 keeps a car with a zero rpm limit from dividing by zero. At half the
            // limit the share is 0.5 and the last value below is 0.55 + 0.8 = 1.35.
            const float share = std::clamp(c->rpm() / std::max(1.0f, c->maxEngineRpm()), 0.0f, 1.0f);
            out.push_back({"engine", "EngineLoop", 0.3f, 0.55f + 1.6f * share});
        }
    rt.ForEachObject([&](engine::GameObject& o) {
        // The car's name is part of the voice's key, so differently named police cars each have a
        // siren of their own.
        if (o.activeInHierarchy() && o.name().starts_with("Police") && o.GetComponent<engine::CarController>())
            out.push_back({"siren:" + o.name(), "Siren", 0.25f, 1});
    });
    for (engine::Scene* s : rt.openScenes())
        if (s->buildIndex() == 0) out.push_back({"music", "MenuMusic", 0.18f, 1});
    return out;
}

// A camera that follows no car in its scene is drawn from behind the player car, as a chase
// view (the rear view while "RearView" is held).
bool ChaseView(engine::Runtime& rt, const engine::Camera& cam, engine::Vector3& pos, engine::Quaternion& rot) {
    auto& cache = rt.Get<ModelCache>();
    if (cam.gameObject().GetComponent<engine::CarCamera>()) return false;
    engine::GameObject* car = rt.Find("Player(Clone)");
    if (!car || !car->GetComponent<engine::CarController>()) {
        // Forgetting the pose makes the next chase begin at its target, instead of gliding over
        // from where the last car was.
        cache.chasing = false;
        return false;
    }
    const engine::Transform& t = car->transform();
    const engine::Vector3 fwd = t.forward();
    float yaw = std::atan2(fwd.x, fwd.z) * 57.2957795f;
    // Half a turn puts the camera in front of the car looking back past it. The turn goes through
    // the same easing as any other, so the view swings round rather than jumping.
    if (engine::GameObject* rear = rt.Find("RearView"))
        if (auto* b = rear->GetComponent<engine::TouchButton>(); b && b->pressed) yaw += 180;
    // On the first call the eased yaw starts at the car's own, so there is no swing into place.
    if (!cache.chasing) cache.chaseYaw = yaw;
    float d = std::fmod(yaw - cache.chaseYaw + 540.0f, 360.0f) - 180.0f;
    cache.chaseYaw += d * 0.15f;
    const float r = cache.chaseYaw / 57.2957795f;
    const engine::Vector3 back{-std::sin(r), 0, -std::cos(r)};
    // The place is measured from the eased yaw, not the car's, so in a bend the camera trails on
    // an arc 6.5 behind the car and 2.4 above its root.
    const engine::Vector3 target = t.position() + engine::Vector3{0, 2.4f, 0} + back * 6.5f;
    // Each call closes 30% of the gap, so a distance of 10 shrinks to 7 and then 4.9; the first
    // call goes straight to the target.
    cache.chaseAt = cache.chasing ? cache.chaseAt + (target - cache.chaseAt) * 0.3f : target;
    cache.chasing = true;
    pos = cache.chaseAt;
    rot = engine::Quaternion::Euler(12, cache.chaseYaw, 0);
    return true;
}

// Cars that carry no renderer of their own (built for physics only) get a plain body.
void BareCars(engine::Runtime& rt, std::vector<window::FrontEndAssets::Extra>& out) {
    auto& cache = rt.Get<ModelCache>();
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy() || !o.GetComponent<engine::CarController>()) return;
        bool drawn = false;
        // Searches the car and all its descendants, and one renderer anywhere is enough to leave
        // the car alone. Without this test a car with its own meshes would get a second body on
        // top.
        std::function<void(const engine::GameObject&)> walk = [&](const engine::GameObject& g) {
            if (drawn) return;
            if (g.GetComponent<engine::MeshRenderer>()) drawn = true;
            for (const engine::GameObject* c : g.children()) walk(*c);
        };
        walk(o);
        if (drawn) return;
        // With no renderer to name it, the model comes from the handling, and a car that matches
        // none gets the Golf's body.
        const window::ObjectMesh body = CarBodyLook(cache, ModelOf(o));
        const engine::Transform& t = o.transform();
        const size_t h = std::hash<std::string>{}(o.name());
        // An extra has no material to take paint from, so the colour is made from the name's hash
        // and stays the same between calls. A hash of 10 gives red 0.3 + 0.6 * 3 / 6 = 0.6 and
        // blue 0.3.
        out.push_back({body.mesh, t.position(), t.rotation(),
                       Color{0.3f + 0.6f * static_cast<float>(h % 7) / 6, 0.2f, 0.3f + 0.5f * static_cast<float>(h % 5) / 4, 1}});
        for (const auto& [part, colour] : body.parts) out.push_back({part, t.position(), t.rotation(), colour});
    });
}

}  // namespace

// Builds a clip as samples at 44100 a second by appending tones and noise one after another, so
// the order of the calls is the order heard. An unknown name gives an empty vector, which
// InstallLooks reports as no clip.
std::vector<float> MakeClip(std::string_view name) {
    constexpr float kRate = 44100;
    std::vector<float> s;
    auto tone = [&](float freq, float seconds, float volume, bool square = false) {
        const int n = static_cast<int>(seconds * kRate);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            float v = std::sin(2 * 3.14159265f * freq * t);
            if (square) v = v > 0 ? 0.6f : -0.6f;
            // Fades in over the first 5 ms and out over the last 25 ms; without this each tone
            // would start and stop with a click. A frequency of 0 makes the sine zero throughout,
            // which is how the clips below write a pause.
            const float env = std::min(1.0f, t * 200) * std::min(1.0f, (seconds - t) * 40);
            s.push_back(v * volume * env);
        }
    };
    auto noise = [&](float seconds, float volume) {
        // The fixed seed makes a noise clip come out the same every time.
        unsigned n = 12345;
        const int count = static_cast<int>(seconds * kRate);
        for (int i = 0; i < count; ++i) {
            n = n * 1664525u + 1013904223u;
            const float t = static_cast<float>(i) / static_cast<float>(count);
            // The top 23 bits divided by 2^22 lie in 0 to just under 2, so subtracting 1 centres
            // the noise on zero. The last factor fades it evenly to silence.
            s.push_back((static_cast<float>(n >> 9) / 4194304.0f - 1) * volume * (1 - t));
        }
    };
    if (name == "ChangeSoundEffect") tone(880, 0.07f, 0.3f);
    else if (name == "PaintEffect") noise(0.5f, 0.25f);
    else if (name == "WheelsEffect") for (int i = 0; i < 4; ++i) { noise(0.03f, 0.4f); tone(0, 0.04f, 0); }
    else if (name == "PurchaseEffect") { tone(660, 0.1f, 0.3f); tone(990, 0.18f, 0.3f); }
    else if (name == "MoneyCount") for (int i = 0; i < 6; ++i) { tone(1500, 0.03f, 0.2f); tone(0, 0.03f, 0); }
    else if (name == "Countdown") tone(440, 0.3f, 0.35f);
    else if (name == "Checkpoint") { tone(660, 0.08f, 0.3f); tone(990, 0.15f, 0.3f); }
    else if (name == "FlashRadar") noise(0.15f, 0.5f);
    else if (name == "RestartPosSoundEffect") for (int f = 900; f > 300; f -= 100) tone(static_cast<float>(f), 0.04f, 0.3f);
    else if (name == "CarStart") for (int f = 60; f < 140; f += 8) tone(static_cast<float>(f), 0.06f, 0.4f, true);
    else if (name == "CarBeepBeep") { tone(400, 0.15f, 0.3f, true); tone(0, 0.08f, 0); tone(400, 0.2f, 0.3f, true); }
    else if (name == "reward_collect") for (float f : {523.0f, 659.0f, 784.0f, 1046.0f}) tone(f, 0.09f, 0.3f);
    else if (name == "EngineLoop") {
        // whole cycles in one second, so that the loop joins without a click
        for (int i = 0; i < static_cast<int>(kRate); ++i) {
            const float t = static_cast<float>(i) / kRate;
            float v = 0;
            for (int h = 1; h <= 6; ++h) v += std::sin(2 * 3.14159265f * 60.0f * static_cast<float>(h) * t) / static_cast<float>(h);
            v += 0.3f * std::sin(2 * 3.14159265f * 30.0f * t);
            s.push_back(v * 0.25f);
        }
    } else if (name == "Siren") {
        // Both halves hold whole cycles, 700 * 0.6 = 420 and 950 * 0.6 = 570, so the wave is at
        // zero at the change of pitch and again where the loop joins. Changing a length or a
        // frequency must keep this.
        for (int i = 0; i < static_cast<int>(kRate * 1.2f); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float f = t < 0.6f ? 700.0f : 950.0f;
            s.push_back(std::sin(2 * 3.14159265f * f * t) * 0.3f);
        }
    } else if (name == "MenuMusic") {
        const float notes[] = {220, 277, 330, 440, 196, 247, 294, 392, 175, 220, 262, 349, 196, 247, 294, 392};
        // Sixteen notes of a quarter second make a four-second loop, and since each note fades out
        // the join is quiet.
        for (float n : notes) tone(n, 0.25f, 0.25f);
    }
    return s;
}

// Call this once for a runtime: the hooks would simply be replaced by a second call, but the decor
// is appended and would be there twice. Several hooks hold a reference to rt, so they must not
// outlive it.
void InstallLooks(engine::Runtime& rt) {
    auto& a = rt.Get<window::FrontEndAssets>();
    a.meshFor = [&rt](const engine::MeshRenderer& r) {
        window::ObjectMesh m = MeshFor(rt, r);
        return m.mesh ? m : WorldMeshFor(r);
    };
    a.looks[carpaint::kName] = PaintLook;
    a.looks[engine::Shaders::kStandard] = StandardLook;
    a.texture = [](std::string_view name) {
        std::optional<window::Pixels> p = TextureFor(name);
        return p ? p : WorldTexture(name);
    };
    a.clip = [](std::string_view name) -> std::optional<window::SoundClip> {
        std::vector<float> s = MakeClip(name);
        if (s.empty()) return std::nullopt;
        return window::SoundClip{std::move(s)};
    };
    a.loops = Loops;
    a.extras = BareCars;
    a.emitterFor = EmitterFor;
    a.flareAt = FlareAt;
    for (window::Decor& d : WorldDecor()) a.decor.push_back(std::move(d));
    // Under the sea's surface the view closes in, blue-green.
    a.fogFor = [](engine::Runtime&, engine::Vector3 eye, window::FrontEndAssets::Fog& fog) {
        // At or above the surface the fog argument is left as it came.
        if (eye.y >= world::kWaterSurface) return false;
        fog = {Color{0.08f, 0.28f, 0.34f, 1}, 0, 30};
        return true;
    };
    // The sea's surface over the seabed, seen through.
    auto sea = std::make_shared<window::Mesh>(window::PlaneMesh());
    // The height is written into the vertices themselves, which is why the decor's own position is
    // the origin. The sheet is flat, so x and z are all that is kept of the plane.
    for (auto& p : sea->positions) p = {p.x * 1000, world::kWaterSurface, p.z * 1000};
    a.decor.push_back({"Driving", sea, {0, 0, 0}, Color{0.12f, 0.35f, 0.5f, 0.6f}});
    a.viewFor = [&rt](const engine::Camera& cam, engine::Vector3& pos, engine::Quaternion& rot) {
        return ChaseView(rt, cam, pos, rot);
    };
    // The garage: a floor and a ring of walls around the car.
    auto floor = std::make_shared<window::Mesh>(window::CylinderMesh(40));
    // The offset puts the floor's top at ground level: a y of 1 becomes 0 and a y of -1 becomes
    // -0.1. Its scale of 80 is twice that of the wall, so no gap shows at the wall's foot.
    for (auto& p : floor->positions) p = {p.x * 80, p.y * 0.05f - 0.05f, p.z * 80};
    a.decor.push_back({"Menu", floor, {0, 0, 0}, Color{0.25f, 0.26f, 0.3f, 1}});
    auto wall = std::make_shared<window::Mesh>(window::CylinderMesh(40));
    // Each of the 40 segments has two side triangles, 6 indices, so 240 are kept. This relies on
    // CylinderMesh listing the side before the caps, and the 40 must match the count passed to it.
    wall->indices.resize(40 * 6);  // the side only: no lid over the garage
    for (auto& p : wall->positions) p = {p.x * 40, p.y * 4 + 4, p.z * 40};
    a.decor.push_back({"Menu", wall, {0, 0, 0}, Color{0.55f, 0.57f, 0.62f, 1}});
}

}  // namespace brontavel::models
