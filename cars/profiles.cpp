#include "cars/profiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/store.h"

namespace brontavel {

namespace {

using namespace record;

constexpr CarProfile kProfiles[] = {
    {
        .model = "GT86",
        .rosterIndex = 1,
        .prefix = "GT86",
        .garage = kVariantF,
        .driving = kVariantF,
        .spoilerCount = 3,
        .bodyTexture = true,
        .garageNoDesign = NoDesignMap::BodyTexture,
        .drivingNoDesign = NoDesignMap::BodyTexture,
        .garageFirstRun = {{Write(kWheels, 3), Write(kColorW, 2), Write(kIntTypeColor, 1),
                            Write(kColor, 13), Write(kAleron, 1), kWriteMarker}},
        .drivingFirstRun = kBlockG,
        .drivingRimColour = 8,
        .exhaustCount = 2,
        .designBuyThreshold = 250,
        .reapplyResetsFlamePreview = false,
        .startSetsReflection = false,
    },
};

}  // namespace

void StoreFirstRunWrites(engine::Store& store, const CarProfile& row, const FirstRunBlock& block,
                         int configuredRimColour) {
    for (const FirstRunWrite& w : block.Writes()) {
        const int value =
            w.source == FirstRunWrite::Value::ConfiguredRimColour ? configuredRimColour : w.value;
        switch (w.key) {
            case FirstRunWrite::Key::Record:
                store.SetInt(row.Key(w.name), value);
                break;
            case FirstRunWrite::Key::Absolute:
                store.SetInt(w.name, value);
                break;
            case FirstRunWrite::Key::Marker:
                store.SetInt(row.MarkerKey(), value);
                break;
        }
    }
}

std::span<const CarProfile> CarProfiles() {
    return kProfiles;
}

const CarProfile* FindProfile(std::string_view model) {
    for (const CarProfile& p : kProfiles)
        if (p.model == model) return &p;
    return nullptr;
}

const CarProfile* ProfileForRoster(int rosterIndex) {
    if (rosterIndex < 0) return nullptr;
    for (const CarProfile& p : kProfiles)
        if (p.rosterIndex == rosterIndex) return &p;
    return nullptr;
}

const CarProfile& RequireProfile(std::string_view model) {
    if (const CarProfile* p = FindProfile(model)) return *p;
    std::fprintf(stderr, "no car profile for %s\n", std::string(model).c_str());
    std::abort();
}

}  // namespace brontavel
