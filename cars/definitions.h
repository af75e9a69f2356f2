#pragma once
// One definition per car model: its roster place, price and unlock rule, display stats and
// class letters, the customization it offers (capabilities and flags) with its first-run
// blocks, and its handling. Everything else about a car is derived from its definition: the
// tab locks, the "classCar" letter, the menu's script slot, the spawner's template field.
//
// Data only: no engine types beyond the store the first-run writes go to.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Store;
}

namespace brontavel {

// ---- the roster

inline constexpr int kRosterSize = 20;
inline constexpr int kNoRosterPlace = -1;

// The roster in order: the place of a model is its index here (the roster index everywhere:
// garage display, "CarSelected", "unlockCar<n>", the spawner).
inline constexpr std::array<std::string_view, kRosterSize> kRosterOrder{
    "Skyline", "GT86", "M3",    "Challenger", "Mustang", "Camaro",  "M4",
    "Viper",   "GTR",  "R8",    "Porsche911", "F458",    "SVJ",     "Bugatti",
    "Regera",  "STO",  "CanAm", "HotRod",     "Cayenne", "Wrangler"};

// How the garage gives a car.
enum class Unlock : unsigned char {
    NotSold,         // outside the roster
    Owned,           // the starter car, owned from the start
    Coins,           // bought for its price
    CoinsWithGoals,  // bought for its price once the three goals are met
    Review,          // given for the store review
    Distance1,       // free once the first distance goal is driven
    Distance2,       // free once the second distance goal is driven
    Bundles,         // free once every cash bundle is found
};

// ---- customization

// Sizes of the customization choices.
inline constexpr int kRimSetCount = 10;  // rim sets 0..9, four wheel objects each
inline constexpr int kWheelsPerSet = 4;
inline constexpr int kRimColourChoices = 15;
inline constexpr int kPaintColourChoices = 30;
inline constexpr int kFinishCount = 5;   // 0 gloss, 1 metallic, 2 chrome, 3 matte, 4 satin
inline constexpr int kDesignCount = 15;  // designs 1..15, 0 none
inline constexpr int kFlameChoices = 5;
inline constexpr int kMaxSpoilers = 3;  // spoilers 1..spoiler count, 0 none

// What a family member offers besides the nitro flame colour, which every member has.
// Garage variants: F full, P no spoilers, N no rims (and no spoilers), O nitro colour only.
// Driving variants: F full, P no spoilers, L no rims, O nitro colour only.
struct Capabilities {
    bool rims = false;      // rim sets and rim colour
    bool paint = false;     // paint colours, finishes and designs
    bool spoilers = false;  // spoiler choice (the definition's spoiler count says how many)
    constexpr bool operator==(const Capabilities&) const = default;
};
inline constexpr Capabilities kVariantF{true, true, true};
inline constexpr Capabilities kVariantP{true, true, false};
inline constexpr Capabilities kVariantN{false, true, false};  // the driving variant L alike
inline constexpr Capabilities kVariantO{false, false, false};

// What the paint's diffuse texture gets while no design is on.
enum class NoDesignMap : unsigned char {
    BodyTexture,  // the car's body texture
    Cleared,      // no texture
    Kept,         // whatever it already holds
};

// The record keys, after the prefix.
namespace record {
inline constexpr std::string_view kWheels = "Wheels";
inline constexpr std::string_view kColorW = "ColorW";
inline constexpr std::string_view kColor = "Color";
inline constexpr std::string_view kIntTypeColor = "IntTypeColor";
inline constexpr std::string_view kDesing = "Desing";
inline constexpr std::string_view kDsgnYesNo = "DsgnYesNo";
inline constexpr std::string_view kNitroColor = "NitroColor";
inline constexpr std::string_view kAleron = "Aleron";
}  // namespace record

// One store write of a first-run block.
struct FirstRunWrite {
    enum class Key : unsigned char {
        Record,    // the prefix followed by `name`
        Absolute,  // `name` as it is ("SkylineNOS")
        Marker,    // "Firts<prefix>" = 1
    };
    enum class Value : unsigned char {
        Literal,              // `value`
        ConfiguredRimColour,  // the applier's configured rim colour
    };
    Key key = Key::Record;
    std::string_view name;
    int value = 0;
    Value source = Value::Literal;
};

constexpr FirstRunWrite Write(std::string_view suffix, int value) {
    return {FirstRunWrite::Key::Record, suffix, value, FirstRunWrite::Value::Literal};
}
constexpr FirstRunWrite WriteAbsolute(std::string_view key, int value) {
    return {FirstRunWrite::Key::Absolute, key, value, FirstRunWrite::Value::Literal};
}
inline constexpr FirstRunWrite kWriteMarker{
    FirstRunWrite::Key::Marker, {}, 1, FirstRunWrite::Value::Literal};
inline constexpr FirstRunWrite kWriteConfiguredRimColour{
    FirstRunWrite::Key::Record, record::kColorW, 0, FirstRunWrite::Value::ConfiguredRimColour};

// The writes a class makes while the car's marker reads 0, in order. A block is written out
// at compile time: one longer than its storage does not build.
struct FirstRunBlock {
    static constexpr std::size_t kMaxWrites = 8;

