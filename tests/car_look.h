#pragma once
// What a car's look set shows: the rim set and the spoiler.
#include "customization/looks.h"

namespace brontavel::testing {

// The rim set shown, 0-based; -1 when not exactly one set of four is shown.
inline int ShownRimSet(const CarLook& look) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < look.Llantas.size(); ++i)
        if (look.Llantas[i] && look.Llantas[i]->activeSelf()) {
            shown = static_cast<int>(i) / kWheelsPerSet;
            ++count;
        }
    return count == kWheelsPerSet ? shown : -1;
}

// The spoiler shown, 1-based; 0 for none, -1 for more than one.
inline int ShownSpoiler(const CarLook& look) {
    int shown = 0;
    for (int i = 0; i < kMaxSpoilers; ++i)
        if (look.Aleron[static_cast<size_t>(i)] &&
            look.Aleron[static_cast<size_t>(i)]->activeSelf())
            shown = shown == 0 ? i + 1 : -1;
    return shown;
}

}  // namespace brontavel::testing
