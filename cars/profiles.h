#pragma once
// Car profiles: one row per car of the two customization families, the garage customization
// controller (Customization<model>) and the driving applier (<model>City). Every key of a
// car's customization record is built from its row's prefix at run time.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Store;
}

namespace brontavel {

// Sizes of the customization choices.
inline constexpr int kRimSetCount = 10;  // rim sets 0..9, four wheel objects each
inline constexpr int kWheelsPerSet = 4;
inline constexpr int kFinishCount = 5;   // 0 gloss, 1 metallic, 2 chrome, 3 matte, 4 satin
inline constexpr int kDesignCount = 15;  // designs 1..15, 0 none
inline constexpr int kMaxSpoilers = 3;   // spoilers 1..spoiler count, 0 none

// What a family member offers besides the nitro flame colour, which every member has.
// Garage variants: F full, P no spoilers, N no rims (and no spoilers), O nitro colour only.
// Driving variants: F full, P no spoilers, L no rims, O nitro colour only.
struct Capabilities {
    bool rims = false;      // rim sets and rim colour
    bool paint = false;     // paint colours, finishes and designs
    bool spoilers = false;  // spoiler choice (the row's spoiler count says how many)
};
inline constexpr Capabilities kVariantF{true, true, true};
inline constexpr Capabilities kVariantP{true, true, false};
inline constexpr Capabilities kVariantN{false, true, false};  // the driving variant L alike
inline constexpr Capabilities kVariantO{false, false, false};

// What the paint's diffuse texture gets while no design is on.
enum class NoDesignMap {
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

// The writes a class makes while the car's marker reads 0, in order.
struct FirstRunBlock {
    static constexpr std::size_t kMaxWrites = 8;

    bool present = false;    // false: no block and no marker (the record is read as it is)
    int rimColourLook = -1;  // rim colour put on the wheels before the writes; -1: none
    std::array<FirstRunWrite, kMaxWrites> writes{};
    std::size_t count = 0;

    constexpr FirstRunBlock() = default;
    constexpr FirstRunBlock(std::initializer_list<FirstRunWrite> list, int rimColour = -1)
        : present(true), rimColourLook(rimColour) {
        for (const FirstRunWrite& w : list)
            if (count < kMaxWrites) writes[count++] = w;
    }
    constexpr std::span<const FirstRunWrite> Writes() const { return {writes.data(), count}; }
};

// The driving appliers' usual block: rim colour 9 (index 8) on the wheels, the configured rim
// colour stored, then the marker.
inline constexpr FirstRunBlock kBlockG{{kWriteConfiguredRimColour, kWriteMarker}, 8};

struct CarProfile {
    std::string_view model;   // roster model name: "<model>NOS", Customization<model>, <model>City
    int rosterIndex = -1;     // COCHEAHORA and the spawner's index; -1 outside the roster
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
    int exhaustCount = 2;          // 1: only Exhaust1
    int designBuyThreshold = 250;  // coins from which the design buy button is enabled
    bool reapplyResetsFlamePreview = false;  // the garage re-apply also resets the flame preview
    bool startSetsReflection = false;  // the garage start puts the reflection map on the paint

    std::string Key(std::string_view suffix) const {
        return std::string(prefix) + std::string(suffix);
    }
    std::string MarkerKey() const { return "Firts" + std::string(prefix); }
    std::string NitroCounterKey() const { return std::string(model) + "NOS"; }
    std::string GarageClassName() const { return "Customization" + std::string(model); }
    std::string DrivingClassName() const { return std::string(model) + "City"; }
};

// Stores the block's writes in order; `configuredRimColour` fills the writes that take it.
void StoreFirstRunWrites(engine::Store& store, const CarProfile& row, const FirstRunBlock& block,
                         int configuredRimColour);

// Every row, in roster order, then the cars outside the roster.
std::span<const CarProfile> CarProfiles();
// The row of a model name, or nullptr.
const CarProfile* FindProfile(std::string_view model);
// The row of a roster index, or nullptr (also for a car without a row yet).
const CarProfile* ProfileForRoster(int rosterIndex);
// The row of a model that must exist; a missing row is a build mistake and stops the program.
const CarProfile& RequireProfile(std::string_view model);

}  // namespace brontavel