    bool present = false;    // false: no block and no marker (the record is read as it is)
    int rimColourLook = -1;  // rim colour put on the wheels before the writes; -1: none
    std::array<FirstRunWrite, kMaxWrites> writes{};
    std::size_t count = 0;

    constexpr FirstRunBlock() = default;
    consteval FirstRunBlock(std::initializer_list<FirstRunWrite> list, int rimColour = -1)
        : present(true), rimColourLook(rimColour) {
        if (list.size() > kMaxWrites) throw "a first-run block holds at most kMaxWrites writes";
        for (const FirstRunWrite& w : list)
            writes[count++] = w;
    }
    constexpr std::span<const FirstRunWrite> Writes() const { return {writes.data(), count}; }
};

// The driving appliers' usual block: rim colour 9 (index 8) on the wheels, the configured rim
// colour stored, then the marker.
inline constexpr FirstRunBlock kBlockG{{kWriteConfiguredRimColour, kWriteMarker}, 8};

// ---- handling
//
// The car physics controller's numbers for one car: a plausible mid-size car by default, and
// each definition overrides only the values in which its car differs (matched to the car's
// 0-100 km/h time and top speed).

enum class Drivetrain : unsigned char { Front, Rear, All };

// One point of the torque curve: a share of the maximum engine speed, and the share of the peak
// torque the engine gives there.
struct TorquePoint {
    float rpmShare = 0;
    float torqueShare = 0;
};

// A short list written out at compile time: one longer than its storage does not build.
template <typename T, std::size_t N>
struct BoundedList {
    static constexpr std::size_t kMax = N;
    std::array<T, N> items{};
    std::size_t count = 0;

    constexpr BoundedList() = default;
    consteval BoundedList(std::initializer_list<T> list) {
        if (list.size() > N) throw "the list holds more than its storage";
        for (const T& item : list)
            items[count++] = item;
    }
    constexpr std::span<const T> Items() const { return {items.data(), count}; }
};

using TorqueCurve = BoundedList<TorquePoint, 8>;
using GearRatios = BoundedList<float, 8>;  // forward gears, first to top

struct Handling {
    float mass = 0;  // kg
    Drivetrain drive = Drivetrain::Rear;
    float maxTorque = 0;  // N m, the peak
    TorqueCurve torque;   // the shape of the torque over the engine speed
    float idleRpm = 0;
    float maxRpm = 0;
    GearRatios gears;  // forward gears, first to top
    float reverseGear = 0;
    float finalDrive = 0;     // top gear reaches the maximum engine speed at the top speed
    float grip = 0;           // tyre friction: what the car holds in a turn at the limit
    float rearGripShare = 0;  // the rear tyres' share of it; above 1 the front goes first
    float handbrakeGrip = 0;
    float dragCoefficient = 0;  // N per (m/s)^2
    float rollingResistance = 0;
    float brakeTorque = 0;  // N m per wheel
    float handbrakeTorque = 0;
    float steerAngle = 0;  // degrees at standstill, narrowing to the high-speed angle
    float highSpeedSteerAngle = 0;
    float highSpeedSteerKmh = 0;  // where the narrowing ends
    float nitroForce = 0;         // N
    float wheelRadius = 0;        // m
};

inline constexpr Handling kDefaultHandling{
    .mass = 1500,
    .drive = Drivetrain::Rear,
    .maxTorque = 400,
    .torque = {{0.14f, 0.65f}, {0.36f, 0.85f}, {0.57f, 1.0f}, {0.79f, 1.0f}, {1.0f, 0.85f}},
    .idleRpm = 900,
    .maxRpm = 7000,
    .gears = {3.6f, 2.3f, 1.65f, 1.27f, 1.0f, 0.82f},
    .reverseGear = 3.3f,
    .finalDrive = 3.5f,
    .grip = 0.95f,
    .rearGripShare = 1.06f,
    .handbrakeGrip = 0.3f,
    .dragCoefficient = 0.35f,
    .rollingResistance = 0.015f,
    .brakeTorque = 1400,
    .handbrakeTorque = 4000,
    .steerAngle = 33,
    .highSpeedSteerAngle = 6,
    .highSpeedSteerKmh = 180,
    .nitroForce = 5000,
    .wheelRadius = 0.34f,
};

// The values of one car that differ from the defaults.
struct HandlingOverrides {
    std::optional<float> mass;
    std::optional<Drivetrain> drive;
    std::optional<float> maxTorque;
    std::optional<TorqueCurve> torque;
    std::optional<float> maxRpm;
    std::optional<GearRatios> gears;
    std::optional<float> finalDrive;
    std::optional<float> grip;
    std::optional<float> rearGripShare;
    std::optional<float> dragCoefficient;
    std::optional<float> brakeTorque;
    std::optional<float> steerAngle;
    std::optional<float> highSpeedSteerAngle;
    std::optional<float> highSpeedSteerKmh;
};

// The overrides laid over a base.
constexpr Handling Resolve(const HandlingOverrides& o, const Handling& base = kDefaultHandling) {
    Handling h = base;
    if (o.mass) h.mass = *o.mass;
    if (o.drive) h.drive = *o.drive;
    if (o.maxTorque) h.maxTorque = *o.maxTorque;
    if (o.torque) h.torque = *o.torque;
    if (o.maxRpm) h.maxRpm = *o.maxRpm;
    if (o.gears) h.gears = *o.gears;
    if (o.finalDrive) h.finalDrive = *o.finalDrive;
    if (o.grip) h.grip = *o.grip;
    if (o.rearGripShare) h.rearGripShare = *o.rearGripShare;
    if (o.dragCoefficient) h.dragCoefficient = *o.dragCoefficient;
    if (o.brakeTorque) h.brakeTorque = *o.brakeTorque;
    if (o.steerAngle) h.steerAngle = *o.steerAngle;
    if (o.highSpeedSteerAngle) h.highSpeedSteerAngle = *o.highSpeedSteerAngle;
    if (o.highSpeedSteerKmh) h.highSpeedSteerKmh = *o.highSpeedSteerKmh;
    return h;
}

// The usual per-car values: mass, drive, engine speed and peak torque, final drive and drag.
constexpr HandlingOverrides Drive(float mass, Drivetrain drive, float maxRpm, float maxTorque,
                                  float finalDrive, float drag) {
    HandlingOverrides o;
    o.mass = mass;
    o.drive = drive;
    o.maxRpm = maxRpm;
    o.maxTorque = maxTorque;
    o.finalDrive = finalDrive;
    o.dragCoefficient = drag;
    return o;
}

// What the cars of one kind share: their tyres with the balance between the axles, and their
// steering.
struct HandlingKind {
    float grip = 0;
    float rearGripShare = 0;
    float steerAngle = 0, highSpeedSteerAngle = 0, highSpeedSteerKmh = 0;
};

// A car of a kind whose brakes stop it from 100 km/h in `stopMetres`: the brake torque its
// mass asks for, with the air's drag (on average half of it at 100 km/h over such a stop)
// and the rolling resistance doing the rest.
constexpr HandlingOverrides Handles(HandlingOverrides o, const HandlingKind& kind,
                                    float stopMetres) {
    o.grip = kind.grip;
    o.rearGripShare = kind.rearGripShare;
    o.steerAngle = kind.steerAngle;
    o.highSpeedSteerAngle = kind.highSpeedSteerAngle;
    o.highSpeedSteerKmh = kind.highSpeedSteerKmh;
    const Handling h = Resolve(o);
    const float v = 100 / 3.6f;
    const float decel = v * v / (2 * stopMetres) - h.dragCoefficient * v * v / (2 * h.mass) -
                        h.rollingResistance * 9.81f;
    o.brakeTorque = h.mass * decel * h.wheelRadius / 4;
    return o;
}

// ---- the body
//
// What the car looks like, for the window's body generator: looks only, the physics car keeps
// its own collider and wheels. Metres in the car's space (the root on the ground, +z forward),
// angles in degrees.

enum class Roof : unsigned char {
    Hard,     // a closed cabin
    Open,     // a windscreen only (roadsters)
    RollBar,  // a windscreen and a hoop behind the seats (open off-roaders)
    Cage,     // a tube cage over open sides (buggies)
};
enum class Lamps : unsigned char { Round, Slim, Square };

struct CarBody {
    float length = 0, width = 0, height = 0;  // overall, the width with any fender flares
    float wheelbase = 0, track = 0;           // between the axles; between the tyres' centres
    float frontOverhang = 0;                  // from the front axle to the nose
    float clearance = 0;                      // from the ground to the floor
    float noseHeight = 0, belt = 0, tailHeight = 0;  // the top of the nose, the cowl, the tail
    float noseWidth = 0;   // the nose's width in plan, narrowing from the body's over `noseTaper`
    float noseTaper = 0.6f;
    float hood = 0, deck = 0;  // from the nose to the windscreen's foot; from the rear window's to the tail
    float rake = 60, rearRake = 60;  // the windscreen's and rear window's lean from upright
    float cabinWidth = 0.74f;        // the roof's share of the body's width
    float wheelRadius = 0, rearWheelRadius = 0;  // the rear's 0: as the front
    float tyreWidth = 0, rearTyreWidth = 0;
    float archGap = 0.04f;  // between a tyre and its arch
    float flare = 0;        // how far the fenders stand out of the sides
    Roof roof = Roof::Hard;
    Lamps lamps = Lamps::Slim;
    float grille = 0.5f;    // the grille's share of the nose's width
    bool intakes = false;   // air intakes under the nose and ahead of the rear wheels
    bool scoop = false;     // a scoop on the hood
    bool engine = false;    // the engine stands out of the hood
    bool cladding = false;  // dark plastic along the sills and arches
    bool spare = false;     // a spare wheel on the tail
    bool lightBar = false;  // one lamp across the whole tail

    constexpr float rearRadius() const { return rearWheelRadius > 0 ? rearWheelRadius : wheelRadius; }
    constexpr float rearTyre() const { return rearTyreWidth > 0 ? rearTyreWidth : tyreWidth; }
    constexpr float frontAxle() const { return length / 2 - frontOverhang; }
    constexpr float rearAxle() const { return frontAxle() - wheelbase; }
    constexpr float windscreenFoot() const { return length / 2 - hood; }
    constexpr float rearWindowFoot() const { return -length / 2 + deck; }
};

// Tangent of an angle in degrees, for the constant checks.
constexpr float TanDegrees(float degrees) {
    const double x = degrees * 3.14159265358979 / 180;
    // sin / cos by their series: enough for angles up to 80 degrees
    double s = 0, c = 0, term = x;
    for (int n = 1; n < 30; n += 2) {
        s += term;
        term *= -x * x / ((n + 1) * (n + 2));
    }
    term = 1;
    for (int n = 0; n < 30; n += 2) {
        c += term;
        term *= -x * x / ((n + 1) * (n + 2));
    }
    return static_cast<float>(s / c);
}

constexpr std::string_view BodyProblem(const CarBody& b) {
    if (!(b.length > 2 && b.length < 6) || !(b.width > 1 && b.width < 2.5f) ||
        !(b.height > 0.9f && b.height < 2.2f))
        return "a body's size is out of range";
    const float front = b.wheelRadius, rear = b.rearRadius();
    if (!(front > 0.2f && rear > 0.2f) || !(b.tyreWidth > 0.1f && b.rearTyre() > 0.1f))
        return "a body needs its wheels";
    if (!(b.frontOverhang > front) || !(b.frontAxle() - b.wheelbase < b.length / 2 - rear) ||
        !(-b.length / 2 + rear < b.rearAxle()))
        return "the wheels stand within the body's length";
    if (!(b.track > b.tyreWidth) || !(b.track / 2 + b.tyreWidth / 2 <= b.width / 2 + 0.35f))
        return "the track fits the body";
    if (!(b.clearance > 0.05f) || !(b.noseHeight > b.clearance + 0.2f) ||
        !(b.tailHeight > b.clearance + 0.2f) || !(b.belt > b.clearance + 0.2f) ||
        !(b.belt < b.height - 0.2f))
        return "the body's heights are out of order";
    if (!(b.noseWidth > 0.4f && b.noseWidth <= b.width) || !(b.noseTaper > 0.1f))
        return "the nose's width is out of range";
    if (!(b.hood > 0.3f) || !(b.deck > 0.05f) || !(b.hood + b.deck < b.length - 0.8f))
        return "hood and deck leave no cabin";
    if (!(b.rake >= 0 && b.rake <= 75) || !(b.rearRake >= 0 && b.rearRake <= 80))
        return "a window's rake is out of range";
    if (b.roof == Roof::Hard) {
        const float up = b.height - b.belt;
        const float roofFront = b.windscreenFoot() - up * TanDegrees(b.rake);
        const float roofBack = b.rearWindowFoot() + up * TanDegrees(b.rearRake);
        if (!(roofFront - roofBack > 0.3f)) return "the windows leave no roof";
    }
    if (!(b.cabinWidth > 0.4f && b.cabinWidth <= 1)) return "the cabin's width is out of range";
    if (!(b.grille >= 0 && b.grille <= 1)) return "the grille's share is out of range";
    if (b.archGap < 0 || b.flare < 0 || b.flare > 0.2f) return "arches and flares out of range";
    return "";
}

// ---- the definition

struct CarDefinition {
    std::string_view model;  // "<model>NOS", Customization<model>, <model>City

    // Roster: the place comes from kRosterOrder (kNoRosterPlace outside it).
    int rosterIndex = kNoRosterPlace;
    Unlock unlock = Unlock::NotSold;
    int price = 0;                   // coins; 0 when not sold for coins
    std::string_view unlockEvent;    // analytics event when obtained
    float power = 0;                 // 0-100 km/h, s
    float speed = 0;                 // top speed, km/h
    std::string_view classCar;       // the "classCar" letter
    char badge = 0;                  // the class badge shown in the garage
    std::string_view templateField;  // the spawner's template field; "" = the model name
    std::string_view menuSlot;       // the menu's "<slot>Script"; "" = the model name
    bool bigCar = false;             // the garage's orbit camera sits higher

    // Customization. A car the family does not serve (none in the table) would get the menu's
    // placeholder controller and a driving template without an applier; its capabilities
    // still say which tabs it offers.
    bool customizable = false;
    std::string_view prefix;  // starts every record key ("Golf" for the CanAm)
    Capabilities garage;
    Capabilities driving;
    int spoilerCount = 0;  // 0, 2 or 3
    bool bodyTexture = false;
    NoDesignMap garageNoDesign = NoDesignMap::Cleared;
    NoDesignMap drivingNoDesign = NoDesignMap::Kept;
    FirstRunBlock garageFirstRun;
    FirstRunBlock drivingFirstRun = kBlockG;
    int drivingRimColour = 0;      // the applier's configured rim colour (its first run stores it)
    int exhaustCount = 2;          // the driven car's exhausts; 1: only Exhaust1 (the garage
                                   // car always shows two flames)
    int designBuyThreshold = 250;  // coins from which the design buy button is enabled
    bool reapplyResetsFlamePreview = false;  // the garage re-apply also resets the flame preview
    bool reapplyKeepsDesignPreview = false;  // the garage re-apply leaves the design preview
    bool startSetsReflection = false;   // the garage start ends by putting the reflection map on
    bool applyReflectionFirst = false;  // the applier puts the reflection map on before applying
    // The applier's apply step under its own name as well.
    std::string_view drivingApplyName = "CargarCustomizaciones";
    // COCHEAHORA of a car outside the roster: a place the carousel never shows.
    int outsideIndex = kNoRosterPlace;

    HandlingOverrides handling;
    CarBody body;  // its looks (cars/definitions.cpp gives each its own)

    std::string Key(std::string_view suffix) const {
        return std::string(prefix) + std::string(suffix);
    }
    std::string MarkerKey() const { return "Firts" + std::string(prefix); }
    std::string NitroCounterKey() const { return std::string(model) + "NOS"; }
    std::string GarageClassName() const { return "Customization" + std::string(model); }
    std::string DrivingClassName() const { return std::string(model) + "City"; }
    // The index its garage controller answers to (COCHEAHORA).
    constexpr int GarageIndex() const { return OnRoster() ? rosterIndex : outsideIndex; }
    std::string_view TemplateField() const { return templateField.empty() ? model : templateField; }
    std::string MenuScriptName() const {
        return std::string(menuSlot.empty() ? model : menuSlot) + "Script";
    }
    constexpr Handling ResolvedHandling() const { return Resolve(handling); }
    constexpr bool OnRoster() const { return rosterIndex != kNoRosterPlace; }
};

// ---- validation: what a definition must hold; "" when it does

constexpr bool Within(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

constexpr std::string_view FirstRunProblem(const CarDefinition& d, const FirstRunBlock& b) {
    if (!b.present) return b.count == 0 ? "" : "an absent first-run block with writes";
    if (b.rimColourLook != -1 && !Within(b.rimColourLook, 0, kRimColourChoices - 1))
        return "first-run rim colour out of range";
    int markers = 0;
    for (const FirstRunWrite& w : b.Writes()) {
        if (w.key == FirstRunWrite::Key::Marker) {
            ++markers;
            continue;
        }
        if (w.name.empty()) return "a first-run write without a key";
        if (w.key != FirstRunWrite::Key::Record || w.source != FirstRunWrite::Value::Literal)
            continue;
        const int v = w.value;
        if (w.name == record::kWheels && !Within(v, 0, kRimSetCount - 1))
            return "first-run rim set out of range";
        if (w.name == record::kColorW && !Within(v, 0, kRimColourChoices - 1))
            return "first-run rim colour out of range";
        if (w.name == record::kColor && !Within(v, 0, kPaintColourChoices - 1))
            return "first-run paint colour out of range";
        if (w.name == record::kIntTypeColor && !Within(v, 0, kFinishCount - 1))
            return "first-run finish out of range";
        if (w.name == record::kNitroColor && !Within(v, 0, kFlameChoices - 1))
            return "first-run flame colour out of range";
        if (w.name == record::kAleron && !Within(v, 0, d.spoilerCount))
            return "first-run spoiler out of range";
    }
    if (markers != 1) return "a first-run block writes its marker exactly once";
    return "";
}

constexpr std::string_view HandlingProblem(const Handling& h) {
    if (!(h.mass > 0)) return "mass must be positive";
    if (!(h.maxTorque > 0)) return "peak torque must be positive";
    if (h.torque.count < 2) return "a torque curve needs two points or more";
    float share = 0;
    for (const TorquePoint& p : h.torque.Items()) {
        if (!(p.rpmShare > share) || p.rpmShare > 1) return "torque curve points must rise to 1";
        if (!(p.torqueShare > 0) || p.torqueShare > 1) return "torque shares lie in 0..1";
        share = p.rpmShare;
    }
    if (!(h.idleRpm > 0) || !(h.maxRpm > h.idleRpm)) return "max rpm above idle";
    if (h.gears.count < 1) return "at least one forward gear";
    float ratio = 1e9f;
    for (float r : h.gears.Items()) {
        if (!(r > 0 && r < ratio)) return "gear ratios must be positive and fall";
        ratio = r;
    }
    if (!(h.reverseGear > 0) || !(h.finalDrive > 0)) return "final drive must be positive";
    if (!(h.grip > 0) || !(h.rearGripShare > 0) || !(h.handbrakeGrip > 0))
        return "grip must be positive";
    if (!(h.dragCoefficient > 0) || h.rollingResistance < 0) return "drag must be positive";
    if (!(h.brakeTorque > 0) || !(h.handbrakeTorque > 0)) return "brake torque must be positive";
    if (!(h.steerAngle > 0) || !(h.highSpeedSteerAngle > 0) || !(h.highSpeedSteerKmh > 0))
        return "steering must be positive";
    if (h.nitroForce < 0 || !(h.wheelRadius > 0)) return "wheel radius must be positive";
    return "";
}

constexpr bool IsBadge(char c) {
    return c == 'D' || c == 'M' || c == 'C' || c == 'B' || c == 'A' || c == 'S' || c == 'Z';
}

constexpr std::string_view DefinitionProblem(const CarDefinition& d) {
    if (d.model.empty()) return "no model name";
    if (d.prefix.empty()) return "no key prefix";
    if (d.OnRoster()) {
        if (!Within(d.rosterIndex, 0, kRosterSize - 1)) return "roster place out of range";
        if (d.unlock == Unlock::NotSold) return "a roster car needs an unlock rule";
        if (d.classCar.empty()) return "a roster car needs a class letter";
        if (!IsBadge(d.badge)) return "a roster car needs a class badge";
        if (!(d.power > 0) || !(d.speed > 0)) return "a roster car needs its stats";
    } else {
        if (d.unlock != Unlock::NotSold) return "a car outside the roster is not sold";
        if (Within(d.outsideIndex, 0, kRosterSize - 1))
            return "a car outside the roster answers to no roster place";
    }
    if (d.drivingApplyName.empty()) return "no name for the apply step";
    if (d.price < 0) return "negative price";
    const bool forCoins = d.unlock == Unlock::Coins || d.unlock == Unlock::CoinsWithGoals;
    if (forCoins != (d.price > 0)) return "a price exactly when sold for coins";
    if (!Within(d.spoilerCount, 0, kMaxSpoilers) || d.spoilerCount == 1)
        return "spoiler count is 0, 2 or 3";
    if (d.garage.spoilers != (d.spoilerCount > 0) || d.driving.spoilers != (d.spoilerCount > 0))
        return "spoilers offered exactly when the car has some";
    if (d.garage.spoilers && !d.garage.rims) return "a car with spoilers has rims";
    if (d.garage.rims && !d.garage.paint) return "a car with rims has paint";
    if (!Within(d.exhaustCount, 1, 2)) return "exhaust count is 1 or 2";
    if (!Within(d.drivingRimColour, 0, kRimColourChoices - 1))
        return "configured rim colour out of range";
    if (d.designBuyThreshold < 0) return "negative design threshold";
    if (!d.bodyTexture && (d.garageNoDesign == NoDesignMap::BodyTexture ||
                           d.drivingNoDesign == NoDesignMap::BodyTexture))
        return "no body texture to show without a design";
    if (auto p = FirstRunProblem(d, d.garageFirstRun); !p.empty()) return p;
    if (auto p = FirstRunProblem(d, d.drivingFirstRun); !p.empty()) return p;
    if (auto p = HandlingProblem(d.ResolvedHandling()); !p.empty()) return p;
    if (auto p = BodyProblem(d.body); !p.empty()) return p;
    return "";
}

// The whole table: each definition, one per model, the roster places those of kRosterOrder.
constexpr std::string_view TableProblem(std::span<const CarDefinition> table) {
    for (const CarDefinition& d : table)
        if (auto p = DefinitionProblem(d); !p.empty()) return p;
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            if (table[i].model == table[j].model) return "two definitions of one model";
            if (table[i].OnRoster() && table[i].rosterIndex == table[j].rosterIndex)
                return "two cars on one roster place";
            if (!table[i].OnRoster() && !table[j].OnRoster() &&
                table[i].outsideIndex != kNoRosterPlace &&
                table[i].outsideIndex == table[j].outsideIndex)
                return "two cars outside the roster answer to one index";
        }
    for (int place = 0; place < kRosterSize; ++place) {
        int found = 0;
        for (const CarDefinition& d : table)
            if (d.rosterIndex == place) {
                ++found;
                if (d.model != kRosterOrder[static_cast<std::size_t>(place)])
                    return "a roster place that is not the roster order's";
            }
        if (found != 1) return "a roster place without its car";
    }
    return "";
}

// ---- what derives from a definition

// The tabs the garage locks for a car. Paint and design go together, as do rims and rim paint;
// the nitro-colour tab is never locked.
struct TabLocks {
    bool spoiler = false;
    bool paintAndDesign = false;
    bool rims = false;
    bool bigCar = false;  // the orbit camera sits higher
    constexpr bool operator==(const TabLocks&) const = default;
};

constexpr TabLocks TabLocksOf(const CarDefinition& d) {
    return {!d.garage.spoilers, !d.garage.paint, !d.garage.rims, d.bigCar};
}

// ---- the table

// Every definition: the roster in order, then the cars outside it.
std::span<const CarDefinition> CarDefinitions();
// The cars the customization family serves (those with `customizable`), in table order.
std::span<const std::reference_wrapper<const CarDefinition>> CustomizableCars();
// The definition of a model, or nullptr.
const CarDefinition* FindDefinition(std::string_view model);
// The definition on a roster place, or nullptr outside 0..19.
const CarDefinition* RosterAt(int index);
// The definition on a roster place when the family serves it, or nullptr.
const CarDefinition* CustomizableAt(int index);
// The definition of a model that must exist; a missing one is a build mistake and stops the
// program.
const CarDefinition& RequireDefinition(std::string_view model);
// The spawner's template fields, by roster place.
std::array<std::string_view, kRosterSize> TemplateFields();
// The place of the roster car given by an unlock rule, or kNoRosterPlace.
int PlaceOf(Unlock rule);

// Stores the block's writes in order; `configuredRimColour` fills the writes that take it.
void StoreFirstRunWrites(engine::Store& store, const CarDefinition& car, const FirstRunBlock& block,
                         int configuredRimColour);

}  // namespace brontavel
